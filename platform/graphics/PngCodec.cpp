// Decoding and encoding of PNG pictures.
#include "graphics/PngCodec.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include <png.h>
#include <zlib.h>

#include "graphics/CodecSupport.h"
#include "graphics/PixelShrinker.h"
#include "graphics/PngBytesRead.h"

namespace gfx {
namespace codec {

namespace {

// Where libpng's failures jump back to, with the library's reason.
struct PngFailure {
    std::jmp_buf jump;
    char message[256];
};

void pngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The PNG data as libpng is given it, a chunk at a time. Each chunk's length is checked against the bytes there
// before libpng sees its header (only the pixel data's is not: libpng streams it, and a picture whose pixels end
// early still has a header to tell), so that no chunk's word costs more than its bytes. The chunks whose content
// no picture shown needs (text, compressed or not, suggested palettes, calibrations, sizes, times and any kind
// unknown) are left out unread: libpng would keep them, and inflate the compressed ones. So is every colour profile
// after the first, which the format allows once: libpng would inflate each before dropping it. Only the critical
// chunks and those that change the pixels libpng gives go through, checksum and all; a chunk left out is not checked
// against its checksum, as libpng only warns of a wrong one in an ancillary chunk.
class PngChunks {
public:
    explicit PngChunks(std::string_view bytes) : bytes_(bytes), chunkLeft_(std::min<std::size_t>(8, bytes.size())) {}

