/*
 * A row of selectable segments built on the touch tracking of Control, of which it overrides only
 * the end, so the choice falls where the finger lifts.
 */
#pragma once

#include <string>
#include <vector>

#include "graphics/Image.h"
#include "ui/Control.h"

namespace ui {

// Side-by-side segments with titles or pictures; a tap selects one and reports value changed (a momentary
// control lets the selection go again).
class SegmentedControl : public Control {
public:
    // Below every valid index, so comparing it with a segment while drawing never matches.
    static constexpr int kNoSegment = -1;
    SegmentedControl() = default;
    explicit SegmentedControl(std::vector<std::string> titles);

    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setImage(gfx::Image::Ptr image, int segment);
    void setEnabledForSegment(bool enabled, int segment);
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    // Read when a touch ends; switching it on leaves an existing selection in place until then.
    bool momentary = false;
    gfx::Color tintColor = gfx::Color::rgb255(41, 118, 232);

    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    void endTracking(const Touch* touch, const Event& event) override;

private:
    // The length of titles_ is the segment count. The other two vectors must stay equally long,
    // since indices are checked against this one alone.
    std::vector<std::string> titles_;
    std::vector<gfx::Image::Ptr> images_;
    std::vector<bool> enabled_;
    int selected_ = kNoSegment;
};

}  // namespace ui
