/*
 * Covers a view with a dark box holding an indicator and two texts, and keeps touches from what
 * lies below while it is up. show() and both hide() forms share showing_, a delayed-hide timer and
 * a generation number, which lets a fade that was overtaken by a later call end without effect.
 * showWhileExecuting() shows the overlay, runs work on a worker and hides it back on the main
 * thread. measure() is the single source of the geometry for layoutSubviews() and draw().
 */
#include "kits/ProgressOverlay.h"

#include "graphics/Context.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kMargin = 20;
constexpr double kPadding = 4;
constexpr double kCornerRadius = 10;

ui::View::Ptr makeSpinner() {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->startAnimating();
    return spinner;
}

std::shared_ptr<ui::Label> makeLabel(const gfx::Font& font, int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(lines);
    return label;
}

}  // namespace

std::shared_ptr<ProgressOverlay> ProgressOverlay::initWithView(ui::View& view) {
    // Sized to the view but not added to it; the caller does that.
    return std::make_shared<ProgressOverlay>(view.bounds());
}

ProgressOverlay::ProgressOverlay(const gfx::Rect& frame)
    : ui::View(frame),
      label_(makeLabel(gfx::Font::boldSystemFontOfSize(16), 1)),
      detailsLabel_(makeLabel(gfx::Font::boldSystemFontOfSize(12), 0)),
      spinner_(makeSpinner()) {
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Starts hidden and fully clear, so the first animated show() fades in from nothing.
    setHidden(true);
    setAlpha(0);
    addSubview(spinner_);
    addSubview(label_);
    addSubview(detailsLabel_);
}

ProgressOverlay::~ProgressOverlay() { delayedHide_.cancel(); }

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
    mode_ = mode;
    spinner_->setHidden(mode != ProgressOverlayMode::Indeterminate);
    // The custom view is hidden, not dropped, so it returns when the mode does.
    if (customView_) customView_->setHidden(mode != ProgressOverlayMode::CustomView);
    setNeedsLayout();
}

const std::string& ProgressOverlay::labelText() const { return label_->text(); }

void ProgressOverlay::setLabelText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

const std::string& ProgressOverlay::detailsLabelText() const { return detailsLabel_->text(); }

void ProgressOverlay::setDetailsLabelText(const std::string& text) {
    detailsLabel_->setText(text);
    setNeedsLayout();
}

void ProgressOverlay::setSquare(bool square) {
    square_ = square;
    setNeedsLayout();
}

void ProgressOverlay::setCustomView(ui::View::Ptr view) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) {
        // A view set in another mode is kept but stays hidden until setMode() asks for it.
        addSubview(customView_);
        customView_->setHidden(mode_ != ProgressOverlayMode::CustomView);
    }
    setNeedsLayout();
}

// Null in Text mode, and in CustomView mode with no view set; callers must check.
ui::View* ProgressOverlay::indicator() const {
    switch (mode_) {
    case ProgressOverlayMode::Indeterminate: return spinner_.get();
    case ProgressOverlayMode::CustomView: return customView_.get();
    case ProgressOverlayMode::Text: return nullptr;
    }
    return nullptr;
}