    // Copies the next `need` bytes to `out`; the reason they cannot be given otherwise.
    const char* read(unsigned char* out, std::size_t need) {
        while (need > 0) {
            if (chunkLeft_ == 0)
                if (const char* reason = nextChunk()) return reason;
            const std::size_t n = std::min(need, chunkLeft_);
            std::memcpy(out, bytes_.data() + at_, n);
            at_ += n;
            out += n;
            need -= n;
            chunkLeft_ -= n;
            given_ += n;
        }
        return nullptr;
    }
    // Nothing more is to be given: the chunk partly given is checked against its checksum, as libpng would have
    // checked it once given whole. The reason it fails, if it does.
    const char* close() {
        if (chunkCut_) return endOfData();
        if (chunkLeft_ == 0 || chunkBytes_ == 0) return nullptr;  // nothing, or the signature, is partly given
        const std::size_t start = at_ + chunkLeft_ - chunkBytes_;
        const auto* chunk = reinterpret_cast<const unsigned char*>(bytes_.data() + start);
        const std::uint32_t sum = std::uint32_t(chunk[chunkBytes_ - 4]) << 24 |
                                  std::uint32_t(chunk[chunkBytes_ - 3]) << 16 |
                                  std::uint32_t(chunk[chunkBytes_ - 2]) << 8 | chunk[chunkBytes_ - 1];
        return crc32_z(0, chunk + 4, chunkBytes_ - 8) == sum ? nullptr : "CRC error";
    }
    // How many bytes libpng was given.
    std::uint64_t given() const { return given_; }
    // Whether the bytes were refused because the data ends before the chunks do.
    bool ended() const { return ended_; }

private:
    const char* endOfData() {
        ended_ = true;
        return "read beyond end of data";
    }
    // Moves to the next chunk kept, past those left out.
    const char* nextChunk() {
        for (;;) {
            const std::size_t left = bytes_.size() - at_;
            if (left < 8) return endOfData();
            const auto* header = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
            const std::uint32_t length = std::uint32_t(header[0]) << 24 | std::uint32_t(header[1]) << 16 |
                                         std::uint32_t(header[2]) << 8 | header[3];
            const std::string_view type(bytes_.data() + at_ + 4, 4);
            if (type != "IDAT" && std::uint64_t(length) + 12 > left) {
                ended_ = true;
                return "a chunk runs past the end of the data";
            }
            if (kept(type)) {
                chunkCut_ = std::uint64_t(length) + 12 > left;
                chunkLeft_ = std::size_t(std::min<std::uint64_t>(std::uint64_t(length) + 12, left));
                chunkBytes_ = chunkLeft_;
                return nullptr;
            }
            at_ += std::size_t(length) + 12;
        }
    }
    // A critical chunk (its first letter upper case) or one of the ancillary chunks the pixels depend on:
    // transparency, gamma, colour space and its first profile, chromaticities.
    bool kept(std::string_view type) {
        if (type == "iCCP") return !std::exchange(profileSeen_, true);
        return !(type[0] & 0x20) || type == "tRNS" || type == "gAMA" || type == "sRGB" || type == "cHRM";
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t chunkLeft_;       // of the chunk being given (at first, the signature)
    std::size_t chunkBytes_ = 0;  // the whole of the chunk being given
    bool chunkCut_ = false;       // it runs past the data
    bool profileSeen_ = false;
    bool ended_ = false;
    std::uint64_t given_ = 0;
};

// The most an ancillary chunk kept may take once inflated: colour profiles are a few kilobytes, seldom more than
// a few hundred.
constexpr std::size_t kMostChunkBytes = 1u << 20;

thread_local std::uint64_t pngBytesRead = 0;

// The rows of pixel data a PNG's image data holds: one a row, or an interlaced picture's rows of each of its seven
// passes that has pixels.
std::uint64_t pngDataRows(unsigned width, unsigned height, bool interlaced) {
    if (!interlaced) return height;
    constexpr std::array<unsigned, 7> xStart{0, 4, 0, 2, 0, 1, 0};
    constexpr std::array<unsigned, 7> yStart{0, 0, 4, 0, 2, 0, 1}, yStep{8, 8, 8, 4, 4, 2, 2};
    std::uint64_t rows = 0;
    for (std::size_t pass = 0; pass < 7; ++pass)
        if (width > xStart[pass] && height > yStart[pass])
            rows += (height - yStart[pass] + yStep[pass] - 1) / yStep[pass];
    return rows;
}

// A PNG read from bytes in memory a row at a time. Each step gives false, the library's reason in `error()`, where
// the library fails. Once the last row of pixel data has come, nothing more is given to libpng: it would go on to
// inflate whatever image data follows the rows, however much, inside the last row's read.
class PngReader {
public:
    explicit PngReader(std::string_view bytes)
        : chunks_(bytes),
          png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {
        // Handed over once the struct exists: while it is made, the library catches its own failures.
        if (png_) {
            png_set_error_fn(png_, &failure_, pngError, pngWarning);
            png_set_read_fn(png_, this, readBytes);
            png_set_chunk_malloc_max(png_, kMostChunkBytes);
        }
        std::snprintf(failure_.message, sizeof failure_.message, "out of memory");
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() {
        pngBytesRead += chunks_.given();
        png_destroy_read_struct(&png_, &info_, nullptr);
    }

    // The chunks before the pixels, and the picture's size from them.
    bool readInfo(unsigned* width, unsigned* height) {
        if (!info_) return false;
        return caught(failure_.jump, [&] {
            png_set_benign_errors(png_, 1);
            png_read_info(png_, info_);
            *width = png_get_image_width(png_, info_);
            *height = png_get_image_height(png_, info_);
        });
    }
    // The colour profile it keeps while it is read (of at most kMostChunkBytes: a larger one is dropped).
    std::size_t profileBytes() const {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        return png_get_iCCP(png_, info_, &name, &compression, &profile, &length) ? length : 0;
    }
    // Whether its rows come whole only in the last of several passes.
    bool interlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }
    bool sixteenBit() const { return png_get_bit_depth(png_, info_) == 16; }
    // Sets the rows to come out in 8-bit BGRA (ARGB on a big-endian machine), the pixel words' byte order with
    // straight alpha, as libpng's simplified reader gives them by the same transforms in the same order: every kind
    // expanded to colour with alpha, encoded for sRGB. Samples without a gamma are taken as sRGB, as browsers take
    // them, 16-bit ones too (the simplified reader takes those as linear). Gives the passes the rows come in: one,
    // or seven for an interlaced picture.
    bool start(int* passes) {
        return caught(failure_.jump, [&] {
            constexpr bool littleEndian = std::endian::native == std::endian::little;
            const int type = png_get_color_type(png_, info_);
            const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
            const bool sixteen = sixteenBit();
            png_set_expand(png_);
            if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png_);
            png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
            if (sixteen) png_set_scale_16(png_);
            if (!alpha) png_set_add_alpha(png_, 255, littleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
            if (littleEndian)
                png_set_bgr(png_);
            else if (alpha)
                png_set_swap_alpha(png_);
            *passes = png_set_interlace_handling(png_);
            rowsLeft_ = pngDataRows(png_get_image_width(png_, info_), png_get_image_height(png_, info_), interlaced());
            png_set_read_user_transform_fn(png_, rowCame);
            png_read_update_info(png_, info_);
            if (png_get_rowbytes(png_, info_) != std::size_t(png_get_image_width(png_, info_)) * 4)
                png_error(png_, "unexpected row size");
        });
    }
    // The next row of the pass into `row`, a word a pixel; in a pass before the last, only that pass's pixels. False
    // where the library fails: where the data ends before the rows do, no more come (this one may have, came()).
    bool readRow(std::uint32_t* row) {
        if (rowsDone_) return true;
        came_ = false;
        return caught(failure_.jump, [&] { png_read_row(png_, reinterpret_cast<png_bytep>(row), nullptr); }) ||
               rowsDone_;
    }
    // Whether the row last asked for came, though the library failed after it.
    bool came() const { return came_; }
    bool ended() const { return chunks_.ended(); }
    std::string error() const { return std::string("PNG: ") + failure_.message; }

private:
    static void readBytes(png_structp png, png_bytep out, png_size_t need) {
        auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
        if (reader->rowsLeft_ == 0) {
            // Every row has its pixels (libpng hands them over before it reads on): what follows is not wanted.
            if (const char* reason = reader->chunks_.close()) png_error(png, reason);
            reader->rowsDone_ = true;
            png_error(png, "the rows are complete");
        }
        if (const char* reason = reader->chunks_.read(out, need)) png_error(png, reason);
    }
    // Called by libpng as each row of pixel data is inflated and transformed, before it is handed over.
    static void rowCame(png_structp png, png_row_infop, png_bytep) {
        auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
        if (reader->rowsLeft_ > 0) --reader->rowsLeft_;
        reader->came_ = true;  // handed over before anything more is read
    }

