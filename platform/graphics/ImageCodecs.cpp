// Decoding and encoding of JPEG, PNG and GIF pictures.
#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <zlib.h>

#include "foundation/Log.h"
#include "graphics/Image.h"
#include "graphics/PngBytesRead.h"
#include "graphics/PixelShrinker.h"

namespace gfx {

namespace {

// Larger pictures are refused rather than allocated (a few bytes can claim a huge size).
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
constexpr const char* kSizeOutOfRange = "picture size out of range";

bool sizeAcceptable(std::uint64_t w, std::uint64_t h, std::string* error) {
    if (w == 0 || h == 0 || w * h > kMaxPixels) {
        if (error) *error = kSizeOutOfRange;
        return false;
    }
    return true;
}

std::uint32_t premultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
    return std::uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

void straight(std::uint32_t p, unsigned char out[4]) {
    const unsigned a = p >> 24;
    auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    out[0] = un((p >> 16) & 0xff);
    out[1] = un((p >> 8) & 0xff);
    out[2] = un(p & 0xff);
    out[3] = a;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The stored size that shows within `fit` (upright pixels; zero: any size) with the picture's proportions, never
// larger than `width` × `height` and at least a pixel each way.
std::pair<unsigned, unsigned> fittedSize(unsigned width, unsigned height, Size fit, Orientation orientation) {
    if (fit.width <= 0 || fit.height <= 0) return {width, height};
    if (orientationSwapsAxes(orientation)) std::swap(fit.width, fit.height);
    const double share = std::min({1.0, fit.width / width, fit.height / height});
    return {std::max(1u, unsigned(std::lround(width * share))), std::max(1u, unsigned(std::lround(height * share)))};
}

// Straight-alpha pixels premultiplied, in place; opaque ones stay as they are.
void premultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::uint32_t* p = pixels; p != pixels + count; ++p)
        if (const unsigned a = *p >> 24; a != 255) *p = premultiplied(*p >> 16 & 0xff, *p >> 8 & 0xff, *p & 0xff, a);
}

// Runs `step`, out of which a C library's error handler may jump back through `jump`: false then. The jump passes
// over `step`'s frame and the library's, so `step` keeps no object with a destructor of its own; this frame keeps
// none either.
template <class Step>
bool caught(std::jmp_buf& jump, const Step& step) {
    if (setjmp(jump)) return false;
    step();
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed; data that ends early is remembered, because the library would fill the rest of
// the picture with grey and call it decoded.
void jpegSilence(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) cinfo->err->num_warnings++;
}

// Encoders write about ten scans; each scan is a pass over the whole picture, so a file of a few bytes repeated
// could make thousands of passes. A large picture may have fewer: ten for the largest, so that none takes long.
constexpr int kMaxJpegScans = 100;
constexpr std::uint64_t kMostJpegScanPixels = 10 * kMaxPixels;

void jpegProgress(j_common_ptr cinfo) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    const auto scans = std::uint64_t(std::max(info->input_scan_number, 0));
    if (scans <= std::uint64_t(kMaxJpegScans) &&
        scans * info->image_width * info->image_height <= kMostJpegScanPixels)
        return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans (%d) for a picture of its size",
                  info->input_scan_number);
    std::longjmp(err->jump, 1);
}

int exifOrientation(std::string_view bytes) {
    ExifData* exif = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()));
    if (!exif) return 1;
    int value = 1;
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
        value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    }
    exif_data_unref(exif);
    return value;
}