void ProgressOverlay::show(bool animated) {
    // A delayed hide meant for an earlier use must not take this one down.
    delayedHide_.cancel();
    // Makes the end of a fade out still under way stale, so didHide() ignores it.
    ++generation_;
    showing_ = true;
    setHidden(false);
    // Siblings added since would otherwise lie over the overlay and get its touches.
    if (auto parent = superview()) parent->bringSubviewToFront(this);
    setNeedsLayout();
    if (animated)
        ui::View::animate(kFadeSeconds, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressOverlay::hide(bool animated) {
    delayedHide_.cancel();
    if (!showing_) return;
    // Cleared before the fade, so hitTest() lets touches through while the overlay is still
    // fading.
    showing_ = false;
    const unsigned generation = ++generation_;
    if (!animated) {
        setAlpha(0);
        didHide(generation);
        return;
    }
    // Weak, so the fade's completion does not keep an overlay alive that its owners have let go.
    std::weak_ptr<ProgressOverlay> self = sharedAs<ProgressOverlay>();
    ui::View::animate(kFadeSeconds, [this] { setAlpha(0); }, [self, generation](bool) {
        if (auto overlay = self.lock()) overlay->didHide(generation);
    });
}

void ProgressOverlay::hide(bool animated, double afterDelaySeconds) {
    delayedHide_.cancel();
    std::weak_ptr<ProgressOverlay> self = sharedAs<ProgressOverlay>();
    // A new delay replaces the last one. If the overlay is already hidden when it fires, hide()
    // returns at once.
    delayedHide_ = ns::performAfter(afterDelaySeconds, [self, animated] {
        if (auto overlay = self.lock()) overlay->hide(animated);
    });
}

void ProgressOverlay::showWhileExecuting(std::function<void()> work, bool animated) {
    show(animated);
    std::weak_ptr<ProgressOverlay> self = sharedAs<ProgressOverlay>();
    ns::startWorker([work = std::move(work), self, animated] {
        // However the work ends, the overlay must come down, or the screen below stays blocked.
        struct HideOnExit {
            std::weak_ptr<ProgressOverlay> overlay;
            bool animated;
            ~HideOnExit() {
                ns::performOnMain([o = overlay, a = animated] {
                    if (auto shown = o.lock()) shown->hide(a);
                });
            }
        } hideOnExit{self, animated};
        work();
    });
}

void ProgressOverlay::didHide(unsigned generation) {
    // If show() or another hide has run since, the numbers differ. Hide takes 5, show makes it 6,
    // and the end of the fade for 5 stops here.
    if (generation != generation_) return;
    setHidden(true);
    // The delegate may let go of the overlay; keep it alive until this call is over.
    auto keep = sharedAs<ProgressOverlay>();
    if (removeFromSuperViewOnHide) removeFromSuperview();
    // Told last, when the overlay is already hidden and, if so asked, out of its parent.
    if (auto delegate = delegate_.lock()) delegate->hudWasHidden(*this);
}

ui::View* ProgressOverlay::hitTest(gfx::Point point, const ui::Event* event) {
    if (!showing_ || isHidden() || !pointInside(point, event)) return nullptr;
    ui::View* hit = ui::View::hitTest(point, event);
    // Where no subview takes the touch the overlay takes it itself; returning null would pass it
    // to the views below.
    return hit ? hit : this;
}

struct ProgressOverlay::Metrics {
    gfx::Size indicator, label, details;
    double labelWidth = 0;  // the labels' frames: as wide as the overlay lets a text be
    double contentHeight = 0;
    gfx::Rect box;
};

ProgressOverlay::Metrics ProgressOverlay::measure() const {
    Metrics m;
    // Leaves 40 points at either side, 20 outside the box and 20 inside: 240 for texts on a
    // 320-point overlay. The limit at 0 covers overlays narrower than 80.
    m.labelWidth = std::max(0.0, bounds().width() - 4 * kMargin);
    const gfx::Size unbounded{m.labelWidth, 1e6};
    if (const ui::View* shown = indicator()) m.indicator = shown->bounds().size;
    m.label = label_->sizeThatFits(unbounded);
    m.details = detailsLabel_->sizeThatFits(unbounded);
    m.label.width = std::min(m.label.width, m.labelWidth);
    m.details.width = std::min(m.details.width, m.labelWidth);

    m.contentHeight = m.indicator.height + m.label.height + m.details.height;
    // The gap is counted when there are two things to part, so a lone label gets none.
    if (m.label.height > 0 && m.indicator.height > 0) m.contentHeight += kPadding;
    if (m.details.height > 0) m.contentHeight += kPadding;
    // An indicator 37 by 37 over a label 100 by 20 is 61 high with its gap, so the box is 140 by
    // 101, or 140 by 140 when square. On 320 by 480 the square stands at (90, 170).
    double width = std::max({m.indicator.width, m.label.width, m.details.width}) + 2 * kMargin;
    double height = m.contentHeight + 2 * kMargin;
    if (square_) width = height = std::max(width, height);
    // Rounded so that the box starts on whole points.
    m.box = {std::round((bounds().width() - width) / 2), std::round((bounds().height() - height) / 2), width, height};
    return m;
}

gfx::Rect ProgressOverlay::boxRect() const { return measure().box; }

void ProgressOverlay::layoutSubviews() {
    const Metrics m = measure();
    // Centres the content in the box. This is the 20-point margin unless the square made the box
    // higher: (140 - 61) / 2 = 39.5.
    double y = m.box.y() + (m.box.height() - m.contentHeight) / 2;
    if (ui::View* shown = indicator()) {
        shown->setFrame({m.box.midX() - m.indicator.width / 2, y, m.indicator.width, m.indicator.height});
        // Gaps have to follow the same conditions as in measure(), or the content would sit off
        // centre.
        y += m.indicator.height + (m.label.height > 0 ? kPadding : 0);
    }
    // As wide as a text may be, not as wide as this one; the centred alignment puts the words in
    // the middle of the box.
    label_->setFrame({m.box.midX() - m.labelWidth / 2, y, m.labelWidth, m.label.height});
    y += m.label.height + kPadding;
    detailsLabel_->setFrame({m.box.midX() - m.labelWidth / 2, y, m.labelWidth, m.details.height});
}

void ProgressOverlay::draw(gfx::Context& context, const gfx::Rect&) {
    context.setFillColor(gfx::Color::black().withAlpha(0.8));
    context.beginPath();
    // Measured anew from the present texts and mode, by the same sums that place the subviews.
    context.addRoundedRect(boxRect(), kCornerRadius);
    context.fillPath();
}

}  // namespace kit
