#include "ui/WebView.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "graphics/Context.h"
#include "services/DataCache.h"
#include "services/DownloadLimits.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kGap = 6;
constexpr double kFieldHeight = 31;
constexpr double kButtonHeight = 37;
constexpr double kPictureBox = 60;  // side of a picture that has not loaded
constexpr double kUnderline = 4;    // below a link's text
constexpr double kTall = 1e6;       // a box that any text fits the height of
// A longer text is shown as parts of about this many bytes, each measured and drawn on its own, so that a block many
// screens tall costs what its part on screen costs.
constexpr std::size_t kPartBytes = 512;
constexpr std::size_t kPicturesAskedInAStep = 64;
constexpr double kMostPicturePixels = 2 << 20;

gfx::Font textFont() { return gfx::Font::systemFontOfSize(15); }
gfx::Font headingFont() { return gfx::Font::boldSystemFontOfSize(20); }
gfx::Color linkColor() { return gfx::Color::rgb(0, 0, 0.8); }

// A link drawn as underlined text; it follows the link of the block it shows.
class LinkButton : public Button {
public:
    std::size_t link = 0;

    LinkButton() {
        setTitleColor(linkColor());
        setTitleColor(gfx::Color::rgb(0.5, 0, 0.5), ControlStateHighlighted);
        contentHorizontalAlignment = ContentHorizontalAlignment::Left;
        titleLabel().setNumberOfLines(0);
        titleLabel().setLineBreakMode(gfx::LineBreakMode::WordWrap);
        titleLabel().setFont(textFont());
    }
    void draw(gfx::Context& context, const gfx::Rect& rect) override {
        Button::draw(context, rect);
        const gfx::Rect text = titleLabel().frame();
        context.setStrokeColor(titleColorForState(state()));
        context.setLineWidth(1);
        context.strokeLineSegments({{text.origin.x, text.maxY() - 0.5}, {text.maxX(), text.maxY() - 0.5}});
    }
};

// "file:///a/b%20c.gif" → "/a/b c.gif"; nothing for other addresses.
std::optional<std::string> filePath(const std::string& url) {
    if (ns::urlScheme(url) != "file") return std::nullopt;
    std::string rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        if (slash == std::string::npos) return std::nullopt;
        rest = rest.substr(slash);
    }
    return ns::percentDecode(rest.substr(0, rest.find_first_of("?#")));
}

std::string_view linkTitle(const HtmlDocument& document, const HtmlDocument::Block& block) {
    if (!block.text.empty() || block.index >= document.links().size()) return block.text;
    return document.links()[block.index].href;
}

