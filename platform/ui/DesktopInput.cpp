/*
 * Turns window pixels, wheel notches, text and keys into calls on the key window and on the
 * keyboard's text input. Positions pass through the stored fit, so the fit has to be set again
 * whenever the window's size changes, before further events arrive. A press, its moves and its
 * release are tied together by one flag; the key window and the text input are looked up anew for
 * each event and never held.
 */
#include "ui/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "ui/Application.h"
#include "ui/ChoiceView.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Down, move and up carry the same number, so the window sees them as one touch.
constexpr int kFinger = 0;
constexpr double kScaleStep = 0.05;
}  // namespace

double DesktopFit::scaleForUsableHeight(double usableHeight, double contentHeight) {
    if (contentHeight <= 0) return kLargestScale;
    // The small allowance keeps a division's rounding error from taking a whole step off.
    const double fitting = std::floor((usableHeight - kTitleBarAllowance) / contentHeight / kScaleStep + 1e-9) * kScaleStep;
    return std::clamp(fitting, kSmallestScale, kLargestScale);
}

DesktopFit DesktopFit::inWindow(gfx::Size content, gfx::Size window) {
    DesktopFit fit;
    if (content.width <= 0 || content.height <= 0) return fit;
    fit.scale = std::min(window.width / content.width, window.height / content.height);
    // toPoints divides by the scale, so it must not be zero.
    if (fit.scale <= 0) fit.scale = kSmallestScale;
    // Whole pixels, since the host cuts the origin to integers when it copies the picture.
    fit.origin = {std::floor((window.width - content.width * fit.scale) / 2),
                  std::floor((window.height - content.height * fit.scale) / 2)};
    return fit;
}

void DesktopInput::press(gfx::Point pixel) {
    Window* key = Application::shared().keyWindow();
    if (!key) return;
    const gfx::Point point = fit_.toPoints(pixel);
    if (!Application::shared().isStatusBarHidden() && point.y < Screen::kStatusBarHeight) {
        // The predicate does the scrolling itself. Whatever it finds, the press ends here with
        // `pressed_` unset, so the moves and the release that follow are ignored.
        findView(*key, [](View& v) {
            auto* scroll = dynamic_cast<ScrollView*>(&v);
            return scroll && !scroll->isHidden() && scroll->scrollToTop();
        });
        return;
    }
    pressed_ = true;
    key->touchDown(kFinger, point);
}

void DesktopInput::move(gfx::Point pixel) {
    Window* key = Application::shared().keyWindow();
    if (pressed_ && key) key->touchMove(kFinger, fit_.toPoints(pixel));
}

void DesktopInput::release(gfx::Point pixel) {
    if (!pressed_) return;
    // Cleared before the window is looked up, so a press is over even when no window is key any
    // more.
    pressed_ = false;
    if (Window* key = Application::shared().keyWindow()) key->touchUp(kFinger, fit_.toPoints(pixel));
}

bool DesktopInput::wheel(gfx::Point pixel, double notchesX, double notchesY) {
    Window* key = Application::shared().keyWindow();
    if (!key) return false;
    // The hit test needs frames that are up to date.
    key->layoutIfNeeded();
    const gfx::Point point = fit_.toPoints(pixel);
    // Turning towards the start lowers the content offset, hence the minus: -3 notches give +120
    // points.
    const gfx::Point delta{notchesX * kPointsPerNotch, -notchesY * kPointsPerNotch};
    // A view that does not take the turn passes it to its superview, so a sideways turn over a
    // vertical list reaches the pager around it.
    for (View* view = key->hitTest(point, nullptr); view; view = view->superviewPointer())
        if (view->scrollWheel(view->convertPointFrom(point, nullptr), delta)) return true;
    return false;
}

void DesktopInput::type(std::string_view text) { Keyboard::shared().type(text); }

bool DesktopInput::compose(std::string_view text, std::size_t caretCharacters) {
    TextInput* input = Keyboard::input();
    if (!input) return false;
    // Characters to UTF-16 units: a character of four UTF-8 bytes takes two.
    std::size_t units = 0, characters = 0;
    // With "a😀b" and a caret after 2 characters, this counts 1 + 2 = 3 units. A caret past the end
    // stops at the text's end.
    for (std::size_t i = 0; i < text.size() && characters < caretCharacters; ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    input->setMarkedText(std::string(text), units);
    return true;
}

bool DesktopInput::key(Key key, bool extend) {
    // Handled before the text input is looked up, as an alert can be cancelled with nothing
    // focused.
    if (key == Key::Escape) return cancelChoiceOnTop();
    TextInput* input = Keyboard::input();
    if (!input) return false;
    switch (key) {
        case Key::Return: return Keyboard::shared().pressReturn();
        case Key::Backspace: return Keyboard::shared().deleteBackward();
        case Key::Left: input->moveCaret(CaretMove::Back, extend); return true;
        case Key::Right: input->moveCaret(CaretMove::Forward, extend); return true;
        case Key::Up: input->moveCaret(CaretMove::LineUp, extend); return true;
        case Key::Down: input->moveCaret(CaretMove::LineDown, extend); return true;
        case Key::Cut: return input->cut();
        case Key::Copy: return input->copy();
        case Key::Paste: return input->paste();
        case Key::SelectAll: input->selectAll(); return true;
        case Key::Escape: break;
    }
    return false;
}

std::optional<gfx::Rect> DesktopInput::textInputRect() const {
    const TextInput* input = Keyboard::input();
    if (!input) return std::nullopt;
    return fit_.toPixels(input->caretRectInWindow());
}

bool DesktopInput::cancelChoiceOnTop() {
    Window* key = Application::shared().keyWindow();
    if (!key) return false;
    const auto& views = key->subviews();
    // From the last subview, the topmost, backwards. A visible choice without a cancel button ends
    // the search, so Escape never reaches one beneath it.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        auto* choice = dynamic_cast<ChoiceView*>(it->get());
        if (!choice || !choice->isVisible()) continue;
        if (choice->cancelButtonIndex() < 0) return false;
        choice->tapButton(choice->cancelButtonIndex());
        return true;
    }
    return false;
}

}  // namespace ui
