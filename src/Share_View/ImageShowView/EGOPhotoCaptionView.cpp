/*
 * Builds the photo viewer's caption strip, which can be out of sight in two independent ways.
 * Setting a text switches the view's own visibility, while sliding moves the frame within the
 * superview and is tracked in hidden_. Neither changes the other, so a strip without text can
 * still be slid.
 */
#include "Share_View/ImageShowView/EGOPhotoCaptionView.h"

#include "foundation/Text.h"
#include "graphics/Context.h"
#include "ui/Toolbar.h"

EGOPhotoCaptionView::EGOPhotoCaptionView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white(0, 0.3));
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    textLabel_ = std::make_shared<ui::Label>(gfx::Rect(20, 0, frame.width() - 40, kHeight));
    textLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleLeftMargin |
                                    ui::AutoresizingFlexibleRightMargin);
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setTextColor(gfx::Color::white());
    textLabel_->setShadowColor(gfx::Color::black());
    textLabel_->setShadowOffset({0, 1});
    addSubview(textLabel_);
}

void EGOPhotoCaptionView::layoutSubviews() {
    // The top line is drawn across the current width, so a new size needs a fresh drawing.
    setNeedsDisplay();
    textLabel_->setFrame({20, 0, bounds().width() - 40, kHeight});
}

void EGOPhotoCaptionView::draw(gfx::Context& context, const gfx::Rect& rect) {
    ui::View::draw(context, rect);
    context.setStrokeColor(gfx::Color::white(1, 0.8));
    context.strokeLineSegments({{0, 0}, {bounds().width(), 0}});
}

void EGOPhotoCaptionView::setCaptionText_hidden(const std::optional<std::string>& text, bool hidden) {
    if (!text || ns::trimWhitespace(*text).empty()) {
        textLabel_->setText("");
        setHidden(true);
        return;
    }
    setHidden(hidden);
    textLabel_->setText(*text);
}

void EGOPhotoCaptionView::setCaptionHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The state is recorded even without a superview; only the move is left out, as its target
    // depends on the parent's height. With a parent 480 high and a strip of 40, hidden is y 480
    // and shown is 440 less the toolbar's height.
    const auto parent = superview();
    if (!parent) return;
    const double parentHeight = parent->bounds().height();
    gfx::Rect frame = this->frame();
    frame.origin = {0, hidden ? parentHeight : parentHeight - (ui::Toolbar::kHeight + frame.height())};
    ui::View::animate(0.2, [&] { setFrame(frame); });
}
