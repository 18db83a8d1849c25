#include "ui/WebView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "graphics/Context.h"
#include "services/DataCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kGap = 6;
constexpr double kFieldHeight = 31;
constexpr double kButtonHeight = 37;
constexpr double kPictureBox = 60;  // side of a picture that has not loaded
// The most blocks of a page that are shown: each is a view made and laid out on the main thread.
constexpr std::size_t kMaxBlocks = 1000;

gfx::Color linkColor() { return gfx::Color::rgb(0, 0, 0.8); }

// A link drawn as underlined text.
class LinkButton : public Button {
public:
    LinkButton() {
        setTitleColor(linkColor());
        setTitleColor(gfx::Color::rgb(0.5, 0, 0.5), ControlStateHighlighted);
        contentHorizontalAlignment = ContentHorizontalAlignment::Left;
        titleLabel().setNumberOfLines(0);
        titleLabel().setLineBreakMode(gfx::LineBreakMode::WordWrap);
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
        if (field.tag() >= 0) view_.submit(field.tag() >> 16, {});
        return true;
    }

    void dataDownloadDidFinish(const std::string& url, const std::string& data, bool) override {
        view_.pictureLoaded(url, data);
    }

private:
    WebView& view_;
};

WebView::WebView() { setUp(); }

WebView::WebView(const gfx::Rect& frame) : View(frame) { setUp(); }

WebView::~WebView() {
    page_->stopLoading();
    kit::DataCache::shared().cancelForDelegate(bridge_.get());
}

void WebView::setUp() {
    setBackgroundColor(gfx::Color::white());
    page_ = WebPage::create();
    bridge_ = std::make_shared<Bridge>(*this);
    page_->setDelegate(bridge_);
    scroll_ = std::make_shared<ScrollView>(bounds());
    scroll_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    scroll_->alwaysBounceVertical = true;
    scroll_->setBackgroundColor(gfx::Color::white());
    addSubview(scroll_);
}

void WebView::loadRequest(ns::UrlRequest request) { page_->loadRequest(std::move(request)); }

ns::UrlRequest WebView::request() const {
    ns::UrlRequest r;
    r.url = page_->url();
    return r;
}

void WebView::rebuild() {
    kit::DataCache::shared().cancelForDelegate(bridge_.get());
    for (auto& view : blockViews_) view->removeFromSuperview();
    blockViews_.clear();
    pictureSlots_.clear();
    pictures_.clear();
    const auto& blocks = page_->document().blocks();
    for (std::size_t i = 0; i < std::min(blocks.size(), kMaxBlocks); ++i)
        if (auto view = makeBlockView(blocks[i])) {
            scroll_->addSubview(view);
            blockViews_.push_back(std::move(view));
        }
    scroll_->setContentOffset({0, 0});
    laidOutWidth_ = -1;
    setNeedsLayout();
    // Pictures already in the caches arrive inside the request; the slots exist by then.
    for (std::size_t i = 0, n = pictures_.size(); i < n; ++i) {
        const auto& src = page_->document().pictures()[static_cast<std::size_t>(pictures_[i]->view->tag())].src;
        loadPicture(src, *pictures_[i]);
    }
}

std::shared_ptr<View> WebView::makeBlockView(const HtmlDocument::Block& block) {
    using Kind = HtmlDocument::Block::Kind;
    switch (block.kind) {
        case Kind::Text:
        case Kind::Heading: {
            auto label = std::make_shared<Label>();
            label->setText(block.text);
            label->setNumberOfLines(0);
            label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
            label->setFont(block.kind == Kind::Heading ? gfx::Font::boldSystemFontOfSize(20)
                                                       : gfx::Font::systemFontOfSize(15));
            label->setBackgroundColor(gfx::Color::clear());
            return label;
        }
        case Kind::Link: {
            auto link = std::make_shared<LinkButton>();
            const std::string& href = page_->document().links()[static_cast<std::size_t>(block.index)].href;
            link->setTitle(block.text.empty() ? href : block.text);
            link->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
            const auto index = static_cast<std::size_t>(block.index);
            link->addTarget([this, index](Control&) { page_->followLink(index); }, ControlEventTouchUpInside);
            return link;
        }
        case Kind::Picture: {
            auto slot = std::make_unique<PictureSlot>();
            slot->view = std::make_shared<ImageView>();
            slot->view->setTag(block.index);
            slot->view->setContentMode(ContentMode::ScaleAspectFit);
            slot->view->layer().setBorderWidth(1);
            slot->view->layer().setBorderColor(gfx::Color::lightGray());
            auto view = slot->view;
            pictures_.push_back(std::move(slot));
            return view;
        }
        case Kind::Field:
        case Kind::Button:
            return makeFieldView(block.index >> 16, block.index & 0xffff, block.text);
    }
    return nullptr;
}

