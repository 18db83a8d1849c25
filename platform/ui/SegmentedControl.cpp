/*
 * Keeps a row of equally wide segments in parallel vectors for title, picture and enabled flag,
 * all read with the same index. Inserting and clearing change the vectors together, and the
 * per-segment setters ignore an index outside the row. A touch that ends inside the control is
 * turned into a segment by its x position, which updates the selection and may report value
 * changed; selecting from code reports nothing. Drawing divides the width in the same way as the
 * touch does.
 */
#include "ui/SegmentedControl.h"

#include <algorithm>

#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Touch.h"

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> titles) {
    for (auto& t : titles) insertSegmentWithTitle(t, numberOfSegments());
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // An index out of range is pulled to the nearest end: with three segments, 9 appends and -2
    // inserts in front.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, numberOfSegments()));
    titles_.insert(titles_.begin() + static_cast<std::ptrdiff_t>(at), title);
    images_.insert(images_.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    enabled_.insert(enabled_.begin() + static_cast<std::ptrdiff_t>(at), true);
    // Keeps the same segment selected when it moves right: with 1 selected, inserting at 0 or 1
    // makes it 2, inserting at 2 leaves it. No selection (-1) is below every position and stays as
    // it is.
    if (selected_ >= static_cast<int>(at)) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    titles_.clear(), images_.clear(), enabled_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    titles_[static_cast<std::size_t>(segment)] = title;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    if (segment < 0 || segment >= numberOfSegments()) return {};
    return titles_[static_cast<std::size_t>(segment)];
}

void SegmentedControl::setImage(gfx::Image::Ptr image, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    images_[static_cast<std::size_t>(segment)] = std::move(image);
    setNeedsDisplay();
}

void SegmentedControl::setEnabledForSegment(bool enabled, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    enabled_[static_cast<std::size_t>(segment)] = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the row clears the selection instead of being ignored.
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::endTracking(const Touch* touch, const Event&) {
    // Without segments the division below would be by zero and the clamp would have its bounds
    // reversed.
    if (!touch || titles_.empty()) return;
    const gfx::Point p = touch->locationInView(this);
    if (!bounds().contains(p)) return;
    // With three segments in a width of 300, x = 250 gives 250 / 100 = 2.5, so segment 2. The
    // clamp keeps the index valid if the quotient reaches the count.
    const int segment = std::clamp(static_cast<int>(p.x / (bounds().width() / numberOfSegments())), 0,
                                   numberOfSegments() - 1);
    if (!enabled_[static_cast<std::size_t>(segment)]) return;
    // A tap on the segment already selected reports nothing, except on a momentary control, where
    // each accepted tap counts as a change.
    const bool changed = segment != selected_ || momentary;
    selected_ = momentary ? kNoSegment : segment;
    setNeedsDisplay();
    if (changed) sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    if (titles_.empty()) return;
    const double w = b.width() / numberOfSegments();
    for (int i = 0; i < numberOfSegments(); ++i) {
        const gfx::Rect r(b.minX() + w * i, b.minY(), w, b.height());
        const bool on = i == selected_;
        context.setFillColor(on ? tintColor : gfx::Color::white());
        context.fillRect(r);
        context.setStrokeColor(tintColor);
        context.setLineWidth(1);
        // Half the line width inwards, so the whole stroke falls inside the segment.
        context.strokeRect(r.insetBy(0.5, 0.5));
        const auto& image = images_[static_cast<std::size_t>(i)];
        // A picture replaces the title; the title is still stored and shows again once the picture
        // is set to null.
        if (image) {
            context.drawImage(*image, contentRect(ContentMode::Center, image->size(), r));
        } else {
            const gfx::Font font = gfx::Font::boldSystemFontOfSize(13);
            gfx::drawText(context, titles_[static_cast<std::size_t>(i)],
                          gfx::Rect(r.x(), r.midY() - font.lineHeight() / 2, r.width(), font.lineHeight()), font,
                          on ? gfx::Color::white() : tintColor, gfx::LineBreakMode::TruncateTail,
                          gfx::TextAlignment::Center);
        }
    }
}

}  // namespace ui
