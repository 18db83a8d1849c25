#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/TextLayout.h"
#include "kits/EditMenu.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

// One link in a text: its address, the characters it covers (UTF-16 units) and the text it was found in.
struct TextLink {
    std::string URL;
    ns::TextRange range;
    std::string parentString;
    int validationStatus = 0;  // the link scanner's verdict; 0 for links the view finds itself

    // An address from its written form: percent escapes taken out (where they are well formed), then every
    // character an address may not hold escaped as UTF-8.
    static std::string URLWithString(std::string_view text);

    friend bool operator==(const TextLink&, const TextLink&) = default;
};

class JSCoreTextView;

class JSCoreTextViewDelegate {
public:
    virtual ~JSCoreTextViewDelegate() = default;
    // A link (web or mail) was tapped.
    virtual void textView_linkTapped(JSCoreTextView& textView, const TextLink& link) = 0;
};

// Post text with links, in one font and colour. Links are found when the text is set: the link scanner's web and
// mail links (links of any other kind stay plain text). Links are drawn in the link colour; the link under the
// finger gets the highlighted colour and a rounded plate behind it. Lifting the finger on a link tells the
// delegate, which decides where it goes. A long press offers "复制链接" on a link, else the platform's Copy of the
// whole text.
//
// A caller that places the view measures its height with measureFrameHeightForText at the view's width less
// twice paddingLeft, so the view shows its whole text. Used on the main thread.
class JSCoreTextView : public ui::View, public kit::EditMenuResponder {
public:
    explicit JSCoreTextView(const gfx::Rect& frame);  // initWithFrame:
    ~JSCoreTextView() override;

    // The height the view needs for the text at a width: the laid-out height plus twice the top padding plus
    // one, without its fraction; 0 for an empty text. The left padding does not enter it.
    static double measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
        const std::string& text, const std::string& fontName, double fontSize, double width, double paddingTop,
        double paddingLeft);

    void setDelegate(std::weak_ptr<JSCoreTextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<JSCoreTextViewDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // 0 left, 1 right, 2 centre, 3 justified, 4 natural.
    std::uint8_t textAlignment() const { return textAlignment_; }
    void setTextAlignment(std::uint8_t alignment) { store(textAlignment_, alignment); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name) { store(fontName_, name); }
    double fontSize() const { return fontSize_; }
    void setFontSize(double size) { store(fontSize_, size); }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { store(textColor_, color); }
    const gfx::Color& linkColor() const { return linkColor_; }
    void setLinkColor(const gfx::Color& color) { store(linkColor_, color); }
    const gfx::Color& highlightedLinkColor() const { return highlightedLinkColor_; }
    void setHighlightedLinkColor(const gfx::Color& color) { store(highlightedLinkColor_, color); }
    const gfx::Color& highlightColor() const { return highlightColor_; }
    void setHighlightColor(const gfx::Color& color) { store(highlightColor_, color); }
    double paddingTop() const { return paddingTop_; }
    void setPaddingTop(double padding) { store(paddingTop_, padding); }
    double paddingLeft() const { return paddingLeft_; }
    void setPaddingLeft(double padding) { store(paddingLeft_, padding); }
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr image) { store(backgroundImage_, std::move(image)); }
    double bgImageTopStretchCap() const { return bgImageTopStretchCap_; }
    void setBgImageTopStretchCap(double cap) { store(bgImageTopStretchCap_, cap); }
    double bgImageLeftStretchCap() const { return bgImageLeftStretchCap_; }
    void setBgImageLeftStretchCap(double cap) { bgImageLeftStretchCap_ = cap; }
    bool underlined() const { return underlined_; }
    void setUnderlined(bool underlined) { underlined_ = underlined; }

    // The links of the text, in the order found.
    const std::vector<TextLink>& links() const { return _links; }
    // The link under the finger now, if any.
    const TextLink* touchedLink() const;
    // The rectangles of the highlight plates behind the touched link, in view coordinates.
    std::vector<gfx::Rect> highlightPlates();

    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

    bool canBecomeFirstResponder() const override { return true; }
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    // The edit menu's actions: "copy:" (the whole text) and "copyLink:" (the long-pressed link's address).
    bool canPerformAction(const std::string& action) const override;
    void performAction(const std::string& action) override;
    static constexpr const char* kCopyLinkTitle = "复制链接";
    static constexpr const char* kCopyLinkAction = "copyLink:";

protected:
    // Rebuilds the links from the text; a subclass adds its own after the base's.
    virtual void detectLinks();
    std::vector<TextLink> _links;

private:
    std::weak_ptr<JSCoreTextViewDelegate> delegate_;
    std::string text_;
    std::uint8_t textAlignment_ = 0;
    std::string fontName_ = "Helvetica";
    double fontSize_ = 17;
    gfx::Color textColor_ = gfx::Color::black();
    gfx::Color linkColor_ = gfx::Color::blue();
    gfx::Color highlightedLinkColor_ = gfx::Color::blue();
    gfx::Color highlightColor_ = gfx::Color::gray();
    double paddingTop_ = 0;
    double paddingLeft_ = 0;
    gfx::Image::Ptr backgroundImage_;
    double bgImageTopStretchCap_ = 0;
    double bgImageLeftStretchCap_ = 0;
    bool underlined_ = false;

    std::optional<std::size_t> _touchedLink;  // index into _links
    std::optional<TextLink> _linkToCopy;
    gfx::Point _linkLocation;
    // The text laid out as last drawn, with the text area it was made for.
    std::optional<gfx::TextFrame> _frame;
    gfx::Rect frameArea_;
    ns::ObserverToken menuHidden_;

    // Every setting that changes the look stores its value and asks for a redraw.
    template <class T>
    void store(T& field, T value) {
        field = std::move(value);
        changed();
    }
    void changed();
    gfx::Rect textArea() const;
    gfx::AttributedString createFramesetter() const;
    const gfx::TextFrame& layOut(const gfx::Rect& area);
    const gfx::TextFrame& currentFrame();
    std::optional<std::size_t> linkAtPoint(gfx::Point point);
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void copy();
    void copyLink();
    void tapped(const TextLink& link);
};