// A JPEG decompressor over bytes in memory. Each step gives false, the library's reason in `error()`, where the
// library fails.
class JpegReader {
public:
    explicit JpegReader(std::string_view bytes) : bytes_(bytes) {
        cinfo_.err = jpeg_std_error(&err_.mgr);
        err_.mgr.error_exit = jpegErrorExit;
        err_.mgr.emit_message = jpegSilence;
        progress_.progress_monitor = jpegProgress;
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader() { jpeg_destroy_decompress(&cinfo_); }

    jpeg_decompress_struct& info() { return cinfo_; }
    bool readHeader() {
        return caught(err_.jump, [this] {
            jpeg_create_decompress(&cinfo_);
            cinfo_.progress = &progress_;
            jpeg_mem_src(&cinfo_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
            jpeg_read_header(&cinfo_, TRUE);
        });
    }
    bool start() {
        return caught(err_.jump, [this] { jpeg_start_decompress(&cinfo_); });
    }
    bool readRow(unsigned char* row) {
        return caught(err_.jump, [this, &row] { jpeg_read_scanlines(&cinfo_, &row, 1); });
    }
    bool finish() {
        return caught(err_.jump, [this] { jpeg_finish_decompress(&cinfo_); });
    }
    bool cutShort() const { return err_.mgr.num_warnings > 0; }
    std::string error() const { return std::string("JPEG: ") + err_.message; }

private:
    std::string_view bytes_;
    jpeg_decompress_struct cinfo_{};  // zero until created, so that destroying it before then does nothing
    JpegError err_;
    jpeg_progress_mgr progress_{};
};

// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to fit within `fit` (stored pixels; zero: whole), scaled down while decoding, in
// eighths, and then the rest of the way a row at a time as the rows come; the size they come out at replaces the
// header's.
bool readJpeg(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
              std::string* error, std::uint64_t* decodeBytes = nullptr, Size fit = {}) {
    JpegReader reader(bytes);
    const auto failed = [&] {
        setError(error, reader.error());
        return false;
    };
    if (!reader.readHeader()) return failed();
    jpeg_decompress_struct& cinfo = reader.info();
    // Checked before decoding starts: a progressive picture's whole coefficient buffer is allocated then.
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    const bool acceptable = sizeAcceptable(*width, *height, error);
    // A picture of one scan is decoded a band at a time; one of several keeps every coefficient (two bytes each,
    // in blocks of 8 × 8 of each component at its sampling) until the last.
    if (decodeBytes) {
        *decodeBytes = std::uint64_t(*width) * 16 * 4;
        int mostH = 1, mostV = 1;
        for (int c = 0; c < cinfo.num_components; ++c) {
            mostH = std::max(mostH, cinfo.comp_info[c].h_samp_factor);
            mostV = std::max(mostV, cinfo.comp_info[c].v_samp_factor);
        }
        for (int c = 0; jpeg_has_multiple_scans(&cinfo) && c < cinfo.num_components; ++c) {
            const auto blocks = [](std::uint64_t side, int samp, int most) {
                return (side * unsigned(samp) + unsigned(most) * 8 - 1) / (unsigned(most) * 8);
            };
            *decodeBytes += blocks(*width, cinfo.comp_info[c].h_samp_factor, mostH) *
                            blocks(*height, cinfo.comp_info[c].v_samp_factor, mostV) * 64 * 2;
        }
    }
    if (!acceptable || !pixels) return acceptable;
    const auto [fitWidth, fitHeight] = fittedSize(*width, *height, fit, Orientation::Up);
    cinfo.scale_denom = 8;
    for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num)
        if ((std::uint64_t(*width) * cinfo.scale_num + 7) / 8 >= fitWidth &&
            (std::uint64_t(*height) * cinfo.scale_num + 7) / 8 >= fitHeight)
            break;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Colour pictures are decoded straight into the pixel words, opaque, in their byte order.
    cinfo.out_color_space = cmyk ? JCS_CMYK : std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    if (!reader.start()) return failed();
    const unsigned w = cinfo.output_width, h = cinfo.output_height;
    PixelShrinker shrinker(w, h, fitWidth, fitHeight);
    std::vector<std::uint32_t> row(w);
    std::vector<unsigned char> inks(cmyk ? std::size_t(w) * unsigned(cinfo.output_components) : 0);
    while (cinfo.output_scanline < h) {
        if (!reader.readRow(cmyk ? inks.data() : reinterpret_cast<unsigned char*>(row.data()))) return failed();
        for (unsigned x = 0; cmyk && x < w; ++x) {
            // Adobe writes CMYK inverted: the stored values are 255 − ink.
            const unsigned char* p = inks.data() + std::size_t(x) * 4;
            const unsigned k = p[3];
            row[x] = premultiplied(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255, 255);
        }
        shrinker.add(row.data());
    }
    if (!reader.finish()) return failed();
    if (reader.cutShort()) {
        setError(error, "JPEG: data ends before the picture does");
        return false;
    }
    *width = shrinker.width();
    *height = shrinker.height();
    *pixels = std::move(shrinker).take();
    return true;
}

Image::Ptr decodeJpeg(std::string_view bytes, double scale, std::string* error, Size fit = {}) {
    const Orientation orientation = orientationFromExif(exifOrientation(bytes));
    if (orientationSwapsAxes(orientation)) std::swap(fit.width, fit.height);
    unsigned w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!readJpeg(bytes, &w, &h, &pixels, error, nullptr, fit)) return nullptr;
    return Image::fromPixels(int(w), int(h), std::move(pixels), scale, orientation);
}

