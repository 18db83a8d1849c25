#pragma once

#include "ui/Control.h"

namespace ui {

// An on/off switch: a tap flips it and reports value changed.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const gfx::Rect& frame);
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    gfx::Color onTintColor = gfx::Color::rgb255(0, 127, 234);

    gfx::Size sizeThatFits(gfx::Size) const override { return {79, 27}; }
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    void endTracking(const Touch* touch, const Event& event) override;

private:
    bool on_ = false;
};

}  // namespace ui
