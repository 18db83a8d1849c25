#pragma once

// Animated GIFs written with giflib: frames anywhere on the screen or past its right and bottom edges, with their
// disposal and transparent colour, for tests and benchmarks of the frames' decoding.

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

}  // namespace gfx::testing
