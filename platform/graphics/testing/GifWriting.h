#pragma once

// Animated GIFs written with giflib: frames anywhere on the screen or past its right and bottom edges, with their
// disposal, transparent colour and duration, for tests and benchmarks of the frames' decoding; and GIFs written byte
// by byte from the codes of their frames' data: clear codes alone, or codes that each give the most pixels they can.

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace gfx::testing {

struct GifFrame {
    // From 0 to 65535: a GIF places no frame left of or above its screen.
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = DISPOSE_DO_NOT;
    int transparent = NO_TRANSPARENT_COLOR;
    int delay = 10;  // hundredths of a second it shows
    bool interlaced = false;
    // The colour index (0…3) of each of the frame's pixels.
    std::function<int(int x, int y)> index = [](int, int) { return 1; };
};

// The four colours of every GIF written here, in order.
inline constexpr GifColorType kGifColours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};

// A GIF of a `width` × `height` screen with the frames, and a NETSCAPE2.0 extension of the loop count, if given.
inline std::vector<std::uint8_t> animatedGif(int width, int height, const std::vector<GifFrame>& frames,
                                             std::optional<int> loops = std::nullopt) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(g->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    }, &err);
    ColorMapObject* map = GifMakeMapObject(4, kGifColours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    if (loops) {
        const GifByteType count[3] = {1, GifByteType(*loops & 0xff), GifByteType(*loops >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, count);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock control{};
        control.DisposalMode = frame.disposal;
        control.DelayTime = frame.delay;
        control.TransparentColor = frame.transparent;
        GifByteType extension[4];
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&control, extension)), extension);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        std::vector<GifPixelType> row(std::size_t(frame.width));
        const auto putRow = [&](int y) {
            for (int x = 0; x < frame.width; ++x) row[std::size_t(x)] = GifPixelType(frame.index(x, y));
            EGifPutLine(gif, row.data(), frame.width);
        };
        // Interlaced rows go in four passes: every eighth from 0, every eighth from 4, every fourth from 2, every
        // second from 1.
        if (!frame.interlaced)
            for (int y = 0; y < frame.height; ++y) putRow(y);
        else
            for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
                for (int y = first; y < frame.height; y += step) putRow(y);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

// An animation as encoders write one: a whole first picture, then parts that change, some left in place, some cleared
// or undone after they show, some with transparent pixels, and now and then a whole picture again; each frame shows
// `delay` hundredths of a second, and it plays for ever.
inline std::vector<std::uint8_t> ordinaryAnimation(int width, int height, int frames, int delay = 10) {
    std::vector<GifFrame> all;
    all.push_back({.width = width,
                   .height = height,
                   .delay = delay,
                   .index = [](int x, int y) { return (x / 8 + y / 8) % 4; }});
    for (int i = 1; i < frames; ++i) {
        const bool whole = i % 10 == 0;
        const int w = whole ? width : width / 3, h = whole ? height : height / 3;
        all.push_back({.left = whole ? 0 : i * 37 % (width - w),
                       .top = whole ? 0 : i * 23 % (height - h),
                       .width = w,
                       .height = h,
                       .disposal = i % 4,
                       .transparent = i % 2 ? 3 : NO_TRANSPARENT_COLOR,
                       .delay = delay,
                       .index = [i](int x, int y) { return (x / 4 + y / 4 + i) % 4; }});
    }
    return animatedGif(width, height, all, 0);
}

// A GIF of one `width` × `height` frame whose data is `size` bytes of clear codes (three bits each: the code size is
// two) and nothing else.
inline std::vector<std::uint8_t> clearCodeGif(int width, int height, std::size_t size) {
    const auto low = [](int n) { return std::uint8_t(n & 0xff); };
    const auto high = [](int n) { return std::uint8_t(n >> 8); };
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', low(width), high(width), low(height), high(height),
                                     0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2c, 0, 0, 0, 0, low(width), high(width),
                                     low(height), high(height), 0, 2};
    // Eight clear codes (4) fill three bytes.
    constexpr std::uint8_t kClears[3] = {0x24, 0x49, 0x92};
    for (std::size_t block = 0; block < size / 255; ++block) {
        gif.push_back(255);
        for (int i = 0; i < 255; ++i) gif.push_back(kClears[i % 3]);
    }
    gif.insert(gif.end(), {0, 0x3b});
    return gif;
}