// Where the part of `text` that begins at `begin` ends: the text's end if near, else where a line may break — at a
// space (which the break takes the place of), before a wide character such as a Chinese one — or, in a text with
// neither, at a character's edge.
std::size_t partEnd(std::string_view text, std::size_t begin) {
    const std::size_t limit = begin + kPartBytes, least = begin + kPartBytes / 2;
    if (text.size() <= limit) return text.size();
    // Only the bytes the part may end at are searched, so that a long text without a space is split in one pass.
    if (const auto space = text.substr(least + 1, limit - least).rfind(' '); space != std::string_view::npos)
        return least + 1 + space;
    for (std::size_t at = limit; at > least; --at)
        if (static_cast<unsigned char>(text[at]) >= 0xE0) return at;
    std::size_t at = limit;
    while (at > begin + 1 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

// Hears the page, the fields and the picture downloads for the view. It lives as long as the view and is the
// only thing the page and the downloads hold (weakly), so nothing reaches a view that is gone.
class WebView::Bridge : public WebPageDelegate, public TextFieldDelegate, public kit::DataCacheDelegate {
public:
    explicit Bridge(WebView& view) : view_(view) {}

    bool webPage_shouldStartLoadWithRequest(const ns::UrlRequest& request, WebNavigationType type) override {
        auto delegate = view_.delegate();
        return !delegate || delegate->webView_shouldStartLoadWithRequest_navigationType(view_, request, type);
    }
    void webPageDidStartLoad() override {
        if (auto delegate = view_.delegate()) delegate->webViewDidStartLoad(view_);
    }
    void webPageDidFinishLoad() override {
        view_.rebuild();
        if (auto delegate = view_.delegate()) delegate->webViewDidFinishLoad(view_);
    }
    void webPage_didFailLoadWithError(const std::string& error) override {
        if (auto delegate = view_.delegate()) delegate->webView_didFailLoadWithError(view_, error);
    }

    // Return in a field submits its form, as in a browser.
    bool textFieldShouldReturn(TextField& field) override {
        field.resignFirstResponder();
        if (const auto row = view_.fieldRowOf(field)) view_.submit(view_.blockOf(*row).form, {});
        return true;
    }

    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data, bool) override {
        view_.pictureLoaded(url, data);
    }
    void dataDownloadDidFail(const std::string& url) override { view_.pictureFailed(url); }

private:
    WebView& view_;
};

// The scroll view of the page: each layout, as it scrolls or changes size, shows the rows then in range.
class WebView::Content : public ScrollView {
public:
    Content(const gfx::Rect& frame, WebView& owner) : ScrollView(frame), owner_(&owner) {}
    void layoutSubviews() override {
        ScrollView::layoutSubviews();
        if (owner_) owner_->tile();
    }
    void forgetOwner() { owner_ = nullptr; }

private:
    WebView* owner_;
};

// The height of each row of the page and where it begins. Heights are kept per row (4 bytes) and summed per run
// of rows, so that one height changes, and the row at a point is found, without going over the whole page.
class WebView::Column {
public:
    // Each row is followed by a gap but for those `joined` to the next (the parts of one block); the page has a
    // margin above and below.
    explicit Column(std::vector<bool> joined)
        : heights_(joined.size(), 0),
          measured_(joined.size(), false),
          joined_(std::move(joined)),
          runs_((size() + kRun - 1) / kRun, 0) {
        for (std::size_t row = 0; row < size(); ++row) runs_[row / kRun] += gap(row);
    }

    std::size_t size() const { return heights_.size(); }
    bool isMeasured(std::size_t row) const { return measured_[row]; }
    double height(std::size_t row) const { return heights_[row]; }
    void set(std::size_t row, double height, bool measured) {
        const auto stored = static_cast<float>(height);
        runs_[row / kRun] += static_cast<double>(stored) - static_cast<double>(heights_[row]);
        heights_[row] = stored;
        measured_[row] = measured;
        runTopsValid_ = false;
    }
    double top(std::size_t row) const {
        const std::size_t run = row / kRun;
        double y = runTop(run);
        for (std::size_t i = run * kRun; i < row; ++i) y += heights_[i] + gap(i);
        return y;
    }
    double total() const { return size() == 0 ? 2 * kMargin : runTop(runs_.size()) - gap(size() - 1) + kMargin; }
    // The last row beginning at or above `y` (the first one for a point above them all).
    std::size_t indexAt(double y) const {
        if (size() == 0) return 0;
        validate();
        const auto after = std::upper_bound(runTops_.begin(), runTops_.end() - 1, y);
        const std::size_t run = after == runTops_.begin() ? 0 : static_cast<std::size_t>(after - runTops_.begin()) - 1;
        std::size_t row = run * kRun;
        double next = runTops_[run] + heights_[row] + gap(row);
        while (row + 1 < std::min(size(), (run + 1) * kRun) && next <= y) {
            ++row;
            next += heights_[row] + gap(row);
        }
        return row;
    }

private:
    static constexpr std::size_t kRun = 64;
    std::vector<float> heights_;
    std::vector<bool> measured_;
    std::vector<bool> joined_;
    std::vector<double> runs_;  // the heights of each run, gaps included
    mutable std::vector<double> runTops_;
    mutable bool runTopsValid_ = false;

    void validate() const {
        if (runTopsValid_) return;
        runTops_.resize(runs_.size() + 1);
        double y = kMargin;
        for (std::size_t run = 0; run < runs_.size(); ++run) {
            runTops_[run] = y;
            y += runs_[run];
        }
        runTops_.back() = y;
        runTopsValid_ = true;
    }
    double runTop(std::size_t run) const {
        validate();
        return runTops_[run];
    }
    double gap(std::size_t row) const { return joined_[row] ? 0 : kGap; }
};

// The height of a text in a font without laying it out: its characters at the font's typical advance (a Latin one,
// or a square one for Chinese and other wide scripts), over the lines of the width they fill. Close enough for text
// out of sight; a row is measured as it comes near the screen.
class WebView::Estimates {
public:
    Estimates() : text_(textFont()), heading_(headingFont()) {}

    double text(std::string_view text, double width) const { return text_.height(text, width); }
    double heading(std::string_view text, double width) const { return heading_.height(text, width); }

private:
    class Face {
    public:
        explicit Face(const gfx::Font& font) {
            static constexpr std::string_view kLatin = "The quick brown fox jumps over the lazy dog, 1234567890.";
            latin_ = gfx::measureText(kLatin, font).width / static_cast<double>(kLatin.size());
            wide_ = gfx::measureText("中文", font).width / 2;
            oneLine_ = gfx::measureText("Ag", font, {kTall, kTall}, gfx::LineBreakMode::WordWrap).height;
            nextLine_ = gfx::measureText("Ag\nAg", font, {kTall, kTall}, gfx::LineBreakMode::WordWrap).height - oneLine_;
        }
        double height(std::string_view text, double width) const {
            if (text.empty()) return 0;
            double lines = 0, advance = 0;
            auto endLine = [&] {
                lines += std::max(1.0, std::ceil(advance / std::max(width, 1.0)));
                advance = 0;
            };
            for (const unsigned char c : text) {
                if (c == '\n') {
                    endLine();
                } else if (c < 0x80 || (c >= 0xC0 && c < 0xE0)) {
                    advance += latin_;
                } else if (c >= 0xE0) {
                    advance += wide_;
                }
            }
            endLine();
            return oneLine_ + (lines - 1) * nextLine_;
        }

    private:
        double latin_ = 0, wide_ = 0, oneLine_ = 0, nextLine_ = 0;
    };
    Face text_, heading_;
};

WebView::WebView() { setUp(); }

WebView::WebView(const gfx::Rect& frame) : View(frame) { setUp(); }

WebView::~WebView() {
    scroll_->forgetOwner();
    page_->stopLoading();
    kit::DataCache::shared().cancelForDelegate(bridge_.get());
}

void WebView::setUp() {
    setBackgroundColor(gfx::Color::white());
    page_ = WebPage::create();
    bridge_ = std::make_shared<Bridge>(*this);
    page_->setDelegate(bridge_);
    scroll_ = std::make_shared<Content>(bounds(), *this);
    scroll_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    scroll_->alwaysBounceVertical = true;
    scroll_->setBackgroundColor(gfx::Color::white());
    addSubview(scroll_);
    column_ = std::make_unique<Column>(std::vector<bool>{});
    memoryWarning_ = ns::NotificationCenter::defaultCenter().addObserver(
        kApplicationDidReceiveMemoryWarningNotification, [this](const ns::Notification&) { letPicturesGo(); });
}

ScrollView& WebView::scrollView() { return *scroll_; }

void WebView::loadRequest(ns::UrlRequest request) { page_->loadRequest(std::move(request)); }

ns::UrlRequest WebView::request() const {
    ns::UrlRequest r;
    r.url = page_->url();
    return r;
}

void WebView::rebuild() {
    kit::DataCache::shared().cancelForDelegate(bridge_.get());
    // The views were made for the blocks of the page before, which is gone: they go with it.
    for (const auto& [row, view] : shown_) {
        if (view->isFirstResponder()) view->resignFirstResponder();
        view->removeFromSuperview();
    }
    shown_.clear();
    makeRows();
    width_ = -1;
    pictures_.clear();
    pictureByUrl_.clear();
    pictureOfRow_.clear();
    asking_ = nextToAsk_ = 0;
    askLater_ = false;
    pictureGeneration_ = std::make_shared<bool>(true);
    // By the address as written; it is resolved as the picture is asked for, a few at a time.
    std::unordered_map<std::string_view, std::size_t> bySource;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (blockOf(i).kind != HtmlDocument::Block::Kind::Picture) continue;
        const auto source = pictureSource(i);
        if (!source) continue;
        const auto [found, added] = bySource.try_emplace(*source, pictures_.size());
        if (added) pictures_.emplace_back();
        pictures_[found->second].rows.push_back(i);
        pictureOfRow_.emplace(i, found->second);
    }
    scroll_->setContentOffset({0, 0});
    scroll_->setNeedsLayout();
    // Pictures already in the caches arrive inside the request; their rows are known by then.
    askPictures();
}

