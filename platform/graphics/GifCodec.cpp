// Decoding of GIF pictures, and the playing of an animated one's frames.
#include "graphics/GifCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gif_lib.h>

#include "foundation/TestingReset.h"
#include "graphics/CodecSupport.h"
#include "graphics/GifLzw.h"
#include "graphics/PixelShrinker.h"

namespace gfx::codec {

namespace {

ns::TestingHook<void()> rowHookForTesting;
ns::TestingHook<void(std::uint64_t)> pixelsHookForTesting;

// Asked before each row of a frame is decoded: whether to go on, which a playing stopped says no to.
class RowWatch {
public:
    explicit RowWatch(const std::atomic<bool>* stopped) : stopped_(stopped), hook_(rowHookForTesting.get()) {}
    bool goOn() const {
        if (hook_) (*hook_)();
        return !(stopped_ && stopped_->load(std::memory_order_relaxed));
    }

private:
    const std::atomic<bool>* stopped_;
    std::shared_ptr<const std::function<void()>> hook_;
};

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

// What the graphic control extensions before a frame say about it, as browsers take them: the last one counts, and
// disposal 4 (the third bit of the field, which some descriptions of the format give for it) undoes the frame as 3
// does; a frame without one is shown 0.1 s, drawn whole and left in place.
class FrameControl {
public:
    FrameControl() { reset(); }
    void reset() {
        block_ = GraphicsControlBlock{};
        block_.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    void take(const GifByteType* firstPiece) {
        if (DGifExtensionToGCB(firstPiece[0], firstPiece + 1, &block_) == GIF_OK && block_.DisposalMode == 4)
            block_.DisposalMode = DISPOSE_PREVIOUS;
    }
    const GraphicsControlBlock& block() const { return block_; }

private:
    GraphicsControlBlock block_;
};

// Blocks of a GIF to be read, each taking one of `left`, if it is given; false once none is left.
bool spendGifBlock(std::size_t* left) { return !left || (*left > 0 && (--*left, true)); }

// How many passes an animation plays, as browsers have it: once without a loop extension (NETSCAPE2.0, or
// ANIMEXTS1.0 as some encoders name it); with one, its loop count more, and for ever for a count of 0. The first
// extension counts.
class Passes {
public:
    // Whether an application extension's first piece names the loop count.
    static bool names(const GifByteType* identifier) {
        return identifier[0] == 11 && (std::memcmp(identifier + 1, "NETSCAPE2.0", 11) == 0 ||
                                       std::memcmp(identifier + 1, "ANIMEXTS1.0", 11) == 0);
    }
    // The piece after such a name.
    void take(const GifByteType* data) {
        if (!loops_ && data && data[0] >= 3 && data[1] == 1) loops_ = unsigned(data[2]) | unsigned(data[3]) << 8;
    }
    // Zero: for ever.
    std::uint32_t count() const { return !loops_ ? 1 : *loops_ == 0 ? 0 : *loops_ + 1; }

private:
    std::optional<std::uint32_t> loops_;
};

// Reads an extension whole; a graphic control extension goes to `control`, an application extension to `passes`
// (when given). False where the data breaks, or where `blocks` (when given) runs out.
bool readGifExtension(GifFileType* gif, FrameControl& control, Passes* passes = nullptr,
                      std::size_t* blocks = nullptr) {
    int code = 0;
    GifByteType* piece = nullptr;
    if (!spendGifBlock(blocks) || DGifGetExtension(gif, &code, &piece) == GIF_ERROR) return false;
    if (piece && code == GRAPHICS_EXT_FUNC_CODE) control.take(piece);
    // Each piece is read into the one buffer the piece before was in.
    bool looping = piece && code == APPLICATION_EXT_FUNC_CODE && passes && Passes::names(piece);
    while (piece) {
        if (!spendGifBlock(blocks) || DGifGetExtensionNext(gif, &piece) == GIF_ERROR) return false;
        if (std::exchange(looping, false)) passes->take(piece);
    }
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

// The part of the screen a frame covers.
AreaShrinker::Area screenArea(const GifImageDesc& d, int w, int h) {
    const auto clamped = [](long long v, int most) { return unsigned(std::clamp<long long>(v, 0, most)); };
    return {clamped(d.Left, w), clamped(d.Top, h), clamped(1LL * d.Left + d.Width, w),
            clamped(1LL * d.Top + d.Height, h)};
}

using Area = AreaShrinker::Area;

// The smallest area holding both.
Area united(Area a, Area b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What both hold; empty where nothing.
Area common(Area a, Area b) {
    const Area both{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return both.empty() ? Area{} : both;
}

// How many frames a GIF has, up to the first record it cannot read, whether one is to be undone once shown, and the
// part of the screen they cover: its records walked without decoding their pixels. The walk reads at most
// kMostGifBlocksWalked blocks (a file of tiny blocks could hold millions); past them, what it has not seen is unknown.
constexpr std::size_t kMostGifBlocksWalked = 1u << 16;

struct GifFrames {
    std::uint64_t count = 0;
    bool restored = false;
    bool known = true;
    bool ended = false;      // the walk reached the trailer
    Area drawn;              // all of the screen where the walk stopped short
    std::uint64_t rows = 0;  // the rows of the screen some frame covers: all of them where the walk stopped short
};

// How many rows the spans [first, end) cover together.
std::uint64_t rowsCovered(std::vector<std::pair<unsigned, unsigned>> spans) {
    std::sort(spans.begin(), spans.end());
    std::uint64_t rows = 0;
    unsigned reached = 0;
    for (const auto& [first, end] : spans) {
        rows += end > std::max(first, reached) ? end - std::max(first, reached) : 0;
        reached = std::max(reached, end);
    }
    return rows;
}

GifFrames gifFrames(GifFileType* gif) {
    GifFrames frames;
    FrameControl control;
    std::size_t blocks = kMostGifBlocksWalked;
    std::vector<std::pair<unsigned, unsigned>> spans;  // the rows of each frame, on the screen
    const auto walked = [&] {
        frames.rows = rowsCovered(std::move(spans));
        return frames;
    };
    const auto stopped = [&] {
        frames.known = blocks > 0;
        if (frames.known) return walked();
        frames.drawn = {0, 0, unsigned(gif->SWidth), unsigned(gif->SHeight)};
        frames.rows = unsigned(gif->SHeight);
        return frames;
    };
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (!spendGifBlock(&blocks) || DGifGetRecordType(gif, &type) == GIF_ERROR) return stopped();
        if (type == TERMINATE_RECORD_TYPE) {
            frames.ended = true;
            return walked();
        }
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readGifExtension(gif, control, nullptr, &blocks)) return stopped();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (!readGifFrameDescriptor(gif)) return walked();
        ++frames.count;
        frames.restored |= control.block().DisposalMode == DISPOSE_PREVIOUS;
        const Area area = screenArea(gif->Image, gif->SWidth, gif->SHeight);
        frames.drawn = united(frames.drawn, area);
        if (!area.empty()) spans.emplace_back(area.y0, area.y1);
        control.reset();
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (!spendGifBlock(&blocks) || DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return stopped();
        while (block)
            if (!spendGifBlock(&blocks) || DGifGetCodeNext(gif, &block) == GIF_ERROR) return stopped();
    }
}

// The most the frames the walk found hold at once, beyond the first frame, where a frame as given takes `frame`
// bytes: the canvas the frames are drawn on, the rows of the screen they cover as wide as they are together, with a
// pointer to each row it spans and one to each row made (twice that as the list of them grows), and at most as much
// again as its rows for the part of it a frame to be undone covers. For an animation, the frame made while the one
// before shows; or, where a pass is small enough to keep as given, its frames, and the one being made, no larger
// than they are then. Where the walk stopped short, what it has not seen may hold a frame to undo and more frames,
// and no pass is kept.
std::uint64_t gifFramesBytes(const GifFrames& frames, std::uint64_t frame) {
    const bool restored = frames.restored || !frames.known;
    const bool animated = frames.count > 1 || !frames.known;
    const std::uint64_t kept =
        frames.known && animated ? std::min(frames.count * (frame + kKeptGifFrameOverhead), kMostKeptGifBytes) : 0;
    const std::uint64_t made =
        kept > 0 ? std::max(frame, kept + std::min(frame, kMostKeptGifBytes / frames.count)) : frame;
    const Area& drawn = frames.drawn;
    const std::uint64_t rows = drawn.empty() ? 0 : frames.rows * (drawn.x1 - drawn.x0) * 4;
    const std::uint64_t rowIndex = drawn.empty() ? 0 : (drawn.y1 - drawn.y0 + 2 * frames.rows) * sizeof(void*);
    return rows * (1 + restored) + rowIndex + made * animated;
}

// The part of the screen the frames are drawn on, and its pixels row by row: the rest of the screen stays
// transparent. A row is made once something is drawn on it; until then it is transparent and costs nothing, so frames
// far apart on a large screen cost their rows, not the screen.
class GifCanvas {
public:
    explicit GifCanvas(Area area) : area_(area), rows_(area.empty() ? 0 : area.y1 - area.y0, nullptr) {}

    const Area& area() const { return area_; }
    // The row at y of the screen, made (transparent) if it was not.
    std::uint32_t* row(unsigned y) {
        std::uint32_t*& row = rows_[y - area_.y0];
        if (!row) {
            made_.push_back(std::make_unique<std::uint32_t[]>(area_.x1 - area_.x0));
            row = made_.back().get();
        }
        return row;
    }
    // The row at y of the screen; none where nothing was drawn on it.
    std::uint32_t* madeRow(unsigned y) const { return rows_[y - area_.y0]; }
    // One a row from the top, none for those not made.
    const std::uint32_t* const* rows() const { return rows_.data(); }
    std::uint64_t bytesHeld() const {
        return rows_.capacity() * sizeof(std::uint32_t*) + made_.capacity() * sizeof(made_[0]) +
               made_.size() * std::uint64_t(area_.x1 - area_.x0) * sizeof(std::uint32_t);
    }

private:
    Area area_;
    std::vector<std::uint32_t*> rows_;
    std::vector<std::unique_ptr<std::uint32_t[]>> made_;
};

// Clear codes are work without pixels. Encoders clear when the table is full, a few every other code; a frame may hold
// one for every 128 pixels of the largest picture allowed, and no more.
constexpr std::uint64_t kMostClearCodes = kMaxPixels / 128;

// The LZW data of the frame whose descriptor was just read from `source`: the descriptor's reading has just taken its
// code size, and its sub-blocks come next.
LzwRows gifFrameData(const GifImageDesc& d, const GifSource& source) {
    const unsigned minCodeSize = static_cast<unsigned char>(source.bytes[source.offset - 1]);
    return LzwRows(LzwCodes(source.bytes, source.offset), minCodeSize, unsigned(d.Width), kMostClearCodes);
}

// The columns of a frame that show on the canvas covering `canvas` of the screen: [first, end).
std::pair<int, int> shownGifColumns(const GifImageDesc& d, const Area& canvas) {
    const int first = std::clamp(int(canvas.x0) - d.Left, 0, d.Width);
    return {first, std::clamp(int(canvas.x1) - d.Left, first, d.Width)};
}

// Gives `row` the rows of a frame that are read, in the order its data holds them, while it says to go on: those up
// to the last that shows on the canvas covering `canvas` of the screen. Rows past the canvas's foot show nowhere, nor
// do any where no column shows; the data after the last row that shows is passed over undecoded.
template <class Row>
bool eachGifRowRead(const GifImageDesc& d, const Area& canvas, const Row& row) {
    const auto [first, end] = shownGifColumns(d, canvas);
    const int shownRows = first < end ? std::clamp(int(canvas.y1) - d.Top, 0, d.Height) : 0;
    if (!d.Interlace) {
        for (int y = 0; y < shownRows; ++y)
            if (!row(y)) return false;
        return true;
    }
    // Interlaced rows come in four passes; the last pass with a row that shows is read up to its last such row.
    constexpr int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    int lastPass = -1;
    for (int pass = 0; pass < 4; ++pass)
        if (kFirst[pass] < shownRows) lastPass = pass;
    for (int pass = 0; pass <= lastPass; ++pass)
        for (int y = kFirst[pass]; y < (pass == lastPass ? shownRows : d.Height); y += kStep[pass])
            if (!row(y)) return false;
    return true;
}

// Follows the codes of the rows read of the frame whose descriptor was just read from `source` as drawing it on the
// canvas covering `canvas` of the screen does, making no pixel; false, with the reason, where they break.
bool weighGifFrame(const GifFileType* gif, const GifSource& source, const Area& canvas, std::string* error) {
    LzwRows codes = gifFrameData(gif->Image, source);
    if (eachGifRowRead(gif->Image, canvas, [&](int) { return codes.next(nullptr, 0, 0); }) || codes.ended())
        return true;
    setError(error, codes.reason());
    return false;
}

// Decodes the rows read of the frame whose descriptor was just read from `source` and draws their columns within the
// canvas's part of the screen over it, leaving `source` just past the frame's data: rows and columns past the canvas
// cost nothing. Data that ends before the frame's pixels do (its end code, its last sub-block or the GIF coming first)
// draws the pixels that came, as browsers draw them, and leaves the rest of the canvas as it was. False, with the
// reason, when the data is broken or `watch` says to give up, the canvas then partly drawn.
bool drawGifFrame(const GifFileType* gif, GifSource& source, const GraphicsControlBlock& control, GifCanvas& canvas,
                  const RowWatch& watch, std::string* error) {
    const GifImageDesc& d = gif->Image;
    const int x0 = int(canvas.area().x0), y0 = int(canvas.area().y0), y1 = int(canvas.area().y1);
    // The pixel each index draws; none (zero, as every colour drawn is opaque) for the transparent index and those
    // past the colour table.
    std::array<std::uint32_t, 256> colours{};
    if (const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType& c = map->Colors[i];
            if (i != control.TransparentColor) colours[std::size_t(i)] = premultiplied(c.Red, c.Green, c.Blue, 255);
        }
    }
    const std::pair<int, int> columns = shownGifColumns(d, canvas.area());
    const int first = columns.first, end = columns.second;
    LzwRows pixels = gifFrameData(d, source);
    std::vector<std::uint8_t> line(std::size_t(end - first));
    bool stopped = false;
    const auto drawLine = [&](int y) {
        if (!watch.goOn()) return !(stopped = true);
        const int cy = d.Top + y;
        if (cy < y0 || cy >= y1) return pixels.next(nullptr, 0, 0);
        const bool whole = pixels.next(line.data(), unsigned(first), unsigned(end));
        const int came = whole ? end : std::clamp(int(pixels.reached()), first, end);
        // Made only where the row draws a pixel.
        std::uint32_t* row = nullptr;
        for (int x = first; x < came; ++x)
            if (const std::uint32_t colour = colours[line[std::size_t(x - first)]]) {
                if (!row) row = canvas.row(unsigned(cy));
                row[d.Left + x - x0] = colour;
            }
        return whole;
    };
    const bool drawn = eachGifRowRead(d, canvas.area(), drawLine);
    if (stopped || (!drawn && !pixels.ended())) {
        setError(error, stopped ? "GIF: the frame's making was stopped" : pixels.reason());
        return false;
    }
    // The next record begins past the data; where the GIF ends within it, there is none.
    pixels.skipRest();
    source.offset = pixels.offset();
    if (const auto hook = pixelsHookForTesting.get()) (*hook)(pixels.expanded());
    return true;
}

// A GIF's frames read in order, each drawn on a canvas of the part of the screen the frames cover (as `walk` found
// it; the GIF's records are walked when it is not given) and given at the size of the screen that fits `fit` (zero:
// whole): a copy of the frame before in which only the pixels that cover what changed (this frame's part, and what
// the last one's disposal cleared or restored) are made again, so that a frame's work follows its own part.
// Each frame is weighed before its pixels are read: one larger than the pixel budget is refused. One whose data holds
// more clear codes than kMostClearCodes before the last of its pixels that show fails once it reaches them (the first
// frame before the canvas is made).
// A frame's drawing gives up once `stopped` (when given) is set.
class GifFrameReader {
public:
    GifFrameReader(std::string_view bytes, Size fit, std::optional<GifFrames> walk = std::nullopt,
                   const std::atomic<bool>* stopped = nullptr)
        : source_{bytes}, fit_(fit), walk_(walk), stopped_(stopped) {}
    GifFrameReader(const GifFrameReader&) = delete;
    GifFrameReader& operator=(const GifFrameReader&) = delete;

    // Reads the screen and checks its size; false, with the reason, where it cannot.
    bool open(std::string* error) {
        gif_ = openGif(source_, error);
        if (!gif_) return false;
        const int w = gif_->SWidth, h = gif_->SHeight;
        if (!sizeAcceptable(std::uint64_t(std::max(w, 0)), std::uint64_t(std::max(h, 0)), error)) return false;
        if (!walk_) {
            // Walked apart, so that this reading starts at the first record.
            GifSource source{source_.bytes};
            const OpenGif walked = openGif(source, nullptr);
            walk_ = walked ? gifFrames(walked.get())
                           : GifFrames{.known = false, .drawn = {0, 0, unsigned(w), unsigned(h)}};
        }
        const auto [fitWidth, fitHeight] = fittedSize(unsigned(w), unsigned(h), fit_, Orientation::Up);
        shrinker_.emplace(unsigned(w), unsigned(h), fitWidth, fitHeight, walk_->drawn);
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
                if (!readGifExtension(gif_.get(), control_, &passes_)) return failed(error);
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
        // Made once the first frame's codes are followed: the canvas may be the largest thing a GIF holds, and data of
        // nothing but clear codes should cost none of it.
        if (!canvas_) {
            if (!weighGifFrame(gif_.get(), source_, walk_->drawn, error)) return nullptr;
            canvas_.emplace(walk_->drawn);
        }
        GifCanvas& canvas = *canvas_;
        // What the frame changes: no more than the canvas, which the walk found to hold every frame's part.
        const Area area = common(screenArea(d, gif_->SWidth, gif_->SHeight), canvas.area());
        const std::size_t across = area.x1 - area.x0;
        // The rows of the canvas the frame covers that were made, from the frame's first column.
        const auto madeRows = [&](const auto& each) {
            for (unsigned y = area.y0; y < area.y1; ++y) {
                std::uint32_t* row = canvas.madeRow(y);
                each(row ? row + (area.x0 - canvas.area().x0) : nullptr);
            }
        };
        restored_.clear();
        if (frame_.DisposalMode == DISPOSE_PREVIOUS) {
            // Grown to what it must hold and no more: what is held is counted.
            restored_.reserve(area.pixels());
            madeRows([&](const std::uint32_t* row) {
                if (row) restored_.insert(restored_.end(), row, row + across);
                else restored_.resize(restored_.size() + across, 0);
            });
        }
        if (!drawGifFrame(gif_.get(), source_, frame_, canvas, RowWatch(stopped_), error)) return nullptr;
        const AreaShrinker& shrinker = *shrinker_;
        std::vector<std::uint32_t> shown = last_ ? last_->pixels()
                                                 : std::vector<std::uint32_t>(shownBytes() / 4, 0);
        shrinker.remake(canvas.rows(), shown.data(), disposed_);
        shrinker.remake(canvas.rows(), shown.data(), area);
        last_ = Image::fromPixels(int(shrinker.width()), int(shrinker.height()), std::move(shown), scale);
        // Browsers show very short delays as 0.1 s; so do we.
        duration_ = frame_.DelayTime <= 1 ? 0.1 : frame_.DelayTime / 100.0;
        disposed_ = {};
        // A row not made holds nothing to clear; nor, not made before the frame either, anything to restore.
        if (frame_.DisposalMode == DISPOSE_BACKGROUND) {
            madeRows([&](std::uint32_t* row) {
                if (row) std::fill(row, row + across, 0);
            });
            disposed_ = area;
        } else if (frame_.DisposalMode == DISPOSE_PREVIOUS) {
            const std::uint32_t* saved = restored_.data();
            madeRows([&](std::uint32_t* row) {
                if (row) std::copy(saved, saved + across, row);
                saved += across;
            });
            disposed_ = area;
        }
        return last_;
    }

    // How many passes the animation plays (zero: for ever), from what has been read.
    std::uint32_t passes() const { return passes_.count(); }
    // Once open: what the walk of the GIF's records found, and whether a pass's frames as given are known to be few
    // and small enough to keep.
    const GifFrames& walk() const { return *walk_; }
    bool passFits() const {
        return walk_->known && walk_->count * (shownBytes() + kKeptGifFrameOverhead) <= kMostKeptGifBytes;
    }
    // Of the frame drawn last: its place among the frames (0 the first) and the seconds it shows.
    std::size_t index() const { return found_ - 1; }
    double duration() const { return duration_; }
    // What reading holds besides the frames given: the canvas, the part of it a frame to be undone covered, and the
    // frame being made.
    std::uint64_t bytesHeld() const {
        return (canvas_ ? canvas_->bytesHeld() : 0) + restored_.capacity() * sizeof(std::uint32_t) + shownBytes();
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
    std::optional<GifFrames> walk_;
    const std::atomic<bool>* stopped_;
    OpenGif gif_{nullptr, nullptr};
    std::optional<AreaShrinker> shrinker_;
    std::optional<GifCanvas> canvas_;  // made once the first frame's codes are followed
    std::vector<std::uint32_t> restored_;  // what the frame being drawn covers, while it is to be undone
    Area disposed_;                        // what the last frame's disposal changed on the canvas
    FrameControl control_;
    Passes passes_;
    GraphicsControlBlock frame_{};
    Image::Ptr last_;
    std::size_t found_ = 0;
    double duration_ = 0;
};

// An animation's frames played from its kept bytes: the frames after the first in order, then, while passes are
// left, the first again. Where a pass's frames are few and small enough (kMostKeptGifBytes), the first pass keeps
// them as they are made and the later ones are played from them, without reading: what reading held goes once the
// first pass is over. Small animations cost little to hold and much to make again and again.
class GifPlaying final : public AnimationFrames {
public:
    GifPlaying(std::shared_ptr<const std::string> bytes, Size fit, const GifFrames& walk, double scale,
               std::uint64_t estimate)
        : bytes_(std::move(bytes)), fit_(fit), walk_(walk), scale_(scale), estimate_(estimate), estimated_(estimate) {}

    Image::Ptr next() override {
        if (stopped_) return nullptr;
        // At the start the first frame shows already, and is drawn only for the second to be drawn over it.
        Image::Ptr frame = replaying_ ? replay(index_ + 1) : reader_ ? read() : readFirst() ? read() : nullptr;
        // Past the last frame, or at one that cannot be shown, after another than the first: the pass is over, and
        // the next begins with the first frame, while passes are left. Back at the first without having shown
        // another, the first stays, a still.
        if (!frame && index_ != 0 && !stopped_) {
            if (reader_) passes_ = reader_->passes();
            if (keeps_ && !replaying_) {
                replaying_ = true;
                reader_.reset();
            }
            if (passes_ == 0 || ++played_ < passes_) frame = replaying_ ? replay(0) : readFirst();
        }
        if (!frame) end();
        held_ = (reader_ ? reader_->bytesHeld() : 0) + keptBytes_;
        estimated_ = stopped_ ? 0 : replaying_ ? keptBytes_ : estimate_;
        return frame;
    }
    std::size_t index() const override { return index_; }
    double duration() const override { return duration_; }
    std::uint64_t bytesHeld() const override { return held_; }
    std::uint64_t bytesEstimated() const override { return estimated_; }
    bool keepsFramesGiven() const override { return keeps_; }
    void stop() override { stopped_ = true; }

private:
    struct Kept {
        Image::Ptr frame;
        double duration;
    };

    // Opens the GIF anew and draws its first frame.
    Image::Ptr readFirst() {
        reader_.reset();
        reader_ = std::make_unique<GifFrameReader>(*bytes_, fit_, walk_, &stopped_);
        if (!reader_->open(nullptr)) return nullptr;
        if (played_ == 0) keeps_ = reader_->passFits();
        return read();
    }
    // Nothing more is made, and what making frames held goes.
    void end() {
        stopped_ = true;
        keeps_ = false;
        reader_.reset();
        kept_.clear();
        keptBytes_ = 0;
    }
    Image::Ptr read() {
        Image::Ptr frame = reader_->findFrame(nullptr) ? reader_->drawFrame(scale_, nullptr) : nullptr;
        if (!frame) return nullptr;
        index_ = reader_->index();
        duration_ = reader_->duration();
        if (keeps_) {
            kept_.push_back({frame, duration_});
            keptBytes_ += frame->pixelBytes() + kKeptGifFrameOverhead;
        }
        return frame;
    }
    // The kept frame at `index`; nothing past the pass's end.
    Image::Ptr replay(std::size_t index) {
        if (index >= kept_.size()) return nullptr;
        index_ = index;
        duration_ = kept_[index].duration;
        return kept_[index].frame;
    }

    std::shared_ptr<const std::string> bytes_;
    Size fit_;
    GifFrames walk_;
    double scale_;
    std::uint64_t estimate_;  // while it reads frames
    std::unique_ptr<GifFrameReader> reader_;
    std::vector<Kept> kept_;  // the first pass's frames, while it keeps them
    std::uint64_t keptBytes_ = 0;
    bool replaying_ = false;    // the first pass was kept whole, and the later ones are played from it
    std::uint32_t passes_ = 1;  // as the first pass's reading found, once it is over
    std::uint32_t played_ = 0;  // passes over
    std::size_t index_ = 0;
    double duration_ = 0;
    std::atomic<std::uint64_t> held_ = 0;
    std::atomic<std::uint64_t> estimated_;
    std::atomic<bool> keeps_ = false;
    std::atomic<bool> stopped_ = false;
};

// An animated GIF: its bytes, kept, how its first frame was decoded and what the walk of its records found.
class GifAnimation final : public Animation {
public:
    GifAnimation(std::shared_ptr<const std::string> bytes, Size fit, const GifFrames& walk, double scale,
                 double firstDuration, std::uint64_t frameBytes)
        : bytes_(std::move(bytes)),
          fit_(fit),
          walk_(walk),
          scale_(scale),
          firstDuration_(firstDuration),
          playingBytes_(gifFramesBytes(walk, frameBytes)) {}

    double firstDuration() const override { return firstDuration_; }
    std::size_t keptBytes() const override { return bytes_->size(); }
    std::unique_ptr<AnimationFrames> play() const override {
        return std::make_unique<GifPlaying>(bytes_, fit_, walk_, scale_, playingBytes_);
    }

private:
    std::shared_ptr<const std::string> bytes_;
    Size fit_;
    GifFrames walk_;
    double scale_;
    double firstDuration_;
    std::uint64_t playingBytes_;  // what a playing holds at most while it reads frames
};

}  // namespace

Image::Ptr decodeGif(std::string_view bytes, std::shared_ptr<const std::string> shared, double scale,
                     std::string* error, Size fit) {
    GifFrameReader reader(bytes, fit);
    if (!reader.open(error) || !reader.findFrame(error)) return nullptr;
    const Image::Ptr first = reader.drawFrame(scale, error);
    const double firstDuration = reader.duration();
    // Animated only once a second frame is made: where none can be, the first is a still.
    if (!first || !reader.findFrame(nullptr) || !reader.drawFrame(scale, nullptr)) return first;
    if (!shared) shared = std::make_shared<const std::string>(bytes);
    const std::uint64_t frameBytes = std::uint64_t(first->pixelWidth()) * std::uint64_t(first->pixelHeight()) * 4;
    auto animation =
        std::make_shared<GifAnimation>(std::move(shared), fit, reader.walk(), scale, firstDuration, frameBytes);
    return Image::animated(first, std::move(animation));
}

void setGifRowHookForTesting(std::function<void()> hook) { rowHookForTesting.set(std::move(hook)); }

void setGifPixelsHookForTesting(std::function<void(std::uint64_t)> hook) { pixelsHookForTesting.set(std::move(hook)); }

std::optional<PictureHeader> readGifHeader(std::string_view bytes, std::string* error) {
    GifSource source{bytes};
    const OpenGif gif = openGif(source, error);
    if (!gif) return std::nullopt;
    const auto w = std::uint64_t(std::max(gif->SWidth, 0)), h = std::uint64_t(std::max(gif->SHeight, 0));
    std::string reason;
    const bool acceptable = sizeAcceptable(w, h, &reason);
    const auto refused = [&] {
        setError(error, std::move(reason));
        return std::nullopt;
    };
    if (!acceptable && !pastPixelLimit(w, h, reason)) return refused();
    const GifFrames frames = gifFrames(gif.get());
    // A screen past the pixel limit is a sound picture's when its frames reach the trailer (or are too many to walk).
    if (!acceptable) {
        if (frames.known && !(frames.ended && frames.count > 0)) return refused();
        return PictureHeader{{double(w), double(h)}, 0, true};
    }
    return PictureHeader{{double(w), double(h)}, gifFramesBytes(frames, w * h * 4)};
}

}  // namespace gfx::codec
