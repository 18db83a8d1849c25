#pragma once

// Animated GIFs written with giflib: frames anywhere on the screen or past its right and bottom edges, with their
// disposal and transparent colour, for tests and benchmarks of the frames' decoding; and a GIF of clear codes alone,
// written byte by byte.

#include <gif_lib.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace gfx::testing {

struct GifFrame {
    // From 0 to 65535: a GIF places no frame left of or above its screen.
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = DISPOSE_DO_NOT;
    int transparent = NO_TRANSPARENT_COLOR;
    // The colour index (0…3) of each of the frame's pixels.
    std::function<int(int x, int y)> index = [](int, int) { return 1; };
};

// The four colours of every GIF written here, in order.
inline constexpr GifColorType kGifColours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};

// A GIF of a `width` × `height` screen with the frames, each shown 0.1 s.
inline std::vector<std::uint8_t> animatedGif(int width, int height, const std::vector<GifFrame>& frames) {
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
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock control{};
        control.DisposalMode = frame.disposal;
        control.DelayTime = 10;
        control.TransparentColor = frame.transparent;
        GifByteType extension[4];
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&control, extension)), extension);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr);
        std::vector<GifPixelType> row(std::size_t(frame.width));
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) row[std::size_t(x)] = GifPixelType(frame.index(x, y));
            EGifPutLine(gif, row.data(), frame.width);
        }
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

// An animation as encoders write one: a whole first picture, then parts that change, some left in place, some cleared
// or undone after they show, some with transparent pixels, and now and then a whole picture again.
inline std::vector<std::uint8_t> ordinaryAnimation(int width, int height, int frames) {
    std::vector<GifFrame> all;
    all.push_back({.width = width, .height = height, .index = [](int x, int y) { return (x / 8 + y / 8) % 4; }});
    for (int i = 1; i < frames; ++i) {
        const bool whole = i % 10 == 0;
        const int w = whole ? width : width / 3, h = whole ? height : height / 3;
        all.push_back({.left = whole ? 0 : i * 37 % (width - w),
                       .top = whole ? 0 : i * 23 % (height - h),
                       .width = w,
                       .height = h,
                       .disposal = i % 4,
                       .transparent = i % 2 ? 3 : NO_TRANSPARENT_COLOR,
                       .index = [i](int x, int y) { return (x / 4 + y / 4 + i) % 4; }});
    }
    return animatedGif(width, height, all);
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

}  // namespace gfx::testing
