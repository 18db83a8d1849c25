/*
 * Shows a title, an image and a background chosen by the control's state. Setters write into maps
 * keyed by state and then call stateDidChange, which copies the values for the current state into
 * the label and the image view and asks for layout and drawing. layoutSubviews places image and
 * title side by side as one block, and draw paints the background. Since stateDidChange uses both
 * subviews, setUp creates them before it makes its first call.
 */
#include "ui/Button.h"

#include <algorithm>

#include "graphics/Context.h"

namespace ui {

namespace {
// Looks for the exact state first, then highlighted if that bit is part of a mix, then normal.
// With entries for normal and highlighted only, highlighted and selected together give the
// highlighted one, while selected alone gives the normal one. A null image that was stored counts
// as found and stops the search.
template <class T>
std::optional<T> lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end()) return it->second;
    // Highlighted-and-selected falls back to highlighted, then to normal.
    if ((state & ControlStateHighlighted) && state != ControlStateHighlighted)
        if (auto it = m.find(ControlStateHighlighted); it != m.end()) return it->second;
    if (auto it = m.find(ControlStateNormal); it != m.end()) return it->second;
    return std::nullopt;
}
}  // namespace

Button::Button(ButtonType type) : type_(type) { setUp(); }

Button::Button(const gfx::Rect& frame, ButtonType type) : Control(frame), type_(type) { setUp(); }

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

void Button::setUp() {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setFont(gfx::Font::boldSystemFontOfSize(15));
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // The image view goes in first, so the title lies above it where insets make them overlap.
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The highlighted title turns white because draw fills a pressed rounded button with blue.
    if (type_ == ButtonType::RoundedRect) {
        titleColors_[ControlStateNormal] = gfx::Color::rgb255(50, 79, 133);
        titleColors_[ControlStateHighlighted] = gfx::Color::white();
    } else {
        titleColors_[ControlStateNormal] = gfx::Color::white();
    }
    // Called while the constructor runs, so this reaches Button's own version even in a derived
    // class.
    stateDidChange();
}

// A nullopt removes the state's title. When the last one goes, the label is cleared here, because
// stateDidChange leaves the label alone while titles_ is empty. If there was nothing to erase, the
// label keeps any text that was set on it directly.
void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
    if (title) {
        titles_[state] = *title;
    } else if (titles_.erase(state) && titles_.empty()) {
        titleLabel_->setText("");
    }
    stateDidChange();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }

void Button::setTitleColor(const gfx::Color& color, unsigned state) {
    titleColors_[state] = color;
    stateDidChange();
}

gfx::Color Button::titleColorForState(unsigned state) const {
    return lookup(titleColors_, state).value_or(gfx::Color::white());
}

void Button::setTitleShadowColor(const gfx::Color& color, unsigned state) {
    shadowColors_[state] = color;
    stateDidChange();
}

void Button::setImage(gfx::Image::Ptr image, unsigned state) {
    images_[state] = std::move(image);
    stateDidChange();
}

gfx::Image::Ptr Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(gfx::Image::Ptr image, unsigned state) {
    backgrounds_[state] = std::move(image);
    stateDidChange();
}

gfx::Image::Ptr Button::backgroundImageForState(unsigned state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

void Button::stateDidChange() {
    const unsigned s = state();
    if (!titles_.empty()) titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(titleColorForState(s));
    // With no shadow colour for this state or the normal one, the label keeps the one it has.
    if (auto shadow = lookup(shadowColors_, s)) titleLabel_->setShadowColor(*shadow);
    imageView_->setImage(imageForState(s));
    // A custom button with pictures darkens while pressed.
    const bool dim = (isHighlighted() && adjustsImageWhenHighlighted && !images_.count(ControlStateHighlighted) &&
                      type_ == ButtonType::Custom) ||
                     (!isEnabled() && adjustsImageWhenDisabled);
    imageView_->setAlpha(dim ? 0.6 : 1);
    setNeedsLayout();
    setNeedsDisplay();
}

// A single line is measured without a limit and may be wider than the button; layoutSubviews cuts
// it down. Several lines are measured within the content area, so the result then depends on the
// current bounds.
gfx::Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {0, 0};
    if (titleLabel_->numberOfLines() == 1) return gfx::measureText(titleLabel_->text(), titleLabel_->font());
    const gfx::Rect content = bounds().inset(contentEdgeInsets);
    return gfx::measureText(titleLabel_->text(), titleLabel_->font(), {content.width(), content.height()},
                            titleLabel_->lineBreakMode());
}

