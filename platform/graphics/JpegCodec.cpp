// Decoding and encoding of JPEG pictures.
#include "graphics/JpegCodec.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>

#include "graphics/CodecSupport.h"
#include "graphics/JpegMarkers.h"
#include "graphics/PixelShrinker.h"

namespace gfx {
namespace codec {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool multipleScans = false;  // the picture's, once its header is read
    bool ended = false;          // the data ended, and the library went on with an end marker of its own
    // The output rows that hold what the data gave, where it ended within a scan: those before the one being
    // decoded, or, where the first of several scans ended, before its row of blocks.
    JDIMENSION rowsCame = std::numeric_limits<JDIMENSION>::max();
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed. Where a scan's data ends early, the rows it had not reached are remembered, because the
// library would fill them with grey; a later scan's ending early leaves the picture of the scans before.
void jpegSilence(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level >= 0) return;
    if (err->mgr.msg_code == JWRN_JPEG_EOF) err->ended = true;
    if (err->mgr.msg_code != JWRN_HIT_MARKER || !err->ended || err->rowsCame != std::numeric_limits<JDIMENSION>::max())
        return;
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (!err->multipleScans)
        err->rowsCame = info->output_scanline;
    else if (info->input_scan_number == 1)
        err->rowsCame = JDIMENSION(std::uint64_t(info->input_iMCU_row) * info->output_height /
                                   std::max<JDIMENSION>(info->total_iMCU_rows, 1));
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

// A JPEG decompressor over bytes in memory. Each step gives false, the library's reason in `error()`, where the
// library fails. The library is given the bytes up to a segment cut short, which it could not read; a scan's data cut
// short it decodes as far as it goes.
class JpegReader {
public:
    explicit JpegReader(std::string_view bytes) : bytes_(bytes.substr(0, walkJpegMarkers(bytes).whole)) {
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
            err_.multipleScans = jpeg_has_multiple_scans(&cinfo_);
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
    // The output rows that hold what the data gave: all of them unless it ended within a scan.
    JDIMENSION rowsCame() const { return err_.rowsCame; }
    std::string error() const { return std::string("JPEG: ") + err_.message; }

private:
    std::string_view bytes_;
    jpeg_decompress_struct cinfo_{};  // zero until created, so that destroying it before then does nothing
    JpegError err_;
    jpeg_progress_mgr progress_{};
};

}  // namespace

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

// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to fit within `fit` (stored pixels; zero: whole), scaled down while decoding, in
// eighths, and then the rest of the way a row at a time as the rows come; the size they come out at replaces the
// header's.
bool readJpeg(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
              std::string* error, std::uint64_t* decodeBytes, Size fit) {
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
    // Eighths are taken only where they make the picture smaller: a picture of less than a block each way is as
    // large at 7/8 as whole, but for the smaller transform's loss.
    cinfo.scale_denom = 8;
    for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num) {
        const std::uint64_t scaledWidth = (std::uint64_t(*width) * cinfo.scale_num + 7) / 8;
        const std::uint64_t scaledHeight = (std::uint64_t(*height) * cinfo.scale_num + 7) / 8;
        if (scaledWidth >= fitWidth && scaledHeight >= fitHeight && (scaledWidth < *width || scaledHeight < *height))
            break;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Colour pictures are decoded straight into the pixel words, opaque, in their byte order.
    cinfo.out_color_space = cmyk ? JCS_CMYK : std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    if (!reader.start()) return failed();
    const unsigned w = cinfo.output_width, h = cinfo.output_height;
    PixelShrinker shrinker(w, h, fitWidth, fitHeight);
    std::vector<std::uint32_t> row(w);
    std::vector<unsigned char> inks(cmyk ? std::size_t(w) * unsigned(cinfo.output_components) : 0);
    unsigned added = 0;
    while (added < std::min(h, reader.rowsCame())) {
        if (!reader.readRow(cmyk ? inks.data() : reinterpret_cast<unsigned char*>(row.data()))) return failed();
        if (added >= reader.rowsCame()) break;  // the data ended within this row's
        for (unsigned x = 0; cmyk && x < w; ++x) {
            // Adobe writes CMYK inverted: the stored values are 255 − ink.
            const unsigned char* p = inks.data() + std::size_t(x) * 4;
            const unsigned k = p[3];
            row[x] = premultiplied(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255, 255);
        }
        shrinker.add(row.data());
        ++added;
    }
    // Rows the data did not reach are left transparent, as browsers leave them; the rest is not decoded.
    if (added < h) {
        std::fill(row.begin(), row.end(), 0);
        for (; added < h; ++added) shrinker.add(row.data());
    } else if (!reader.finish()) {
        return failed();
    }
    *width = shrinker.width();
    *height = shrinker.height();
    *pixels = std::move(shrinker).take();
    return true;
}

Image::Ptr decodeJpeg(std::string_view bytes, double scale, std::string* error, Size fit) {
    const Orientation orientation = orientationFromExif(exifOrientation(bytes));
    if (orientationSwapsAxes(orientation)) std::swap(fit.width, fit.height);
    unsigned w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!readJpeg(bytes, &w, &h, &pixels, error, nullptr, fit)) return nullptr;
    return Image::fromPixels(int(w), int(h), std::move(pixels), scale, orientation);
}

}  // namespace codec

std::vector<std::uint8_t> Image::jpegData(double quality) const {
    const Ptr upright = orientation_ == Orientation::Up ? shared_from_this() : resized(size(), scale_);
    if (!upright) return {};
    jpeg_compress_struct cinfo{};  // zero until created, so that destroying it before then does nothing
    codec::JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    std::vector<unsigned char> row(std::size_t(upright->width_) * 3);
    const std::uint32_t* px = upright->pixels().data();
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = codec::jpegErrorExit;
    const bool written = codec::caught(err.jump, [&] {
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

}  // namespace gfx