// ---- PNG ----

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
    const char* close() const {
        if (chunkCut_) return "read beyond end of data";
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

private:
    // Moves to the next chunk kept, past those left out.
    const char* nextChunk() {
        for (;;) {
            const std::size_t left = bytes_.size() - at_;
            if (left < 8) return "read beyond end of data";
            const auto* header = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
            const std::uint32_t length = std::uint32_t(header[0]) << 24 | std::uint32_t(header[1]) << 16 |
                                         std::uint32_t(header[2]) << 8 | header[3];
            const std::string_view type(bytes_.data() + at_ + 4, 4);
            if (type != "IDAT" && std::uint64_t(length) + 12 > left) return "a chunk runs past the end of the data";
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
    // Sets the rows to come out as libpng's simplified reader gives them in 8-bit BGRA (ARGB on a big-endian
    // machine), the pixel words' byte order with straight alpha, by the same transforms in the same order: every
    // kind expanded to colour with alpha, encoded for sRGB, a 16-bit picture taken as linear unless it says
    // otherwise. Gives the passes the rows come in: one, or seven for an interlaced picture.
    bool start(int* passes) {
        return caught(failure_.jump, [&] {
            constexpr bool littleEndian = std::endian::native == std::endian::little;
            const int type = png_get_color_type(png_, info_);
            const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
            const bool sixteen = sixteenBit();
            png_set_expand(png_);
            if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png_);
            png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, sixteen ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
            if (sixteen) png_set_scale_16(png_);
            if (!alpha) png_set_add_alpha(png_, 255, littleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
            png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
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
    // The next row of the pass into `row`, a word a pixel; in a pass before the last, only that pass's pixels.
    bool readRow(std::uint32_t* row) {
        if (rowsDone_) return true;
        return caught(failure_.jump, [&] { png_read_row(png_, reinterpret_cast<png_bytep>(row), nullptr); }) ||
               rowsDone_;
    }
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
    }

    PngChunks chunks_;
    PngFailure failure_;
    png_structp png_;
    png_infop info_;
    // Rows of pixel data still to come: until start() is called, unknown and never reached.
    std::uint64_t rowsLeft_ = std::numeric_limits<std::uint64_t>::max();
    bool rowsDone_ = false;  // every row came and nothing more was read
};

// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to
// fit within `fit` (zero: whole), shrunk a row at a time as the rows come; the size they come out at replaces the
// header's. An interlaced picture's rows are whole only in its last pass, so it is held whole until then.
bool readPng(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
             std::string* error, std::uint64_t* decodeBytes = nullptr, Size fit = {}) {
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
    for (int pass = 0; pass < passes; ++pass) {
        for (unsigned y = 0; y < h; ++y) {
            std::uint32_t* row = rows.data() + (passes > 1 ? std::size_t(y) * w : 0);
            if (!reader.readRow(row)) return failed();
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

Image::Ptr decodePng(std::string_view bytes, double scale, std::string* error, Size fit = {}) {
    unsigned w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!readPng(bytes, &w, &h, &pixels, error, nullptr, fit)) return nullptr;
    return Image::fromPixels(int(w), int(h), std::move(pixels), scale);
}

// ---- GIF ----

struct GifSource {
    std::string_view bytes;
    std::size_t offset = 0;
};

int gifRead(GifFileType* gif, GifByteType* buffer, int length) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), src->bytes.size() - src->offset);
    std::memcpy(buffer, src->bytes.data() + src->offset, n);
    src->offset += n;
    return int(n);
}

// The library has no text for some of its failures (and none for "no error").
std::string gifReason(int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unreadable data");
}

// What the graphic control extensions before a frame say about it: the first one counts, as giflib's own reader has
// it; a frame without one is shown 0.1 s, drawn whole and left in place.
class FrameControl {
public:
    FrameControl() { reset(); }
    void reset() {
        block_ = GraphicsControlBlock{};
        block_.TransparentColor = NO_TRANSPARENT_COLOR;
        seen_ = false;
    }
    void take(const GifByteType* firstPiece) {
        if (std::exchange(seen_, true)) return;
        DGifExtensionToGCB(firstPiece[0], firstPiece + 1, &block_);
    }
    const GraphicsControlBlock& block() const { return block_; }

private:
    GraphicsControlBlock block_;
    bool seen_ = false;
};

// Blocks of a GIF to be read, each taking one of `left`, if it is given; false once none is left.
bool spendGifBlock(std::size_t* left) { return !left || (*left > 0 && (--*left, true)); }

// Reads an extension whole; a graphic control extension goes to `control`. False where the data breaks, or where
// `blocks` (when given) runs out.
bool readGifExtension(GifFileType* gif, FrameControl& control, std::size_t* blocks = nullptr) {
    int code = 0;
    GifByteType* piece = nullptr;
    if (!spendGifBlock(blocks) || DGifGetExtension(gif, &code, &piece) == GIF_ERROR) return false;
    if (piece && code == GRAPHICS_EXT_FUNC_CODE) control.take(piece);
    while (piece)
        if (!spendGifBlock(blocks) || DGifGetExtensionNext(gif, &piece) == GIF_ERROR) return false;
    return true;
}

using OpenGif = std::unique_ptr<GifFileType, void (*)(GifFileType*)>;

// The GIF's screen and colour table read; nothing, with the reason, when they cannot be.
OpenGif openGif(GifSource& source, std::string* error) {
    int code = 0;
    OpenGif gif(DGifOpen(&source, gifRead, &code), [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    });
    if (!gif) setError(error, gifReason(code));
    return gif;
}

// Reads the descriptor of the frame whose record type was just read. The library also files each descriptor for its
// whole-file reader, growing that list one frame at a time; read this way nothing needs it.
bool readGifFrameDescriptor(GifFileType* gif) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;
    return true;
}

// How many frames a GIF has, up to the first record it cannot read, and whether one is to be undone once shown:
// its records walked without decoding their pixels. The walk reads at most kMostGifBlocksWalked blocks (a file
// of tiny blocks could hold millions); past them, what it has not seen is unknown.
constexpr std::size_t kMostGifBlocksWalked = 1u << 16;

struct GifFrames {
    std::uint64_t count = 0;
    bool restored = false;
    bool known = true;
};

GifFrames gifFrames(GifFileType* gif) {
    GifFrames frames;
    FrameControl control;
    std::size_t blocks = kMostGifBlocksWalked;
    const auto stopped = [&] {
        frames.known = blocks > 0;
        return frames;
    };
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (!spendGifBlock(&blocks) || DGifGetRecordType(gif, &type) == GIF_ERROR) return stopped();
        if (type == TERMINATE_RECORD_TYPE) return frames;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readGifExtension(gif, control, &blocks)) return stopped();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (!readGifFrameDescriptor(gif)) return frames;
        ++frames.count;
        frames.restored |= control.block().DisposalMode == DISPOSE_PREVIOUS;
        control.reset();
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (!spendGifBlock(&blocks) || DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return stopped();
        while (block)
            if (!spendGifBlock(&blocks) || DGifGetCodeNext(gif, &block) == GIF_ERROR) return stopped();
    }
}

// Reads the pixels of the frame whose descriptor was just read row by row and draws them over the canvas, within
// the screen; false when its data ends early or is broken, the canvas then partly drawn.
bool drawGifFrame(GifFileType* gif, const GraphicsControlBlock& control, std::vector<std::uint32_t>& canvas) {
    const GifImageDesc& d = gif->Image;
    const int w = gif->SWidth, h = gif->SHeight;
    // The pixel each index draws; none (zero, as every colour drawn is opaque) for the transparent index and those
    // past the colour table.
    std::array<std::uint32_t, 256> colours{};
    if (const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType& c = map->Colors[i];
            if (i != control.TransparentColor) colours[std::size_t(i)] = premultiplied(c.Red, c.Green, c.Blue, 255);
        }
    }
    const int first = std::max(0, -d.Left), end = std::clamp(w - d.Left, first, d.Width);
    std::vector<GifPixelType> line(std::size_t(d.Width));
    const auto drawLine = [&](int y) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
        const int cy = d.Top + y;
        if (cy < 0 || cy >= h) return true;
        std::uint32_t* row = canvas.data() + std::size_t(cy) * unsigned(w);
        for (int x = first; x < end; ++x)
            if (const std::uint32_t colour = colours[line[std::size_t(x)]]) row[d.Left + x] = colour;
        return true;
    };
    if (!d.Interlace) {
        for (int y = 0; y < d.Height; ++y)
            if (!drawLine(y)) return false;
        return true;
    }
    // Interlaced rows come in four passes.
    constexpr int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kFirst[pass]; y < d.Height; y += kStep[pass])
            if (!drawLine(y)) return false;
    return true;
}