// Ignores the size offered. A title of 40 by 18 beside an image of 20 by 20, with content insets
// of 5 on each side, gives 70 by 30. Title and image insets do not count, as they only shift their
// views.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    const gfx::Size t = titleSize();
    gfx::Size i = imageView_->image() ? imageView_->image()->size() : gfx::Size{};
    if (auto bg = currentBackgroundImage()) i = {std::max(i.width, bg->size().width), std::max(i.height, bg->size().height)};
    return {t.width + i.width + contentEdgeInsets.left + contentEdgeInsets.right,
            std::max(t.height, i.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void Button::layoutSubviews() {
    const gfx::Rect content = bounds().inset(contentEdgeInsets);
    const gfx::Size imageSize = imageView_->image() ? imageView_->image()->size() : gfx::Size{};
    gfx::Size title = titleSize();
    // The image keeps its full width and the title gives way: in a content width of 100, an image
    // 30 wide leaves the title at most 70. The inner max stops the width going below 0 when the
    // image alone is too wide.
    title.width = std::min(title.width, std::max(0.0, content.width() - imageSize.width));
    const double total = imageSize.width + title.width;
    // This is the left edge of image and title taken together. In a content area from 0 to 100, an
    // image of 20 and a title of 40 start at 20 when centred, at 0 for Left and at 40 for Right.
    double x = content.midX() - total / 2;
    if (contentHorizontalAlignment == ContentHorizontalAlignment::Left) x = content.minX();
    if (contentHorizontalAlignment == ContentHorizontalAlignment::Right) x = content.maxX() - total;
    // Takes the height of one piece, so image and title are each aligned on their own and a low
    // title is centred beside a tall image.
    auto y = [&](double h) {
        switch (contentVerticalAlignment) {
            case ContentVerticalAlignment::Top: return content.minY();
            case ContentVerticalAlignment::Bottom: return content.maxY() - h;
            default: return content.midY() - h / 2;
        }
    };
    const gfx::EdgeInsets& ii = imageEdgeInsets;
    // The insets move the image without resizing it: left 10 and right 4 shift it 6 to the right,
    // and equal values cancel out.
    imageView_->setFrame(gfx::Rect(x + ii.left - ii.right, y(imageSize.height) + ii.top - ii.bottom, imageSize.width,
                                   imageSize.height));
    const gfx::EdgeInsets& ti = titleEdgeInsets;
    const double titleWidth = contentHorizontalAlignment == ContentHorizontalAlignment::Fill
                                  ? content.width() - imageSize.width
                                  : title.width;
    titleLabel_->setFrame(gfx::Rect(x + imageSize.width + ti.left - ti.right, y(title.height) + ti.top - ti.bottom,
                                    std::max(0.0, titleWidth),
                                    title.height));
}

void Button::draw(gfx::Context& context, const gfx::Rect&) {
    // A background image replaces the rounded rectangle altogether.
    if (auto bg = currentBackgroundImage()) {
        context.drawImage(*bg, bounds());
    } else if (type_ == ButtonType::RoundedRect) {
        context.setFillColor(isHighlighted() ? gfx::Color::rgb255(22, 108, 236) : gfx::Color::white());
        context.setStrokeColor(gfx::Color::white(0.6));
        context.beginPath();
        // The half point inset keeps a stroke 1 wide, which is centred on its path, inside the
        // bounds.
        context.addRoundedRect(bounds().insetBy(0.5, 0.5), 9);
        context.fillPath();
        context.beginPath();
        context.addRoundedRect(bounds().insetBy(0.5, 0.5), 9);
        context.strokePath();
    }
    if (showsTouchWhenHighlighted && isHighlighted()) {
        context.setFillColor(gfx::Color::white(1, 0.5));
        // The glow is a circle 40 across at the centre, whatever the button's size, painted over
        // the background.
        context.fillEllipse(gfx::Rect(bounds().midX() - 20, bounds().midY() - 20, 40, 40));
    }
}

}  // namespace ui