// A frame of `width` × `height` at the screen's corner whose data is the codes `codes` puts (the code size is
// `codeSize`, two unless given: clear is 4, the end 5), each as wide as a decoder reads it there, then the end code.
inline std::vector<std::uint8_t> frameOfCodes(int width, int height,
                                              const std::function<void(const std::function<void(unsigned)>&)>& codes,
                                              unsigned codeSize = 2) {
    std::vector<std::uint8_t> data;
    std::uint64_t bits = 0;
    unsigned count = 0;
    const unsigned clear = 1u << codeSize;
    // As the decoder counts: the codes read since a clear, from clear + 2, and the code width, which grows once the
    // count passes its end.
    unsigned next = clear + 2, wide = codeSize + 1;
    const auto put = [&](unsigned code) {
        bits |= std::uint64_t(code) << count;
        for (count += wide; count >= 8; count -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
        if (next < 4097 && ++next > (1u << wide) && wide < 12) ++wide;
        if (code == clear) next = clear + 2, wide = codeSize + 1;
    };
    codes(put);
    put(clear + 1);
    if (count > 0) data.push_back(std::uint8_t(bits));
    const auto low = [](int n) { return std::uint8_t(n & 0xff); };
    const auto high = [](int n) { return std::uint8_t(n >> 8); };
    std::vector<std::uint8_t> frame = {0x2c, 0, 0, 0, 0, low(width), high(width), low(height), high(height), 0,
                                       std::uint8_t(codeSize)};
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        frame.push_back(std::uint8_t(n));
        frame.insert(frame.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    frame.push_back(0);
    return frame;
}

// `clears` clear codes with a pixel (of colour 1) after every `pixelEvery` of them (none when zero).
inline std::vector<std::uint8_t> clearCodes(int width, int height, std::size_t clears, std::size_t pixelEvery) {
    return frameOfCodes(width, height, [&](const auto& put) {
        for (std::size_t i = 1; i <= clears; ++i) {
            put(4);
            if (pixelEvery > 0 && i % pixelEvery == 0) put(1);
        }
    });
}

// Every pixel (of colour 1) from codes that each give one pixel more than the one before, the longest the table
// holds, up to 12 bits wide, the table cleared when it is full: the most pixels a byte of data can ask for.
inline std::vector<std::uint8_t> longestCodes(int width, int height) {
    return frameOfCodes(width, height, [&](const auto& put) {
        for (std::uint64_t left = std::uint64_t(width) * std::uint64_t(height); left > 0;) {
            put(4);
            put(1);
            --left;
            for (unsigned code = 6, length = 2; code < 4096 && length <= left; ++code, ++length) {
                put(code);
                left -= length;
            }
        }
    });
}

// A GIF written byte by byte: a screen with a table of 2^`colourBits` greys from black to white (two unless given),
// a NETSCAPE2.0 extension of the loop count if given, the frames given, then the trailer.
inline std::vector<std::uint8_t> gifOfFrames(int width, int height, const std::vector<std::vector<std::uint8_t>>& frames,
                                             std::optional<int> loops = std::nullopt, unsigned colourBits = 1) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8),
                                     std::uint8_t(height), std::uint8_t(height >> 8), std::uint8_t(0x80 | (colourBits - 1)),
                                     0, 0};
    const unsigned colours = 1u << colourBits;
    for (unsigned i = 0; i < colours; ++i) out.insert(out.end(), 3, std::uint8_t(i * 255 / (colours - 1)));
    if (loops) {
        const std::string_view application = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        out.insert(out.end(), application.begin(), application.end());
        out.insert(out.end(), {std::uint8_t(*loops), std::uint8_t(*loops >> 8), 0});
    }
    for (const auto& frame : frames) out.insert(out.end(), frame.begin(), frame.end());
    out.push_back(0x3b);
    return out;
}

}  // namespace gfx::testing