// The part of the screen a frame covers.
AreaShrinker::Area screenArea(const GifImageDesc& d, int w, int h) {
    const auto clamped = [](long long v, int most) { return unsigned(std::clamp<long long>(v, 0, most)); };
    return {clamped(d.Left, w), clamped(d.Top, h), clamped(1LL * d.Left + d.Width, w),
            clamped(1LL * d.Top + d.Height, h)};
}

// Clear codes are work without pixels: at each the library empties its table of 4096 codes, which costs about what
// a hundred pixels cost. Encoders clear when the table is full, a few every other code; a frame may hold as many as
// cost what the most pixels a picture may have cost, and no more.
constexpr std::uint64_t kMostClearCodes = kMaxPixels / 128;

// The codes of a frame's LZW data, taken from its sub-blocks without decoding them.
class LzwCodes {
public:
    // `at`: the length byte of the data's first sub-block.
    LzwCodes(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // The next code of `width` bits; false where the data ends.
    bool next(unsigned width, unsigned* code) {
        while (bits_ < width) {
            if (blockLeft_ == 0 && (at_ >= bytes_.size() || (blockLeft_ = byteAt(at_++)) == 0)) return false;
            if (at_ >= bytes_.size()) return false;
            buffer_ |= std::uint32_t(byteAt(at_++)) << bits_;
            bits_ += 8;
            --blockLeft_;
        }
        *code = buffer_ & ((1u << width) - 1);
        buffer_ >>= width;
        bits_ -= width;
        return true;
    }

private:
    unsigned byteAt(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    std::string_view bytes_;
    std::size_t at_;
    unsigned blockLeft_ = 0;
    std::uint32_t buffer_ = 0;
    unsigned bits_ = 0;
};

// The clear codes the library meets in a frame's data before its codes give the frame's `pixels` (or the data ends
// or breaks), counted up to `most` + 1. The codes are followed as a decoder follows them, keeping only how many
// pixels each entry of the table gives: every code after the first since a clear adds an entry, and the codes widen
// as the table reaches their width's end, up to 12 bits.
std::uint64_t clearCodesBeforePixels(LzwCodes codes, unsigned minCodeSize, std::uint64_t pixels, std::uint64_t most) {
    constexpr unsigned kTableSize = 4096, kNone = kTableSize;
    if (minCodeSize < 1 || minCodeSize > 11) return 0;  // the library refuses such data itself
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    std::array<std::uint16_t, kTableSize> length{};
    std::fill(length.begin(), length.begin() + clear, std::uint16_t(1));
    unsigned width = minCodeSize + 1, next = clear + 2, previous = kNone;
    std::uint64_t given = 0, clears = 0;
    for (unsigned code = 0; given < pixels && codes.next(width, &code);) {
        if (code == clear) {
            if (++clears > most) break;
            width = minCodeSize + 1;
            next = clear + 2;
            previous = kNone;
            continue;
        }
        if (code == end || code > next || (code == next && previous == kNone)) break;
        const unsigned added = previous == kNone ? 0 : length[previous] + 1u;
        given += code == next ? added : length[code];
        if (previous != kNone && next < kTableSize) {
            length[next] = std::uint16_t(std::min(added, kTableSize));
            if (++next == 1u << width && width < 12) ++width;
        }
        previous = code;
    }
    return clears;
}

// A GIF's frames read in order, each drawn on a canvas of the screen's size and given at the size that fits `fit`
// (zero: whole): a copy of the frame before in which only the pixels that cover what changed (this frame's part, and
// what the last one's disposal cleared or restored) are made again, so that a frame's work follows its own part.
// Each frame is weighed before its pixels are read: one larger than the pixel budget, or whose data holds more clear
// codes than kMostClearCodes before its pixels, is refused.
class GifFrameReader {
public:
    GifFrameReader(std::string_view bytes, Size fit) : source_{bytes}, fit_(fit) {}
    GifFrameReader(const GifFrameReader&) = delete;
    GifFrameReader& operator=(const GifFrameReader&) = delete;

    // Reads the screen and checks its size; false, with the reason, where it cannot.
    bool open(std::string* error) {
        gif_ = openGif(source_, error);
        if (!gif_) return false;
        const int w = gif_->SWidth, h = gif_->SHeight;
        if (!sizeAcceptable(std::uint64_t(std::max(w, 0)), std::uint64_t(std::max(h, 0)), error)) return false;
        const auto [fitWidth, fitHeight] = fittedSize(unsigned(w), unsigned(h), fit_, Orientation::Up);
        shrinker_.emplace(unsigned(w), unsigned(h), fitWidth, fitHeight);
        return true;
    }

    // Reads the records up to the next frame's descriptor: false, with the reason, at the GIF's end, where the data
    // breaks or where the frame has no pixels or more than the budget.
    bool findFrame(std::string* error) {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_.get(), &type) == GIF_ERROR) return failed(error);
            if (type == TERMINATE_RECORD_TYPE) {
                setError(error, found_ == 0 ? "GIF: no frames" : "GIF: no more frames");
                return false;
            }
            if (type == EXTENSION_RECORD_TYPE) {
                if (!readGifExtension(gif_.get(), control_)) return failed(error);
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) continue;
            if (!readGifFrameDescriptor(gif_.get())) return failed(error);
            const GifImageDesc& d = gif_->Image;
            if (d.Width <= 0 || d.Height <= 0) {
                setError(error, "GIF: a frame without pixels");
                return false;
            }
            if (std::uint64_t(d.Width) * std::uint64_t(d.Height) > kMaxPixels) {
                setError(error, kSizeOutOfRange);
                return false;
            }
            frame_ = control_.block();
            control_.reset();
            ++found_;
            return true;
        }
    }

    // Draws the frame found and gives it; nothing, with the reason, where its data holds too many clear codes, ends
    // early or breaks (the canvas is then partly drawn).
    Image::Ptr drawFrame(double scale, std::string* error) {
        const GifImageDesc& d = gif_->Image;
        // The descriptor's reading has just taken the data's code size; its sub-blocks come next.
        const unsigned minCodeSize = static_cast<unsigned char>(source_.bytes[source_.offset - 1]);
        const std::uint64_t framePixels = std::uint64_t(d.Width) * std::uint64_t(d.Height);
        if (clearCodesBeforePixels(LzwCodes(source_.bytes, source_.offset), minCodeSize, framePixels,
                                   kMostClearCodes) > kMostClearCodes) {
            setError(error, "GIF: a frame's data holds more clear codes than its pixels could want");
            return nullptr;
        }
        const unsigned w = unsigned(gif_->SWidth);
        // Made once the first frame is weighed: a screen's canvas may be the largest thing a GIF holds.
        if (canvas_.empty()) canvas_.assign(std::size_t(w) * unsigned(gif_->SHeight), 0);
        const AreaShrinker::Area area = screenArea(d, gif_->SWidth, gif_->SHeight);
        const auto rows = [&](const auto& each) {
            for (unsigned y = area.y0; y < area.y1; ++y)
                each(canvas_.data() + std::size_t(y) * w + area.x0, std::size_t(area.x1 - area.x0));
        };
        restored_.clear();
        if (frame_.DisposalMode == DISPOSE_PREVIOUS)
            rows([&](const std::uint32_t* row, std::size_t n) { restored_.insert(restored_.end(), row, row + n); });
        if (!drawGifFrame(gif_.get(), frame_, canvas_)) {
            failed(error);
            return nullptr;
        }
        const AreaShrinker& shrinker = *shrinker_;
        std::vector<std::uint32_t> shown = last_ ? last_->pixels()
                                                 : std::vector<std::uint32_t>(shownBytes() / 4, 0);
        shrinker.remake(canvas_.data(), shown.data(), disposed_);
        shrinker.remake(canvas_.data(), shown.data(), area);
        last_ = Image::fromPixels(int(shrinker.width()), int(shrinker.height()), std::move(shown), scale);
        // Browsers show very short delays as 0.1 s; so do we.
        duration_ = frame_.DelayTime <= 1 ? 0.1 : frame_.DelayTime / 100.0;
        disposed_ = {};
        if (frame_.DisposalMode == DISPOSE_BACKGROUND) {
            rows([](std::uint32_t* row, std::size_t n) { std::fill(row, row + n, 0); });
            disposed_ = area;
        } else if (frame_.DisposalMode == DISPOSE_PREVIOUS) {
            const std::uint32_t* saved = restored_.data();
            rows([&](std::uint32_t* row, std::size_t n) {
                std::copy(saved, saved + n, row);
                saved += n;
            });
            disposed_ = area;
        }
        return last_;
    }

    // Of the frame drawn last: its place among the frames (0 the first) and the seconds it shows.
    std::size_t index() const { return found_ - 1; }
    double duration() const { return duration_; }
    // What reading holds besides the frames given: the canvas, the part of it a frame to be undone covered, and the
    // frame being made.
    std::uint64_t bytesHeld() const {
        return (canvas_.capacity() + restored_.capacity()) * sizeof(std::uint32_t) + shownBytes();
    }