    PngChunks chunks_;
    PngFailure failure_;
    png_structp png_;
    png_infop info_;
    // Rows of pixel data still to come: until start() is called, unknown and never reached.
    std::uint64_t rowsLeft_ = std::numeric_limits<std::uint64_t>::max();
    bool rowsDone_ = false;  // every row came and nothing more was read
    bool came_ = false;      // the row being read was transformed
};

}  // namespace

// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to
// fit within `fit` (zero: whole), shrunk a row at a time as the rows come; the size they come out at replaces the
// header's. An interlaced picture's rows are whole only in its last pass, so it is held whole until then. Where the
// data ends before the rows do, the pixels that came are given and the rest are transparent, as browsers show them.
bool readPng(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
             std::string* error, std::uint64_t* decodeBytes, Size fit) {
    PngReader reader(bytes);
    const auto failed = [&] {
        setError(error, reader.error());
        return false;
    };
    if (!reader.readInfo(width, height)) return failed();
    // A picture of 16-bit samples or interlaced takes about twice as long a pixel to decode (both: four times), so
    // that it may have as many fewer pixels.
    const std::uint64_t share = (reader.sixteenBit() ? 2 : 1) * (reader.interlaced() ? 2 : 1);
    if (!sizeAcceptable(std::uint64_t(*width) * share, *height, error)) return false;
    // A row, and the shrinker's sums of one (eight bytes a channel); an interlaced picture's every row; its colour
    // profile.
    if (decodeBytes) {
        *decodeBytes = std::uint64_t(*width) * (4 * 8 + 4 * (reader.interlaced() ? *height : 1));
        *decodeBytes += reader.profileBytes();
    }
    if (!pixels) return true;
    int passes = 1;
    if (!reader.start(&passes)) return failed();
    const unsigned w = *width, h = *height;
    const auto [fitWidth, fitHeight] = fittedSize(w, h, fit, Orientation::Up);
    PixelShrinker shrinker(w, h, fitWidth, fitHeight);
    std::vector<std::uint32_t> rows(std::size_t(w) * (passes > 1 ? h : 1));
    const auto rowAt = [&](unsigned y) { return rows.data() + (passes > 1 ? std::size_t(y) * w : 0); };
    // Where the data ends at row y of the pass, the rest as far as it came: an interlaced picture's rows hold the
    // pixels of the passes that came, and a row read alone is transparent unless it came.
    const auto addRest = [&](int pass, unsigned y) {
        if (passes == 1 && !reader.came()) std::fill(rows.begin(), rows.end(), 0);
        for (y = passes > 1 && pass + 1 < passes ? 0 : y; y < h; ++y) {
            premultiply(rowAt(y), w);
            shrinker.add(rowAt(y));
            if (passes == 1) std::fill(rows.begin(), rows.end(), 0);
        }
    };
    bool ended = false;
    for (int pass = 0; pass < passes && !ended; ++pass) {
        for (unsigned y = 0; y < h; ++y) {
            std::uint32_t* row = rowAt(y);
            if (!reader.readRow(row)) {
                if (!reader.ended()) return failed();
                addRest(pass, y);
                ended = true;
                break;
            }
            if (pass + 1 < passes) continue;
            premultiply(row, w);
            shrinker.add(row);
        }
    }
    *width = shrinker.width();
    *height = shrinker.height();
    *pixels = std::move(shrinker).take();
    return true;
}

Image::Ptr decodePng(std::string_view bytes, double scale, std::string* error, Size fit) {
    unsigned w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!readPng(bytes, &w, &h, &pixels, error, nullptr, fit)) return nullptr;
    return Image::fromPixels(int(w), int(h), std::move(pixels), scale);
}

}  // namespace codec

std::uint64_t pngBytesReadOnThisThread() { return codec::pngBytesRead; }

namespace {

void appendPng(png_structp png, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

}  // namespace

// Written row by row with cheap compression (one filter for every row, run-length matching at the lowest level):
// pictures are written far more often (the tour, the stores, each upload) than their size matters, and trying
// every filter on every row at the default level costs several times the time for a few percent of size.
// An opaque picture is written without its alpha channel.
std::vector<std::uint8_t> Image::pngData() const {
    const Ptr upright = orientation_ == Orientation::Up ? shared_from_this() : resized(size(), scale_);
    if (!upright) return {};
    codec::PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_set_error_fn(png, &failure, codec::pngError, codec::pngWarning);
    png_infop info = png_create_info_struct(png);
    const std::vector<std::uint32_t>& px = upright->pixels();
    const bool opaque = std::all_of(px.begin(), px.end(), [](std::uint32_t p) { return p >> 24 == 0xff; });
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> data;
    data.reserve(px.size() * std::size_t(channels) / 4 + 1024);
    std::vector<unsigned char> row(std::size_t(upright->width_) * 4);
    const auto write = [&] {
        png_set_write_fn(png, &data, appendPng, nullptr);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(png, Z_RLE);
        png_set_IHDR(png, info, png_uint_32(upright->width_), png_uint_32(upright->height_), 8,
                     opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < upright->height_; ++y) {
            const std::uint32_t* in = px.data() + std::size_t(y) * upright->width_;
            for (int x = 0; x < upright->width_; ++x) {
                if (opaque) {
                    row[x * 3] = (in[x] >> 16) & 0xff;
                    row[x * 3 + 1] = (in[x] >> 8) & 0xff;
                    row[x * 3 + 2] = in[x] & 0xff;
                } else {
                    codec::straight(in[x], &row[x * 4]);
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    };
    const bool written = info && codec::caught(failure.jump, write);
    png_destroy_write_struct(&png, &info);
    if (!written) return {};
    return data;
}

}  // namespace gfx
