#pragma once

// PNGs of the kinds libpng writes (colour types, bit depths, palettes, transparency, gamma, interlacing), for tests
// that need more kinds than the program's own writer makes.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gfx::testing {

// Raw deflate of `data` (no header, no checksum). With Z_FULL_FLUSH it ends on a byte and refers to nothing before
// it, so that pieces made so follow one another in one stream; with Z_FINISH it is a stream's last piece.
inline std::vector<std::uint8_t> rawDeflated(const std::vector<std::uint8_t>& data, int flush) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&z, uLong(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct PngKind {
    const char* name;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    double gamma = 0;  // written in a gAMA chunk unless zero
    // A palette picture's colours, and the alpha of its first colours (its tRNS chunk).
    std::vector<png_color> palette = {};
    std::vector<png_byte> paletteAlpha = {};
    // A grey or RGB picture's one transparent colour (its tRNS chunk).
    std::optional<png_color_16> transparent = std::nullopt;
};

// A writer of a picture of the kind into `out`, its header written and its rows to come.
inline png_structp startPng(const PngKind& kind, int width, int height, std::vector<std::uint8_t>& out,
                            png_infop& info) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info = png_create_info_struct(png);
    const auto append = [](png_structp p, png_bytep bytes, png_size_t n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), bytes, bytes + n);
    };
    // Written to memory, which a flush (every so many rows, where asked) leaves as it is.
    png_set_write_fn(png, &out, append, [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!kind.palette.empty()) png_set_PLTE(png, info, kind.palette.data(), int(kind.palette.size()));
    if (!kind.paletteAlpha.empty())
        png_set_tRNS(png, info, kind.paletteAlpha.data(), int(kind.paletteAlpha.size()), nullptr);
    if (kind.transparent) png_set_tRNS(png, info, nullptr, 0, &*kind.transparent);
    if (kind.gamma > 0) png_set_gAMA(png, info, kind.gamma);
    png_write_info(png, info);
    return png;
}

// `sample(x, y, channel)` gives each sample at the kind's bit depth: a palette index, or the value of a channel in
// the colour type's order (grey or red, green, blue, then alpha).
inline std::vector<std::uint8_t> pngOfKind(const PngKind& kind, int width, int height,
                                           const std::function<unsigned(int, int, int)>& sample) {
    std::vector<std::uint8_t> out;
    png_infop info = nullptr;
    png_structp png = startPng(kind, width, height, out, info);
    const int channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(std::size_t(height), std::vector<png_byte>(rowBytes, 0));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < height; ++y) {
        png_byte* row = rows[std::size_t(y)].data();
        for (int i = 0; i < width * channels; ++i) {
            const unsigned value = sample(i / channels, y, i % channels) & ((1u << kind.bitDepth) - 1);
            if (kind.bitDepth == 16) {
                row[2 * i] = png_byte(value >> 8);
                row[2 * i + 1] = png_byte(value);
            } else {
                // Samples narrower than a byte are packed from the highest bit.
                const int bit = i * kind.bitDepth;
                row[bit / 8] |= png_byte(value << (8 - kind.bitDepth - bit % 8));
            }
        }
        rowPointers.push_back(row);
    }
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture of the kind whose every sample is zero, written a row at a time: one of any size holds a row and
// compresses to little.
inline std::vector<std::uint8_t> zeroPng(const PngKind& kind, int width, int height) {
    std::vector<std::uint8_t> out;
    png_infop info = nullptr;
    png_structp png = startPng(kind, width, height, out, info);
    const std::vector<png_byte> row(png_get_rowbytes(png, info), 0);
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
        for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace gfx::testing