private:
    bool failed(std::string* error) const {
        setError(error, gifReason(gif_->Error));
        return false;
    }
    std::uint64_t shownBytes() const {
        return shrinker_ ? std::uint64_t(shrinker_->width()) * shrinker_->height() * sizeof(std::uint32_t) : 0;
    }

    GifSource source_;
    Size fit_;
    OpenGif gif_{nullptr, nullptr};
    std::optional<AreaShrinker> shrinker_;
    std::vector<std::uint32_t> canvas_;
    std::vector<std::uint32_t> restored_;  // what the frame being drawn covers, while it is to be undone
    AreaShrinker::Area disposed_;          // what the last frame's disposal changed on the canvas
    FrameControl control_;
    GraphicsControlBlock frame_{};
    Image::Ptr last_;
    std::size_t found_ = 0;
    double duration_ = 0;
};

// An animation's frames played from its kept bytes: the frames after the first in order, then the first again.
class GifPlaying final : public AnimationFrames {
public:
    GifPlaying(std::shared_ptr<const std::string> bytes, Size fit, double scale)
        : bytes_(std::move(bytes)), fit_(fit), scale_(scale) {}

    Image::Ptr next() override {
        if (reader_)
            if (Image::Ptr frame = read()) return frame;
        // Not started, past the last frame or at one that cannot be shown: from the first frame again. At the start
        // the first frame shows already, and is drawn only for the second to be drawn over it.
        const bool starting = !reader_;
        Image::Ptr first = readFirst();
        if (!first || !starting) return first;
        if (Image::Ptr second = read()) return second;
        return readFirst();
    }
    std::size_t index() const override { return index_; }
    double duration() const override { return duration_; }
    std::uint64_t bytesHeld() const override { return held_; }

private:
    // Opens the GIF anew and draws its first frame.
    Image::Ptr readFirst() {
        reader_.reset();
        reader_ = std::make_unique<GifFrameReader>(*bytes_, fit_);
        if (!reader_->open(nullptr)) return nullptr;
        return read();
    }
    Image::Ptr read() {
        Image::Ptr frame = reader_->findFrame(nullptr) ? reader_->drawFrame(scale_, nullptr) : nullptr;
        if (frame) {
            index_ = reader_->index();
            duration_ = reader_->duration();
            held_ = reader_->bytesHeld();
        }
        return frame;
    }

