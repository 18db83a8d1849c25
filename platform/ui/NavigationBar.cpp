/*
 * Lays out and paints the bar from the top item of its stack. Changes to an item reach the bar
 * through a weak pointer set when the bar takes the item in and, like pushes and pops, only ask
 * for a layout. The layout pass takes down the views placed before and places them anew: back
 * button, left items, right items, then the title in the room that remains. The picture and drawer
 * shared by all bars live in one process-wide object, which bars read when they next lay out or
 * draw.
 */
#include "ui/NavigationBar.h"

#include <algorithm>

#include "foundation/TestingReset.h"
#include "graphics/Context.h"
#include "ui/Button.h"

namespace ui {

namespace {
// What the application sets for every bar; a testing reset takes both away.
struct Defaults {
    gfx::Image::Ptr image;
    NavigationBar::BackgroundDrawer drawer;
};
// Made on first use and never deleted, so it stays valid while other statics are torn down. The
// reset assigns over the same object, so the pointer it captured remains good.
Defaults& defaults() {
    static Defaults* const made = [] {
        auto* kept = new Defaults;
        ns::registerTestingReset([kept] { *kept = Defaults{}; });
        return kept;
    }();
    return *made;
}
gfx::Image::Ptr& defaultImage() { return defaults().image; }
NavigationBar::BackgroundDrawer& drawer() { return defaults().drawer; }
constexpr double kSideMargin = 5;
constexpr double kItemHeight = 30;
}  // namespace

void drawBarBackground(gfx::Context& context, const gfx::Rect& rect, BarStyle style,
                       const std::optional<gfx::Color>& tint) {
    gfx::Color base = tint ? *tint
                           : style == BarStyle::Default ? gfx::Color::rgb255(109, 132, 162) : gfx::Color::white(0.1);
    // Only the style's own colour is made see-through; a tint keeps the alpha it came with.
    if (style == BarStyle::BlackTranslucent && !tint) base = base.withAlpha(0.8);
    // Adds 0.15 to each channel, stopping at 1, and keeps the alpha. The black style's 0.1 becomes
    // 0.25 at the top edge and runs down to 0.1 at the bottom.
    auto lighter = [](const gfx::Color& c) {
        return gfx::Color::rgb(std::min(1.0, c.r + 0.15), std::min(1.0, c.g + 0.15), std::min(1.0, c.b + 0.15), c.a);
    };
    // Saving and restoring keeps the clip from affecting what the caller draws next.
    context.save();
    context.clipToRect(rect);
    context.drawLinearGradient({gfx::GradientStop{0, lighter(base)}, gfx::GradientStop{1, base}},
                               {rect.x(), rect.minY()}, {rect.x(), rect.maxY()});
    context.restore();
}

// ----- item -----

void NavigationItem::changed() {
    // The pointer is empty before a bar takes the item in and expires with the bar; the change is
    // then just stored. The cast down is valid because only a navigation bar sets this pointer, in
    // adopt().
    if (auto bar = bar_.lock()) static_cast<View&>(*bar).setNeedsLayout();
}

// Replaces the whole left side, not just its first item; null leaves the side empty. The animation
// flag is ignored here, as in the other setters.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Taken as given, without a check for null: layout dereferences each entry, so the list must
    // hold none.
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    changed();
}

// ----- bar -----

NavigationBar::NavigationBar() { setUp(); }

NavigationBar::NavigationBar(const gfx::Rect& frame) : View(frame) { setUp(); }

void NavigationBar::setUp() {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setShadowColor(gfx::Color::white(0, 0.5));
    backButton_ = std::make_shared<Button>();
    backButton_->titleLabel().setFont(gfx::Font::boldSystemFontOfSize(12));
    backButton_->setBackgroundColor(gfx::Color::white(1, 0.18));
    backButton_->layer().setCornerRadius(5);
    backButton_->layer().setBorderWidth(1);
    backButton_->layer().setBorderColor(gfx::Color::white(0, 0.35));
    // The back button lives exactly as long as the bar.
    backButton_->addTarget(
        [this](Control&) {
            // With a handler set, the bar leaves its own items alone and the handler has to change
            // the stack.
            if (backHandler_)
                backHandler_();
            else
                popNavigationItem(true);
        },
        ControlEventTouchUpInside);
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void NavigationBar::setDefaultBackgroundImage(gfx::Image::Ptr image) { defaultImage() = std::move(image); }
gfx::Image::Ptr NavigationBar::defaultBackgroundImage() { return defaultImage(); }
void NavigationBar::setBackgroundDrawer(BackgroundDrawer d) { drawer() = std::move(d); }

void NavigationBar::adopt(const std::shared_ptr<NavigationItem>& item) {
    // Needs a bar already owned by a shared pointer. Inside a constructor the weak pointer would
    // still be empty, and the item's changes would not reach the bar.
    if (item) item->bar_ = weak_from_this();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    items_ = std::move(items);
    for (auto& item : items_) adopt(item);
    setNeedsLayout();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    if (!item) return;
    // Comes before the push, which moves the pointer away.
    adopt(item);
    items_.push_back(std::move(item));
    setNeedsLayout();
}

// Gives back the removed item, or null when there is none. The last item can be popped too,
// leaving a bar without a title.
std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
    if (items_.empty()) return nullptr;
    auto item = items_.back();
    items_.pop_back();
    setNeedsLayout();
    return item;
}

// Layout shows the back button exactly when this is not empty, so the rules for hiding it are kept
// here.
std::string NavigationBar::backButtonTitle() const {
    auto top = topItem();
    auto back = backItem();
    if (!top || !back || top->hidesBackButton()) return {};
    // Left items take the back button's place unless the item says they stand beside it.
    if (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton) return {};
    // An explicit back item's title is used as it is. If it is empty, no button shows, as the
    // fallback word below serves only the item's own title.
    if (back->backBarButtonItem()) return back->backBarButtonItem()->title();
    return back->title().empty() ? "返回" : back->title();
}

