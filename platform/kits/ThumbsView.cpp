/*
 * Lays out a scrolling grid that holds thumbnails only for the lines in sight. reloadData() asks
 * the data source for the count, sizes the content and forces a layout; layoutSubviews() then
 * works out the visible index range, puts thumbnails outside it into the pool and asks the source
 * for the missing ones. Scrolling requests the same layout again. The line count, gap and frames
 * all derive from thumbsPerLine(), so they stay in step.
 */
#include "kits/ThumbsView.h"

#include <algorithm>
#include <cmath>

namespace kit {

ThumbView::ThumbView(const gfx::Rect& frame) : ui::Button(frame) {
    setClipsToBounds(true);
    imageView().setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView().setClipsToBounds(true);
    addTarget(
        [this](ui::Control&) {
            // The index is read at the time of the press, so a reused thumbnail reports its
            // present place; once the owner is gone a press does nothing.
            if (auto owner = owner_.lock()) owner->didSelectThumbAtIndex(index);
        },
        ui::ControlEventTouchUpInside);
}

void ThumbView::setHasBorder(bool border) {
    layer().setBorderWidth(border ? 1 : 0);
    layer().setBorderColor(gfx::Color::white(0.85));
}

void ThumbView::layoutSubviews() {
    ui::Button::layoutSubviews();
    imageView().setFrame(bounds());
}

ThumbsView::ThumbsView() { setUp(); }

ThumbsView::ThumbsView(const gfx::Rect& frame) : ui::ScrollView(frame) { setUp(); }

void ThumbsView::setUp() {
    alwaysBounceVertical = true;
    setBackgroundColor(gfx::Color::white());
}

int ThumbsView::thumbsPerLine() const {
    if (thumbsPerRow > 0) return thumbsPerRow;
    const double width = bounds().size.width;
    const double thumb = std::max(1.0, thumbSize.width);
    int n = static_cast<int>(std::floor(width / thumb));
    // With 75-point thumbnails a width of 320 fits 4 and leaves 20, so 4 stay; a width of 300
    // leaves nothing, so the line drops to 3 and gets room for gaps.
    if (width - n * thumb < 5) --n;
    return std::max(1, n);
}

double ThumbsView::gap() const {
    const int n = thumbsPerLine();
    // The rest is shared by n + 1 gaps: (320 - 4 * 75) / 5 = 4. It is held at 0 when a fixed
    // thumbsPerRow asks for more than fit.
    return std::max(0.0, std::round((bounds().size.width - n * thumbSize.width) / (n + 1)));
}

gfx::Rect ThumbsView::frameForThumbAtIndex(int index) const {
    const int n = thumbsPerLine();
    const double g = gap();
    return {g + (index % n) * (thumbSize.width + g), g + (index / n) * (thumbSize.height + g), thumbSize.width,
            thumbSize.height};
}

std::shared_ptr<ThumbView> ThumbsView::thumbAtIndex(int index) const {
    const auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

std::shared_ptr<ThumbView> ThumbsView::dequeueReusableThumbView() {
    if (reusable_.empty()) return nullptr;
    auto view = reusable_.back();
    reusable_.pop_back();
    return view;
}

void ThumbsView::putAside(std::map<int, std::shared_ptr<ThumbView>>::iterator it) {
    it->second->removeFromSuperview();
    reusable_.push_back(it->second);
    shown_.erase(it);
}

void ThumbsView::reloadData() {
    while (!shown_.empty()) putAside(shown_.begin());
    auto source = dataSource_.lock();
    count_ = source ? std::max(0, source->thumbsViewNumberOfThumbs(*this)) : 0;
    updateContentSize();
    setNeedsLayout();
    layoutIfNeeded();
}

void ThumbsView::updateContentSize() {
    // Rounds up, so a part-filled last line counts: 10 thumbnails at 4 per line give 13 / 4 = 3
    // lines.
    const int lines = (count_ + thumbsPerLine() - 1) / thumbsPerLine();
    setContentSize({bounds().size.width, lines * (thumbSize.height + gap()) + gap() + kRoomBelow});
}

void ThumbsView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    auto source = dataSource_.lock();
    if (!source || count_ == 0) return;
    const int n = thumbsPerLine();
    const double line = thumbSize.height + gap();
    const double top = contentOffset().y, bottom = top + bounds().size.height;
    // With lines of 79 points, a gap of 4 and 4 per line, an offset of 200 gives floor(196 / 79) =
    // 2, so the first index is 8. At offset 0 the floor is -1, which max() lifts to 0.
    const int first = std::max(0, static_cast<int>(std::floor((top - gap()) / line)) * n);
    const int end = std::min(count_, (static_cast<int>(std::floor((bottom - gap()) / line)) + 1) * n);
    for (auto it = shown_.begin(); it != shown_.end();) {
        // Taken before putAside() erases the entry, which would invalidate the iterator. This pass
        // runs before new thumbnails are requested, so the source can reuse these at once.
        const auto next = std::next(it);
        if (it->first < first || it->first >= end) putAside(it);
        it = next;
    }
    for (auto& [i, thumb] : shown_) thumb->setFrame(frameForThumbAtIndex(i));
    for (int i = first; i < end; ++i) {
        if (shown_.count(i)) continue;
        auto thumb = source->thumbsView_thumbForIndex(*this, i);
        // An index left without a thumbnail stays out of shown_, so the next layout asks for it
        // again.
        if (!thumb) continue;
        thumb->index = i;
        thumb->setFrame(frameForThumbAtIndex(i));
        thumb->setHasBorder(thumbsHaveBorder);
        insertSubview(thumb, 0);
        shown_[i] = thumb;
    }
}

}  // namespace kit