    std::shared_ptr<const std::string> bytes_;
    Size fit_;
    double scale_;
    std::unique_ptr<GifFrameReader> reader_;
    std::size_t index_ = 0;
    double duration_ = 0;
    std::atomic<std::uint64_t> held_ = 0;
};

// An animated GIF: its bytes, kept, and how its first frame was decoded.
class GifAnimation final : public Animation {
public:
    GifAnimation(std::string_view bytes, Size fit, double scale, double firstDuration)
        : bytes_(std::make_shared<const std::string>(bytes)), fit_(fit), scale_(scale),
          firstDuration_(firstDuration) {}

    double firstDuration() const override { return firstDuration_; }
    std::size_t keptBytes() const override { return bytes_->size(); }
    std::unique_ptr<AnimationFrames> play() const override {
        return std::make_unique<GifPlaying>(bytes_, fit_, scale_);
    }

private:
    std::shared_ptr<const std::string> bytes_;
    Size fit_;
    double scale_;
    double firstDuration_;
};

// A GIF's first frame; an animation's later frames are read as they come to be shown, from the bytes it keeps.
Image::Ptr decodeGif(std::string_view bytes, double scale, std::string* error, Size fit = {}) {
    GifFrameReader reader(bytes, fit);
    if (!reader.open(error) || !reader.findFrame(error)) return nullptr;
    const Image::Ptr first = reader.drawFrame(scale, error);
    const double firstDuration = reader.duration();
    if (!first || !reader.findFrame(nullptr)) return first;
    return Image::animated(first, std::make_shared<GifAnimation>(bytes, fit, scale, firstDuration));
}

