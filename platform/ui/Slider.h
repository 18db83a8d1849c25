#pragma once

#include "graphics/Image.h"
#include "ui/Control.h"

namespace ui {

// A value between a minimum and a maximum, set by dragging the thumb (value changed while moving when continuous,
// else once at the end).
class Slider : public Control {
public:
    using Control::Control;
    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue = 0;
    double maximumValue = 1;
    bool continuous = true;
    gfx::Image::Ptr thumbImage, minimumTrackImage, maximumTrackImage;

    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event& event) override;

private:
    double value_ = 0;
    void follow(const Touch& touch, bool report);
};

}  // namespace ui