void WebView::makeRows() {
    using Kind = HtmlDocument::Block::Kind;
    const auto& blocks = page_->document().blocks();
    rows_.clear();
    std::vector<bool> joined;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto block = static_cast<std::uint32_t>(i);
        const auto kind = blocks[i].kind;
        if (kind != Kind::Text && kind != Kind::Heading && kind != Kind::Link) {
            rows_.push_back({block, 0, 0});
            joined.push_back(false);
            continue;
        }
        const std::string_view text = kind == Kind::Link ? linkTitle(page_->document(), blocks[i]) : blocks[i].text;
        std::size_t begin = 0;
        do {
            const std::size_t end = partEnd(text, begin);
            const std::size_t next = end < text.size() && text[end] == ' ' ? end + 1 : end;
            rows_.push_back({block, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
            joined.push_back(next < text.size());
            begin = next;
        } while (begin < text.size());
    }
    rows_.shrink_to_fit();
    column_ = std::make_unique<Column>(std::move(joined));
}

const HtmlDocument::Block& WebView::blockOf(std::size_t row) const {
    return page_->document().blocks()[rows_[row].block];
}

std::string_view WebView::textOf(std::size_t row) const {
    const auto& b = blockOf(row);
    const std::string_view text = b.kind == HtmlDocument::Block::Kind::Link ? linkTitle(page_->document(), b) : b.text;
    return text.substr(rows_[row].begin, rows_[row].end - rows_[row].begin);
}

std::optional<std::string_view> WebView::pictureSource(std::size_t row) const {
    const auto& pictures = page_->document().pictures();
    const auto index = blockOf(row).index;
    if (index >= pictures.size()) return std::nullopt;
    return pictures[index].src;
}

double WebView::contentWidth() const { return std::max(0.0, width_ - 2 * kMargin); }

WebView::Piece WebView::pieceOf(std::size_t row) const {
    using Kind = HtmlDocument::Block::Kind;
    const auto& b = blockOf(row);
    switch (b.kind) {
        case Kind::Text:
        case Kind::Heading: return Piece::Text;
        case Kind::Link: return Piece::Link;
        case Kind::Picture: return Piece::Picture;
        case Kind::Field:
        case Kind::Button: break;
    }
    // A field the page does not have shows as nothing.
    const auto* field = fieldAt(row);
    if (!field) return Piece::Text;
    const auto& type = field->type;
    if (type == "submit" || type == "button") return Piece::Push;
    if (type == "checkbox" || type == "radio") return Piece::Box;
    return Piece::Input;
}

HtmlDocument::Field* WebView::fieldAt(std::size_t row) const {
    using Kind = HtmlDocument::Block::Kind;
    const auto& b = blockOf(row);
    auto& forms = page_->document().forms();
    if ((b.kind != Kind::Field && b.kind != Kind::Button) || b.form >= forms.size() ||
        b.index >= forms[b.form].fields.size())
        return nullptr;
    return &forms[b.form].fields[b.index];
}

std::optional<std::size_t> WebView::fieldRowOf(const View& view) const {
    for (const auto& [row, shown] : shown_)
        if (shown.get() == &view) return fieldAt(row) ? std::optional(row) : std::nullopt;
    return std::nullopt;
}

gfx::Size WebView::pictureSize(std::size_t row) const {
    const auto found = pictureOfRow_.find(row);
    const gfx::Size natural = found == pictureOfRow_.end() ? gfx::Size{} : pictures_[found->second].size;
    if (natural.width <= 0) return {kPictureBox, kPictureBox};
    const double scale = std::min(1.0, contentWidth() / natural.width);
    return {natural.width * scale, natural.height * scale};
}

double WebView::pictureHeight(std::size_t row) const { return pictureSize(row).height; }

double WebView::measure(std::size_t row) const {
    using Kind = HtmlDocument::Block::Kind;
    const gfx::Size box{contentWidth(), kTall};
    switch (pieceOf(row)) {
        case Piece::Text:
            if (textOf(row).empty()) return 0;
            return gfx::measureText(textOf(row), blockOf(row).kind == Kind::Heading ? headingFont() : textFont(), box,
                                    gfx::LineBreakMode::WordWrap)
                .height;
        case Piece::Link:
            return std::ceil(gfx::measureText(textOf(row), textFont(), box, gfx::LineBreakMode::WordWrap).height) +
                   kUnderline;
        case Piece::Picture: return pictureHeight(row);
        case Piece::Input: return kFieldHeight;
        case Piece::Push:
        case Piece::Box: return kButtonHeight;
    }
    return 0;
}

void WebView::estimateAll() {
    using Kind = HtmlDocument::Block::Kind;
    if (!estimates_) estimates_ = std::make_unique<Estimates>();
    const double width = contentWidth();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        switch (blockOf(i).kind) {
            case Kind::Text: column_->set(i, estimates_->text(textOf(i), width), false); break;
            case Kind::Heading: column_->set(i, estimates_->heading(textOf(i), width), false); break;
            case Kind::Link: column_->set(i, estimates_->text(textOf(i), width) + kUnderline, false); break;
            default: column_->set(i, measure(i), true); break;
        }
    }
}

