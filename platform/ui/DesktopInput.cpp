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
    if (fit.scale <= 0) fit.scale = kSmallestScale;
    fit.origin = {std::floor((window.width - content.width * fit.scale) / 2),
                  std::floor((window.height - content.height * fit.scale) / 2)};
    return fit;
}

void DesktopInput::press(gfx::Point pixel) {
    Window* key = Application::shared().keyWindow();
    if (!key) return;
    const gfx::Point point = fit_.toPoints(pixel);
    if (!Application::shared().isStatusBarHidden() && point.y < Screen::kStatusBarHeight) {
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
    pressed_ = false;
    if (Window* key = Application::shared().keyWindow()) key->touchUp(kFinger, fit_.toPoints(pixel));
}

bool DesktopInput::wheel(gfx::Point pixel, double notchesX, double notchesY) {
    Window* key = Application::shared().keyWindow();
    if (!key) return false;
    key->layoutIfNeeded();
    const gfx::Point point = fit_.toPoints(pixel);
    const gfx::Point delta{notchesX * kPointsPerNotch, -notchesY * kPointsPerNotch};
    for (View* view = key->hitTest(point, nullptr); view; view = view->superviewPointer())
        if (view->scrollWheel(view->convertPointFrom(point, nullptr), delta)) return true;
    return false;
}

void DesktopInput::type(std::string_view text) { Keyboard::shared().type(text); }

bool DesktopInput::key(Key key) {
    switch (key) {
        case Key::Return: return Keyboard::shared().pressReturn();
        case Key::Backspace: return Keyboard::shared().deleteBackward();
        case Key::Escape: return cancelChoiceOnTop();
    }
    return false;
}

bool DesktopInput::cancelChoiceOnTop() {
    Window* key = Application::shared().keyWindow();
    if (!key) return false;
    const auto& views = key->subviews();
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