enum class Format { Jpeg, Png, Gif, Unknown };

Format formatOf(std::string_view bytes) {
    auto startsWith = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (startsWith("\xff\xd8\xff")) return Format::Jpeg;
    if (startsWith("\x89PNG\r\n\x1a\n")) return Format::Png;
    if (startsWith("GIF87a") || startsWith("GIF89a")) return Format::Gif;
    return Format::Unknown;
}

std::string notAPicture(std::string_view bytes) {
    return bytes.empty() ? "no picture data" : "not a JPEG, PNG or GIF picture";
}

}  // namespace

std::uint64_t pngBytesReadOnThisThread() { return pngBytesRead; }

Image::Ptr Image::decode(std::string_view bytes, std::string* error, double scale) {
    return decodeToFit(bytes, {}, error, scale);
}

Image::Ptr Image::decodeToFit(std::string_view bytes, Size fit, std::string* error, double scale) {
    switch (formatOf(bytes)) {
        case Format::Jpeg: return decodeJpeg(bytes, scale, error, fit);
        case Format::Png: return decodePng(bytes, scale, error, fit);
        case Format::Gif: return decodeGif(bytes, scale, error, fit);
        case Format::Unknown: break;
    }
    setError(error, notAPicture(bytes));
    return nullptr;
}