std::pair<std::size_t, std::size_t> WebView::range() const {
    const double y = scroll_->contentOffset().y, height = scroll_->bounds().height();
    return {column_->indexAt(y - height), column_->indexAt(y + 2 * height)};
}

WebView::Anchor WebView::anchor() const {
    const double y = scroll_->contentOffset().y, max = scroll_->maximumOffset().y;
    if (max > scroll_->minimumOffset().y && y >= max) return {0, y - max, std::nullopt, true};
    std::size_t row = column_->indexAt(y);
    const double within = y - column_->top(row), height = column_->size() == 0 ? 0 : column_->height(row);
    const bool picture = column_->size() > 0 && pieceOf(row) == Piece::Picture;
    if (within >= 0 && within < height && !picture) return {row, within, within / height, false};
    // In the gap below a row, or on a picture (whose height changes as it arrives), what is on screen is kept from
    // the next row's top, so that the row above may change its height without moving it.
    if (within >= 0 && row + 1 < column_->size()) {
        ++row;
        return {row, y - column_->top(row), std::nullopt, false};
    }
    return {row, within, std::nullopt, false};
}

void WebView::restore(const Anchor& anchor) {
    const gfx::Size size{width_, column_->total()};
    if (scroll_->contentSize() != size) scroll_->setContentSize(size);
    double y = 0;
    if (anchor.atEnd)
        y = scroll_->maximumOffset().y + anchor.within;
    else if (column_->size() > 0)
        y = column_->top(anchor.row) + (anchor.share ? *anchor.share * column_->height(anchor.row) : anchor.within);
    // Past the end only while a finger holds it there.
    if (!scroll_->isDragging()) y = std::min(y, scroll_->maximumOffset().y);
    if (y != scroll_->contentOffset().y) scroll_->setContentOffset({scroll_->contentOffset().x, y});
}