void NavigationBar::layoutSubviews() {
    // A view may have been moved to another parent since the last pass; it is left there.
    for (auto& v : shown_)
        if (v->superviewPointer() == this) v->removeFromSuperview();
    shown_.clear();
    auto top = topItem();
    const gfx::Rect b = bounds();
    double left = kSideMargin, right = b.width() - kSideMargin;
    auto place = [&](const std::shared_ptr<View>& v, double x, double w) {
        // A view keeps its own height if that is positive and fits the bar, else it gets 30. In a
        // bar 44 high, a view of height 30 starts at 7.
        const double h = v->frame().height() > 0 && v->frame().height() <= b.height() ? v->frame().height() : kItemHeight;
        v->setFrame(gfx::Rect(x, b.midY() - h / 2, w, h));
        addSubview(v);
        shown_.push_back(v);
    };
    const gfx::Color text = textColor();
    const auto showTitled = [&](const std::shared_ptr<View>& v) {
        if (auto* button = dynamic_cast<Button*>(v.get())) button->setTitleColor(text);
    };
    const std::string backTitle = backButtonTitle();
    if (!backTitle.empty()) {
        showTitled(backButton_);
        backButton_->setTitle(backTitle);
        // The text's width plus 20 of padding, at most 100. A title measuring 60 gives a button of
        // 80 at 5, and the next item starts at 90.
        const double w = std::min(100.0, backButton_->sizeThatFits({}).width + 20);
        place(backButton_, left, w);
        left += w + kSideMargin;
    }
    if (top) {
        for (auto& item : top->leftBarButtonItems()) {
            const double w = item->preferredWidth();
            // Custom views keep the colours they came with; only the bar's own buttons follow its
            // text colour.
            if (!item->customView()) showTitled(item->view());
            place(item->view(), left, w);
            left += w + kSideMargin;
        }
        for (auto& item : top->rightBarButtonItems()) {
            const double w = item->preferredWidth();
            if (!item->customView()) showTitled(item->view());
            // Right items are placed from the edge inwards, so the first in the list ends up
            // rightmost.
            right -= w;
            place(item->view(), right, w);
            right -= kSideMargin;
        }
    }
    // The title centres on the bar, squeezed between the items when it must.
    const double room = std::max(0.0, std::min(b.midX() - left, right - b.midX()));
    if (top && top->titleView()) {
        auto tv = top->titleView();
        const gfx::Size s = tv->frame().size;
        const double w = std::min(s.width, right - left);
        // Centred on the bar, then pushed sideways just enough to clear the items. The inner
        // maximum keeps the upper bound from falling below the lower, which std::clamp requires.
        const double x = std::clamp(b.midX() - w / 2, left, std::max(left, right - w));
        tv->setFrame(gfx::Rect(x, b.midY() - s.height / 2, w, s.height));
        addSubview(tv);
        shown_.push_back(tv);
    } else if (top) {
        titleLabel_->setText(top->title());
        titleLabel_->setFont(titleFont);
        titleLabel_->setTextColor(titleColor.value_or(text));
        // Room is half the widest title that can still be centred. With left at 90 and right at
        // 315 in a bar 320 wide it is 70, so a title of 100 gets 140 and stays centred. One of 180
        // does not fit in 140, so it gets 180 and starts at 90, off centre but unclipped.
        const double w = std::max(room * 2, std::min(right - left, gfx::measureText(top->title(), titleFont).width));
        const double x = room * 2 >= w ? b.midX() - w / 2 : left;
        titleLabel_->setFrame(gfx::Rect(x, 0, w, b.height()));
        addSubview(titleLabel_);
        shown_.push_back(titleLabel_);
    }
}

gfx::Color NavigationBar::textColor() const {
    const gfx::Color white = gfx::Color::white();
    const auto& image = backgroundImage_ ? backgroundImage_ : defaultImage();
    // Without a usable picture the answer is white, whatever the tint, style or drawer paints.
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0) return white;
    // The picture's colour, averaged over a grid of its pixels.
    double r = 0, g = 0, b = 0;
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            // Samples the middle of each of 8 by 8 cells: a picture 160 wide is read at 10, 30 and
            // so on to 150. The index stays below the size even for a picture one pixel wide.
            const gfx::Color c = image->pixelAt((2 * i + 1) * image->pixelWidth() / (2 * kSteps),
                                                (2 * j + 1) * image->pixelHeight() / (2 * kSteps));
            r += c.r, g += c.g, b += c.b;
        }
    }
    constexpr double kCount = kSteps * kSteps;
    const gfx::Color background = gfx::Color::rgb(r / kCount, g / kCount, b / kCount);
    const gfx::Color dark = gfx::Color::white(0.15);
    // White wins a tie.
    return gfx::contrastRatio(white, background) >= gfx::contrastRatio(dark, background) ? white : dark;
}

void NavigationBar::draw(gfx::Context& context, const gfx::Rect&) {
    // A picture given to this bar, or to every bar, is what the bar shows; the drawer serves bars without one.
    if (const auto& image = backgroundImage_ ? backgroundImage_ : defaultImage()) {
        // Fills the whole bar, so style and tint play no part once there is a picture.
        context.drawImage(*image, bounds());
        return;
    }
    // A drawer that returns false declines this bar, which then gets the gradient.
    if (drawer() && drawer()(*this, context)) return;
    drawBarBackground(context, bounds(), barStyle_, tintColor_);
}

}  // namespace ui
