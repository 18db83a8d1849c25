#include "ui/web/PageTransfer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace ui {

namespace {

// Numbers go as eight bytes, lowest first; texts as their length, then their bytes; lists as their length, then
// their items.
class Writer {
public:
    void number(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) out_ += static_cast<char>(value >> shift);
    }
    void text(std::string_view value) {
        number(value.size());
        out_ += value;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads what a Writer wrote, within a budget of the memory it makes and texts of at most `mostText` bytes; once
// anything is missing, out of its range or past the budget, or the reading is stopped, every read after gives nothing.
class Reader {
public:
    Reader(std::string_view in, std::size_t budget, std::size_t mostText, std::function<bool()> stopped)
        : in_(in), left_(budget), mostText_(mostText), stopped_(std::move(stopped)) {}

    std::uint64_t number() {
        if (in_.size() < 8 || isStopped()) return fail();
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(in_[static_cast<std::size_t>(i)]);
        in_.remove_prefix(8);
        return value;
    }
    // A number below `end`.
    std::uint64_t below(std::uint64_t end) {
        const std::uint64_t value = number();
        return value < end ? value : fail();
    }
    std::string text() {
        const std::uint64_t size = number();
        if (size > in_.size() || size > mostText_ || !spend(size + 1)) return fail(), std::string();
        std::string value(in_.substr(0, size));
        in_.remove_prefix(size);
        return value;
    }
    // The length of a list whose items each take at least `itemBytes` of what is left to read and `itemMemory` of
    // memory, taken from the budget before the list is made.
    std::size_t count(std::size_t itemBytes, std::size_t itemMemory) {
        const std::uint64_t value = number();
        return value <= in_.size() / itemBytes && spend(value * itemMemory) ? value : fail();
    }
    bool whole() const { return ok_ && in_.empty(); }
    std::size_t spent(std::size_t budget) const { return budget - left_; }

private:
    std::uint64_t fail() {
        ok_ = false;
        in_ = {};
        return 0;
    }
    bool spend(std::uint64_t memory) {
        if (memory > left_) return false;
        left_ -= memory;
        return true;
    }
    // Asked now and then, as asking may cost more than a read does.
    bool isStopped() {
        constexpr unsigned kAskEvery = 4096;
        return stopped_ && reads_++ % kAskEvery == 0 && stopped_();
    }

    std::string_view in_;
    std::size_t left_;
    std::size_t mostText_;
    std::function<bool()> stopped_;
    unsigned reads_ = 0;
    bool ok_ = true;
};

// What each item of a page's lists takes at the least in a frame: its texts' lengths and its numbers.
constexpr std::size_t kNumberBytes = 8;
constexpr std::size_t kLinkBytes = 2 * kNumberBytes;
constexpr std::size_t kPictureBytes = 2 * kNumberBytes;
constexpr std::size_t kFormBytes = 5 * kNumberBytes;
constexpr std::size_t kFieldBytes = 4 * kNumberBytes;
constexpr std::size_t kBlockBytes = 4 * kNumberBytes;

void writeEncoding(Writer& out, const PageEncoding& encoding) { out.text(encoding.name()); }

std::optional<PageEncoding> readEncoding(Reader& in) { return PageEncoding::forLabel(in.text()); }

}  // namespace

DownloadedPage PageTransfer::Request::read() const {
    if (kind == Kind::Text) return {HtmlDocument::parse(PageEncoding::utf8().decode(bytes, cap)), PageEncoding::utf8()};
    return DownloadedPage::read(charset, bytes, cap);
}

std::string PageTransfer::write(const Request& request) {
    Writer out;
    out.number(static_cast<std::uint8_t>(request.kind));
    out.text(request.charset);
    out.text(request.bytes);
    out.number(request.cap);
    return out.take();
}

std::optional<PageTransfer::Request> PageTransfer::readRequest(std::string_view frame) {
    Reader in(frame, memoryBudget(frame.size()), frame.size(), {});
    Request request;
    const auto kind = static_cast<Request::Kind>(in.number());
    request.charset = in.text();
    request.bytes = in.text();
    request.cap = in.number();
    if (!in.whole() || (kind != Request::Kind::Downloaded && kind != Request::Kind::Text)) return std::nullopt;
    request.kind = kind;
    return request;
}

std::string PageTransfer::write(const DownloadedPage& page) {
    const HtmlDocument& doc = page.document;
    Writer out;
    writeEncoding(out, page.encoding);
    out.text(doc.source_);
    out.number(doc.htmlStart_);
    out.number(doc.htmlEnd_);
    out.text(doc.title_);
    out.number(doc.declaredEncoding_.has_value());
    if (doc.declaredEncoding_) writeEncoding(out, *doc.declaredEncoding_);
    out.text(doc.text_);
    out.number(doc.links_.size());
    for (const auto& link : doc.links_) {
        out.text(link.href);
        out.text(link.text);
    }
    out.number(doc.pictures_.size());
    for (const auto& picture : doc.pictures_) {
        out.text(picture.src);
        out.text(picture.alt);
    }
    out.number(doc.forms_.size());
    for (const auto& form : doc.forms_) {
        for (const auto* value : {&form.action, &form.method, &form.id, &form.acceptCharset}) out.text(*value);
        out.number(form.fields.size());
        for (const auto& field : form.fields) {
            for (const auto* value : {&field.name, &field.type, &field.value}) out.text(*value);
            out.number(field.checked);
        }
    }
    out.number(doc.blocks_.size());
    for (const auto& block : doc.blocks_) {
        out.number(static_cast<std::uint64_t>(block.kind));
        out.text(block.text);
        out.number(block.index);
        out.number(block.form);
    }
    return out.take();
}

std::size_t PageTransfer::mostTextBytes(const Request& request) {
    // The most text a byte of the page makes, and room for the page's own fields (its encoding's name), which an
    // empty page has too.
    constexpr std::size_t kPageFields = 64;
    return PageEncoding::kMostTextPerByte * std::min(request.bytes.size(), request.cap) + kPageFields;
}

std::size_t PageTransfer::mostPageBytes(const Request& request) {
    // The densest page a frame holds a byte of a page in: its text, in a link or a button, four times (the source, the
    // page's text, the item's and its block's), at the most text a byte makes; a text block between pictures, each
    // byte of "€<img>" in windows-1252 as 16. Twice that, for room, and the page's own fields.
    constexpr std::size_t kPerByte = 32;
    constexpr std::size_t kPage = 512;
    return kPerByte * std::min(request.bytes.size(), request.cap) + kPage;
}

std::size_t PageTransfer::memoryBudget(std::size_t frameBytes) {
    // The most an item of a list makes for each byte it takes in a frame (a link of two empty texts, 16 bytes, in
    // its 64 and its texts' ends), rounded up, and room for the page's own fields.
    constexpr std::size_t kPerByte = 5;
    constexpr std::size_t kPage = 4096;
    return kPerByte * frameBytes + kPage;
}

std::optional<DownloadedPage> PageTransfer::readPage(std::string_view frame, const Request& asked,
                                                     const std::function<bool()>& stopped, std::size_t* made) {
    if (made) *made = 0;
    if (frame.size() > mostPageBytes(asked)) return std::nullopt;
    const std::size_t budget = memoryBudget(frame.size());
    Reader in(frame, budget, mostTextBytes(asked), stopped);
    auto page = [&]() -> std::optional<DownloadedPage> {
        const auto encoding = readEncoding(in);
        if (!encoding) return std::nullopt;
        DownloadedPage page{HtmlDocument(), *encoding};
        HtmlDocument& doc = page.document;
        doc.source_ = in.text();
        doc.htmlStart_ = in.number();
        doc.htmlEnd_ = in.number();
        doc.title_ = in.text();
        if (in.below(2)) {
            doc.declaredEncoding_ = readEncoding(in);
            if (!doc.declaredEncoding_) return std::nullopt;
        }
        doc.text_ = in.text();
        doc.links_.resize(in.count(kLinkBytes, sizeof(HtmlDocument::Link)));
        for (auto& link : doc.links_) {
            link.href = in.text();
            link.text = in.text();
        }
        doc.pictures_.resize(in.count(kPictureBytes, sizeof(HtmlDocument::Picture)));
        for (auto& picture : doc.pictures_) {
            picture.src = in.text();
            picture.alt = in.text();
        }
        doc.forms_.resize(in.count(kFormBytes, sizeof(HtmlDocument::Form)));
        for (auto& form : doc.forms_) {
            for (auto* value : {&form.action, &form.method, &form.id, &form.acceptCharset}) *value = in.text();
            form.fields.resize(in.count(kFieldBytes, sizeof(HtmlDocument::Field)));
            for (auto& field : form.fields) {
                for (auto* value : {&field.name, &field.type, &field.value}) *value = in.text();
                field.checked = in.below(2) != 0;
            }
        }
        using Kind = HtmlDocument::Block::Kind;
        doc.blocks_.resize(in.count(kBlockBytes, sizeof(HtmlDocument::Block)));
        for (auto& block : doc.blocks_) {
            block.kind = static_cast<Kind>(in.below(static_cast<std::uint64_t>(Kind::Button) + 1));
            block.text = in.text();
            block.index = in.number();
            block.form = in.number();
            // What a block points into must be there.
            const bool inForm = block.kind == Kind::Field || block.kind == Kind::Button;
            const std::size_t into = block.kind == Kind::Link      ? doc.links_.size()
                                     : block.kind == Kind::Picture ? doc.pictures_.size()
                                     : !inForm                     ? std::numeric_limits<std::size_t>::max()
                                     : block.form < doc.forms_.size() ? doc.forms_[block.form].fields.size()
                                                                      : 0;
            if (block.index >= into) return std::nullopt;
        }
        if (!in.whole()) return std::nullopt;
        return page;
    }();
    if (made) *made = in.spent(budget);
    return page;
}

}  // namespace ui