void WebView::tile() {
    if (tiling_) return;
    tiling_ = true;
    if (scroll_->bounds().width() != width_) {
        const Anchor kept = anchor();
        width_ = scroll_->bounds().width();
        estimateAll();
        restore(kept);
        // Decodes under way for the width before are asked for again at this one, as are the pictures shown.
        for (Picture& picture : pictures_)
            if (picture.decoding && picture.fit != pictureFit(picture)) {
                picture.work = {};
                picture.decoding = false;
            }
    }
    if (column_->size() == 0) {
        placeViews(1, 0);
        tiling_ = false;
        return;
    }
    // Measured heights may bring more rows into range; each turn measures at least one, so this ends.
    for (;;) {
        const auto [first, last] = range();
        const Anchor kept = anchor();
        bool changed = false;
        for (std::size_t i = first; i <= last; ++i)
            if (!column_->isMeasured(i)) {
                column_->set(i, measure(i), true);
                changed = true;
            }
        if (!changed) break;
        restore(kept);
    }
    const auto [first, last] = range();
    placeViews(first, last);
    tiling_ = false;
    askPictures();
}

void WebView::placeViews(std::size_t first, std::size_t last) {
    for (const auto& [row, view] : std::map(shown_))
        if ((row < first || row > last) && !view->isFirstResponder()) recycle(row, view);
    for (std::size_t i = first; i <= last; ++i) {
        auto& view = shown_[i];
        if (view) continue;
        const Piece piece = pieceOf(i);
        auto& spare = spare_[piece];
        if (spare.empty()) {
            view = makeView(piece);
        } else {
            view = std::move(spare.back());
            spare.pop_back();
        }
        configure(*view, i);
        scroll_->addSubview(view);
    }
    const double width = contentWidth();
    for (const auto& [row, view] : shown_) {
        const gfx::Size size =
            pieceOf(row) == Piece::Picture ? pictureSize(row) : gfx::Size{width, column_->height(row)};
        view->setFrame({{kMargin, column_->top(row)}, size});
    }
}

void WebView::recycle(std::size_t row, const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    if (auto* picture = dynamic_cast<ImageView*>(view.get())) {
        picture->stopAnimating();
        picture->setImage(nullptr);
    }
    spare_[pieceOf(row)].push_back(view);
    shown_.erase(row);
    // A picture's pixels are kept only while one of its rows has a view.
    if (const auto found = pictureOfRow_.find(row); found != pictureOfRow_.end()) {
        Picture& picture = pictures_[found->second];
        if (std::none_of(picture.rows.begin(), picture.rows.end(), [&](std::size_t r) { return shown_.count(r); }))
            picture.image = nullptr;
    }
}