std::shared_ptr<View> WebView::makeFieldView(int form, int field, const std::string& label) {
    const auto& f = page_->document().forms()[static_cast<std::size_t>(form)].fields[static_cast<std::size_t>(field)];
    const int tag = form << 16 | field;
    auto fieldAt = [this, form, field]() -> HtmlDocument::Field& {
        return page_->document().forms()[static_cast<std::size_t>(form)].fields[static_cast<std::size_t>(field)];
    };
    if (f.type == "submit" || f.type == "button") {
        auto button = Button::buttonWithType(ButtonType::RoundedRect);
        button->setTitle(label.empty() ? std::string("Submit") : label);
        button->setTag(tag);
        if (f.type == "submit") {
            button->addTarget([this, form, field](Control&) { submit(form, static_cast<std::size_t>(field)); },
                              ControlEventTouchUpInside);
        }
        return button;
    }
    if (f.type == "checkbox" || f.type == "radio") {
        auto box = Button::buttonWithType(ButtonType::Custom);
        box->setTitleColor(gfx::Color::black());
        box->contentHorizontalAlignment = ContentHorizontalAlignment::Left;
        box->setTitle("☐ " + f.name);
        box->setTitle("☑ " + f.name, ControlStateSelected);
        box->setSelected(f.checked);
        box->setTag(tag);
        box->addTarget(
            [fieldAt](Control& sender) {
                sender.setSelected(!sender.isSelected());
                fieldAt().checked = sender.isSelected();
            },
            ControlEventTouchUpInside);
        return box;
    }
    auto text = std::make_shared<TextField>();
    text->setBorderStyle(TextBorderStyle::RoundedRect);
    text->setFont(gfx::Font::systemFontOfSize(15));
    text->setPlaceholder(f.name);
    text->setText(f.value);
    text->setTag(tag);
    if (f.type == "select") {
        text->setEnabled(false);
        return text;
    }
    text->setSecureTextEntry(f.type == "password");
    text->autocorrection = false;
    text->autocapitalization = false;
    text->setDelegate(bridge_);
    text->addTarget([fieldAt](Control& sender) { fieldAt().value = static_cast<TextField&>(sender).text(); },
                    ControlEventEditingChanged);
    return text;
}

void WebView::submit(int form, std::optional<std::size_t> submitter) {
    if (auto* responder = Responder::firstResponder()) responder->resignFirstResponder();
    page_->submitForm(static_cast<std::size_t>(form), submitter);
}

void WebView::loadPicture(const std::string& src, PictureSlot& slot) {
    const auto url = ns::resolveUrl(page_->url(), src);
    if (!url) return;
    pictureSlots_.emplace(*url, &slot);
    if (const auto path = filePath(*url)) {
        if (const auto bytes = ns::readFile(*path)) pictureLoaded(*url, *bytes);
        return;
    }
    if (ns::isWebAddress(*url)) kit::DataCache::shared().requestURL(*url, bridge_);
}

void WebView::pictureLoaded(const std::string& url, const std::string& bytes) {
    const auto image = gfx::Image::decode(bytes);
    if (!image) return;
    const auto [begin, end] = pictureSlots_.equal_range(url);
    for (auto it = begin; it != end; ++it) {
        it->second->image = image;
        it->second->view->setImage(image);
        it->second->view->layer().setBorderWidth(0);
        if (image->isAnimated()) it->second->view->startAnimating();
    }
    laidOutWidth_ = -1;
    setNeedsLayout();
}

void WebView::layoutSubviews() {
    if (laidOutWidth_ == bounds().size.width) return;
    laidOutWidth_ = bounds().size.width;
    layoutBlocks();
}

void WebView::layoutBlocks() {
    const double width = std::max(0.0, bounds().size.width - 2 * kMargin);
    double y = kMargin;
    for (const auto& view : blockViews_) {
        gfx::Size size{width, 0};
        if (auto* picture = dynamic_cast<ImageView*>(view.get())) {
            const auto& image = picture->image();
            if (image && image->size().width > 0) {
                const double scale = std::min(1.0, width / image->size().width);
                size = {image->size().width * scale, image->size().height * scale};
            } else {
                size = {kPictureBox, kPictureBox};
            }
        } else if (auto* link = dynamic_cast<LinkButton*>(view.get())) {
            size.height = std::ceil(link->titleLabel().sizeThatFits({width, 1e6}).height) + 4;
        } else if (dynamic_cast<TextField*>(view.get())) {
            size.height = kFieldHeight;
        } else if (dynamic_cast<Button*>(view.get())) {
            size.height = kButtonHeight;
        } else {
            size.height = std::ceil(view->sizeThatFits({width, 1e6}).height);
        }
        view->setFrame({{kMargin, y}, size});
        y += size.height + kGap;
    }
    scroll_->setContentSize({bounds().size.width, y + kMargin});
}

}  // namespace ui
