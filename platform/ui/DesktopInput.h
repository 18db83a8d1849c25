#pragma once

#include <optional>
#include <string_view>

#include "graphics/Geometry.h"

namespace ui {

// Where the screen's content lies in a desktop window: drawn whole at one scale, its aspect kept, in the middle.
struct DesktopFit {
    // A new window's scale: the largest that fits the content's height and a title bar in `usableHeight` pixels,
    // in steps of 0.05, and two pixels a point at most (the program's pictures are drawn for that).
    static double scaleForUsableHeight(double usableHeight, double contentHeight);
    static constexpr double kTitleBarAllowance = 40;
    static constexpr double kLargestScale = 2;
    static constexpr double kSmallestScale = 0.5;
    // Content of `content` points as large as it fits in a window of `window` pixels.
    static DesktopFit inWindow(gfx::Size content, gfx::Size window);

    double scale = 1;
    gfx::Point origin;  // the content's top left corner, in window pixels
    gfx::Point toPoints(gfx::Point pixel) const { return {(pixel.x - origin.x) / scale, (pixel.y - origin.y) / scale}; }
    gfx::Rect toPixels(const gfx::Rect& points) const {
        return gfx::Rect(origin.x + points.x() * scale, origin.y + points.y() * scale, points.width() * scale,
                         points.height() * scale);
    }
};

// What a person does at a desktop window, turned into what the phone's screen gets: the pointer pressed and moved
// is one finger on the key window (a press on the status bar scrolls to the top instead), the wheel or touchpad
// scrolls the view under the pointer, typed text, an input method's composition and keys go to the keyboard's
// first responder, the desktop's editing keys (the arrows, Shift with them, Ctrl with X, C, V and A) select, cut,
// copy and paste there, and Escape answers the alert or action sheet on top with its cancel button. Positions are
// window pixels, placed by the fit.
class DesktopInput {
public:
    enum class Key { Return, Escape, Backspace, Left, Right, Up, Down, Cut, Copy, Paste, SelectAll };
    static constexpr double kPointsPerNotch = 40;

    void setFit(const DesktopFit& fit) { fit_ = fit; }
    const DesktopFit& fit() const { return fit_; }

    void press(gfx::Point pixel);
    void move(gfx::Point pixel);
    void release(gfx::Point pixel);
    // A turn of the wheel in notches (fractions from a touchpad): positive `y` turns away from the person, towards
    // the start of the content, positive `x` towards the right. False when no view under the pointer scrolls.
    bool wheel(gfx::Point pixel, double notchesX, double notchesY);
    void type(std::string_view text);
    // The input method's composition, its caret counted in characters as the input method counts them; empty
    // cancels it. False when no text input is first responder.
    bool compose(std::string_view text, std::size_t caretCharacters);
    // False when the key had nothing to act on. `extend` (Shift held) extends the selection with an arrow.
    bool key(Key key, bool extend = false);
    // Where the input method shows its candidates below: the caret of the text input that is first responder,
    // in window pixels; none when no text input is first responder.
    std::optional<gfx::Rect> textInputRect() const;

private:
    DesktopFit fit_;
    bool pressed_ = false;

    static bool cancelChoiceOnTop();
};

}  // namespace ui