std::shared_ptr<View> WebView::makeView(Piece piece) {
    switch (piece) {
        case Piece::Text: {
            auto label = std::make_shared<Label>();
            label->setNumberOfLines(0);
            label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
            label->setBackgroundColor(gfx::Color::clear());
            return label;
        }
        case Piece::Link: {
            auto link = std::make_shared<LinkButton>();
            link->addTarget([this](Control& sender) { page_->followLink(static_cast<LinkButton&>(sender).link); },
                            ControlEventTouchUpInside);
            return link;
        }
        case Piece::Picture: {
            auto picture = std::make_shared<ImageView>();
            picture->setContentMode(ContentMode::ScaleAspectFit);
            picture->layer().setBorderColor(gfx::Color::lightGray());
            return picture;
        }
        case Piece::Push: {
            auto button = Button::buttonWithType(ButtonType::RoundedRect);
            button->addTarget(
                [this](Control& sender) {
                    if (const auto row = fieldRowOf(sender); row && fieldAt(*row)->type == "submit")
                        submit(blockOf(*row).form, blockOf(*row).index);
                },
                ControlEventTouchUpInside);
            return button;
        }
        case Piece::Box: {
            auto box = Button::buttonWithType(ButtonType::Custom);
            box->setTitleColor(gfx::Color::black());
            box->contentHorizontalAlignment = ContentHorizontalAlignment::Left;
            box->addTarget(
                [this](Control& sender) {
                    sender.setSelected(!sender.isSelected());
                    if (const auto row = fieldRowOf(sender)) fieldAt(*row)->checked = sender.isSelected();
                },
                ControlEventTouchUpInside);
            return box;
        }
        case Piece::Input: {
            auto text = std::make_shared<TextField>();
            text->setBorderStyle(TextBorderStyle::RoundedRect);
            text->setFont(textFont());
            text->autocorrection = false;
            text->autocapitalization = false;
            text->setDelegate(bridge_);
            text->addTarget(
                [this](Control& sender) {
                    if (const auto row = fieldRowOf(sender))
                        fieldAt(*row)->value = static_cast<TextField&>(sender).text();
                },
                ControlEventEditingChanged);
            return text;
        }
    }
    return nullptr;
}

void WebView::configure(View& view, std::size_t row) {
    using Kind = HtmlDocument::Block::Kind;
    const auto& b = blockOf(row);
    switch (pieceOf(row)) {
        case Piece::Text: {
            auto& label = static_cast<Label&>(view);
            label.setText(std::string(textOf(row)));
            label.setFont(b.kind == Kind::Heading ? headingFont() : textFont());
            return;
        }
        case Piece::Link: {
            auto& link = static_cast<LinkButton&>(view);
            link.link = b.index;
            link.setTitle(std::string(textOf(row)));
            return;
        }
        case Piece::Picture: {
            auto& picture = static_cast<ImageView&>(view);
            // Its number on the page, for whoever looks at the view; the view itself goes by its row.
            picture.setTag(static_cast<int>(std::min<std::size_t>(b.index, INT_MAX)));
            const auto found = pictureOfRow_.find(row);
            const auto image = found == pictureOfRow_.end() ? nullptr : pictures_[found->second].image;
            picture.setImage(image);
            picture.layer().setBorderWidth(image ? 0 : 1);
            if (image && image->isAnimated()) picture.startAnimating();
            return;
        }
        case Piece::Push: {
            auto& button = static_cast<Button&>(view);
            button.setTitle(b.text.empty() ? std::string("Submit") : b.text);
            return;
        }
        case Piece::Box: {
            auto& box = static_cast<Button&>(view);
            const auto* field = fieldAt(row);
            box.setTitle("☐ " + field->name);
            box.setTitle("☑ " + field->name, ControlStateSelected);
            box.setSelected(field->checked);
            return;
        }
        case Piece::Input: {
            auto& text = static_cast<TextField&>(view);
            const auto* field = fieldAt(row);
            text.setPlaceholder(field->name);
            text.setText(field->value);
            text.setEnabled(field->type != "select");
            text.setSecureTextEntry(field->type == "password");
            return;
        }
    }
}

void WebView::submit(std::size_t form, std::optional<std::size_t> submitter) {
    if (auto* responder = Responder::firstResponder()) responder->resignFirstResponder();
    page_->submitForm(form, submitter);
}