std::optional<PictureHeader> Image::readHeader(std::string_view bytes, std::string* error) {
    unsigned width = 0, height = 0;
    std::uint64_t decodeBytes = 0;
    switch (formatOf(bytes)) {
        case Format::Jpeg: {
            if (!readJpeg(bytes, &width, &height, nullptr, error, &decodeBytes)) return std::nullopt;
            if (orientationSwapsAxes(orientationFromExif(exifOrientation(bytes)))) std::swap(width, height);
            return PictureHeader{{double(width), double(height)}, decodeBytes};
        }
        case Format::Png:
            if (!readPng(bytes, &width, &height, nullptr, error, &decodeBytes)) return std::nullopt;
            return PictureHeader{{double(width), double(height)}, decodeBytes};
        case Format::Gif: {
            GifSource source{bytes};
            const OpenGif gif = openGif(source, error);
            if (!gif) return std::nullopt;
            const auto w = std::uint64_t(std::max(gif->SWidth, 0)), h = std::uint64_t(std::max(gif->SHeight, 0));
            if (!sizeAcceptable(w, h, error)) return std::nullopt;
            const GifFrames frames = gifFrames(gif.get());
            // The canvas the frames are drawn on, the part of it a frame to be undone covers, and for an animation
            // the frame made while the one before shows, at most the screen's size; where the walk stopped short,
            // what it has not seen may hold a frame to undo and more frames.
            const bool restored = frames.restored || !frames.known;
            const bool animated = frames.count > 1 || !frames.known;
            return PictureHeader{{double(w), double(h)}, w * h * 4 * (1 + restored + animated)};
        }
        case Format::Unknown: break;
    }
    setError(error, notAPicture(bytes));
    return std::nullopt;
}

struct Image::Deferred {
    explicit Deferred(std::string encoded) : bytes(std::move(encoded)) {}
    std::once_flag once;
    std::string bytes;  // let go once decoded
    Ptr decoded;
    std::vector<std::uint32_t> transparent;
};

Image::Ptr Image::decodeWhenNeeded(std::string bytes, std::string* error, double scale) {
    unsigned width = 0, height = 0;
    Orientation orientation = Orientation::Up;
    switch (formatOf(bytes)) {
        case Format::Jpeg:
            if (!readJpeg(bytes, &width, &height, nullptr, error)) return nullptr;
            orientation = orientationFromExif(exifOrientation(bytes));
            break;
        case Format::Png:
            if (!readPng(bytes, &width, &height, nullptr, error)) return nullptr;
            break;
        case Format::Gif:
        case Format::Unknown: return decode(bytes, error, scale);
    }
    auto image = std::make_shared<Image>(int(width), int(height), nullptr, scale, orientation);
    image->deferred_ = std::make_shared<Deferred>(std::move(bytes));
    return image;
}

const std::vector<std::uint32_t>& Image::pixels() const {
    if (!deferred_) return *pixels_;
    Deferred& deferred = *deferred_;
    std::call_once(deferred.once, [&] {
        std::string error;
        deferred.decoded = decode(deferred.bytes, &error);
        if (deferred.decoded && (deferred.decoded->width_ != width_ || deferred.decoded->height_ != height_)) {
            error = "the pixels do not match the header's size";
            deferred.decoded = nullptr;
        }
        if (!deferred.decoded) {
            ns::log::warn("picture left transparent: {}", error);
            deferred.transparent.assign(std::size_t(width_) * height_, 0);
        }
        std::string().swap(deferred.bytes);
    });
    return deferred.decoded ? deferred.decoded->pixels() : deferred.transparent;
}

Image::Ptr Image::decode(std::span<const std::uint8_t> bytes, std::string* error, double scale) {
    return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, scale);
}

std::vector<std::uint8_t> Image::jpegData(double quality) const {
    const Ptr upright = orientation_ == Orientation::Up ? shared_from_this() : resized(size(), scale_);
    if (!upright) return {};
    jpeg_compress_struct cinfo{};  // zero until created, so that destroying it before then does nothing
    JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    std::vector<unsigned char> row(std::size_t(upright->width_) * 3);
    const std::uint32_t* px = upright->pixels().data();
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    const bool written = caught(err.jump, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &length);
        cinfo.image_width = unsigned(upright->width_);
        cinfo.image_height = unsigned(upright->height_);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, std::clamp(int(std::lround(quality * 100)), 1, 100), TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            const std::uint32_t* in = px + std::size_t(cinfo.next_scanline) * upright->width_;
            for (int x = 0; x < upright->width_; ++x) {
                row[x * 3] = (in[x] >> 16) & 0xff;
                row[x * 3 + 1] = (in[x] >> 8) & 0xff;
                row[x * 3 + 2] = in[x] & 0xff;
            }
            unsigned char* rowPtr = row.data();
            jpeg_write_scanlines(&cinfo, &rowPtr, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> data;
    if (written) data.assign(buffer, buffer + length);
    std::free(buffer);
    return data;
}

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
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_set_error_fn(png, &failure, pngError, pngWarning);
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
                    straight(in[x], &row[x * 4]);
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    };
    const bool written = info && caught(failure.jump, write);
    png_destroy_write_struct(&png, &info);
    if (!written) return {};
    return data;
}

}  // namespace gfx