// Near the screen first, then in page order: a reader who jumps sees the pictures there next. A few at once, so
// that a jump waits for no more than those already asked for. Pictures the caches hold in memory answer inside the
// asking: a step asks for a bounded number, and the next step goes on.
void WebView::askPictures() {
    if (askingNow_) return;
    askingNow_ = true;
    std::size_t asked = 0;
    const auto ask = [&](std::size_t index) {
        Picture& picture = pictures_[index];
        ++asked;
        if (picture.url.empty()) {
            auto url = ns::resolveUrl(page_->url(), *pictureSource(picture.rows.front()));
            if (!url) {
                picture.state = Picture::State::Failed;
                return;
            }
            picture.url = std::move(*url);
            pictureByUrl_.emplace(picture.url, index);
        }
        picture.state = Picture::State::Asked;
        ++asking_;
        loadPicture(picture.url);
    };
    const auto more = [&] { return asking_ < kit::DataCache::kFetchesAtOnce && asked < kPicturesAskedInAStep; };
    if (width_ >= 0 && column_->size() > 0) {
        // Near the screen, those not asked for yet and those whose pixels are wanted again: from the top of the
        // screen down, then those above it.
        const auto [first, last] = range();
        const std::size_t top = column_->indexAt(scroll_->contentOffset().y);
        for (std::size_t turn = 0; turn < last - first + 1 && more(); ++turn) {
            const std::size_t row = top + turn <= last ? top + turn : top + turn - (last - first + 1);
            const auto found = pictureOfRow_.find(row);
            if (found == pictureOfRow_.end()) continue;
            Picture& picture = pictures_[found->second];
            if (picture.state == Picture::State::Unasked ||
                (picture.state == Picture::State::Known && !picture.decoding && wantsPixels(picture)))
                ask(found->second);
        }
    }
    for (; more() && nextToAsk_ < pictures_.size(); ++nextToAsk_)
        if (pictures_[nextToAsk_].state == Picture::State::Unasked) ask(nextToAsk_);
    askingNow_ = false;
    if (asked < kPicturesAskedInAStep || askLater_) return;
    askLater_ = true;
    ns::performOnMain([this, page = std::weak_ptr<bool>(pictureGeneration_)] {
        if (page.expired()) return;
        askLater_ = false;
        askPictures();
    });
}

bool WebView::picturesNearScreenSettled() const {
    return std::none_of(pictures_.begin(), pictures_.end(), [&](const Picture& picture) {
        if (!isNear(picture) || picture.state == Picture::State::Failed) return false;
        return picture.state != Picture::State::Known || picture.decoding || wantsPixels(picture);
    });
}

bool WebView::isNear(const Picture& picture) const {
    if (width_ < 0 || column_->size() == 0) return false;
    const auto near = range();
    return std::any_of(picture.rows.begin(), picture.rows.end(),
                       [&](std::size_t row) { return row >= near.first && row <= near.second; });
}

void WebView::loadPicture(const std::string& url) {
    // A file is read on a worker, as the caches read theirs, and no further than a download may bring.
    if (auto path = filePath(url)) {
        ns::startWorker([this, page = std::weak_ptr<bool>(pictureGeneration_), url, path = std::move(*path)] {
            auto read = ns::readFile(path, kit::kMaxPictureBytes);
            auto bytes = read ? std::make_shared<const std::string>(std::move(*read)) : nullptr;
            ns::performOnMain([this, page, url, bytes = std::move(bytes)] {
                if (page.expired()) return;
                if (bytes)
                    pictureLoaded(url, bytes);
                else
                    pictureFailed(url);
            });
        });
        return;
    }
    kit::DataCache::shared().requestURL(url, bridge_);
}

// The pictures of an address (more than one when different addresses as written lead to it).
std::vector<std::size_t> WebView::picturesAt(const std::string& url) const {
    std::vector<std::size_t> found;
    for (auto [it, end] = pictureByUrl_.equal_range(url); it != end; ++it) found.push_back(it->second);
    return found;
}

void WebView::pictureLoaded(const std::string& url, const std::shared_ptr<const std::string>& bytes) {
    for (const std::size_t index : picturesAt(url))
        if (pictures_[index].state == Picture::State::Asked && !pictures_[index].work) pictureArrived(index, bytes);
    askPictures();
}

// The size comes from the picture's header, read on a worker; its pixels are decoded on a worker when a row of it
// is near. The picture counts as asked for until its header is read, so that few pictures' bytes wait at once.
void WebView::pictureArrived(std::size_t index, std::shared_ptr<const std::string> shared) {
    Picture& picture = pictures_[index];
    if (picture.size.width <= 0) {
        picture.work = gfx::PictureDecoder::shared().examineLater(shared, [this, index, shared](auto result) {
            pictureExamined(index, shared, std::move(result));
        });
        return;
    }
    --asking_;
    picture.state = Picture::State::Known;
    if (!picture.decoding && wantsPixels(picture) && isNear(picture)) decodePicture(index, std::move(shared));
}

void WebView::pictureExamined(std::size_t index, std::shared_ptr<const std::string> bytes,
                              gfx::PictureDecoder::Result result) {
    Picture& picture = pictures_[index];
    picture.work = {};
    if (!result.shown()) {
        if (result.size.width > 0)
            ns::log::warn("a picture of the page is too large to show: {} × {}", result.size.width, result.size.height);
        else
            ns::log::warn("a picture of the page is unreadable: {}", result.error);
        failPicture(index, result.unusable);
    } else {
        if (result.unusable) forgetBytes(picture);
        setPictureSize(picture, result.size);
        --asking_;
        picture.state = Picture::State::Known;
        if (isNear(picture)) decodePicture(index, std::move(bytes));
    }
    askPictures();
}

void WebView::pictureFailed(const std::string& url) {
    for (const std::size_t index : picturesAt(url))
        if (pictures_[index].state == Picture::State::Asked) failPicture(index, false);
    askPictures();
}

// A picture that fails shows as a box. Bytes that are no picture are let go of by the caches too.
void WebView::failPicture(std::size_t index, bool unusable) {
    Picture& picture = pictures_[index];
    if (picture.state == Picture::State::Asked) --asking_;
    picture.state = Picture::State::Failed;
    picture.image = nullptr;
    setPictureSize(picture, {});
    showPicture(picture);
    if (unusable) forgetBytes(picture);
}

void WebView::forgetBytes(const Picture& picture) {
    if (ns::isWebAddress(picture.url)) kit::DataCache::shared().removeURL(picture.url);
}

// Its rows take the picture's height, wherever they are; what is on screen stays where it is.
void WebView::setPictureSize(Picture& picture, gfx::Size size) {
    if (picture.size == size) return;
    picture.size = size;
    if (width_ >= 0) {
        const Anchor kept = anchor();
        for (const std::size_t row : picture.rows) column_->set(row, pictureHeight(row), true);
        restore(kept);
    }
    scroll_->setNeedsLayout();
}

// Decoded at the size its rows show it, in pixels. A picture many screens tall has fewer pixels than the screen
// would show, so that drawing it at another scale (its scaled copy, made on the main thread) stays short.
gfx::Size WebView::pictureFit(const Picture& picture) const {
    if (picture.size.width <= 0) return {};
    const double scale = Screen::main().scale();
    const gfx::Size shown = pictureSize(picture.rows.front());
    gfx::Size fit{shown.width * scale, shown.height * scale};
    if (const double pixels = fit.width * fit.height; pixels > kMostPicturePixels) {
        const double shrink = std::sqrt(kMostPicturePixels / pixels);
        fit = {fit.width * shrink, fit.height * shrink};
    }
    return fit;
}

// Whether its pixels are missing, or were decoded for another width of the view.
bool WebView::wantsPixels(const Picture& picture) const { return !picture.image || picture.fit != pictureFit(picture); }

// A picture no longer near when its turn comes is skipped, and asked for again once it is near.
void WebView::decodePicture(std::size_t index, std::shared_ptr<const std::string> bytes) {
    Picture& picture = pictures_[index];
    picture.decoding = true;
    picture.fit = pictureFit(picture);
    const auto wanted = [this, index] {
        Picture& waiting = pictures_[index];
        waiting.decoding = isNear(waiting);
        return waiting.decoding;
    };
    picture.work = gfx::PictureDecoder::shared().decodeLater(
        std::move(bytes), {picture.fit, Screen::main().scale(), wanted},
        [this, index](auto result) { pictureDecoded(index, std::move(result)); });
}

void WebView::pictureDecoded(std::size_t index, gfx::PictureDecoder::Result result) {
    Picture& picture = pictures_[index];
    picture.decoding = false;
    picture.work = {};
    if (!result.image) {
        ns::log::warn("a picture of the page could not be decoded: {}", result.error);
        failPicture(index, result.unusable);
        return;
    }
    // A picture cut short shows as far as it goes.
    if (result.unusable) forgetBytes(picture);
    if (isNear(picture)) {
        picture.image = std::move(result.image);
        showPicture(picture);
    }
}

void WebView::showPicture(const Picture& picture) {
    for (const std::size_t row : picture.rows) {
        const auto shown = shown_.find(row);
        if (shown == shown_.end()) continue;
        auto& view = static_cast<ImageView&>(*shown->second);
        view.setImage(picture.image);
        view.layer().setBorderWidth(picture.image ? 0 : 1);
        if (picture.image && picture.image->isAnimated()) view.startAnimating();
    }
}

// On a memory warning: the pixels of the pictures off the screen, and those waiting to be decoded but for the
// ones on screen, which nothing would ask for again until the reader moves.
void WebView::letPicturesGo() {
    const double top = scroll_->contentOffset().y, bottom = top + scroll_->bounds().height();
    for (Picture& picture : pictures_) {
        const bool onScreen = std::any_of(picture.rows.begin(), picture.rows.end(), [&](std::size_t row) {
            return column_->top(row) < bottom && column_->top(row) + column_->height(row) > top;
        });
        if (onScreen) continue;
        if (picture.decoding) {
            picture.work = {};
            picture.decoding = false;
        }
        if (!picture.image) continue;
        picture.image = nullptr;
        showPicture(picture);
    }
}

}  // namespace ui
