/*
 * Answers what area of the screen is usable and pushes each size change to the application's
 * windows.
 */
#include "ui/Screen.h"

#include "foundation/TestingReset.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

Screen& Screen::main() {
    static ns::SharedInstance<Screen> screen([] { return std::unique_ptr<Screen>(new Screen); });
    return screen.get();
}

gfx::Rect Screen::applicationFrame() const {
    if (Application::shared().isStatusBarHidden()) return bounds();
    // A 320×480 screen gives (0, 20, 320, 460).
    return gfx::Rect(0, kStatusBarHeight, size_.width, size_.height - kStatusBarHeight);
}

void Screen::setSize(gfx::Size points) {
    // Set first, since bounds() reads it.
    size_ = points;
    for (Window* window : Application::shared().windows()) window->setFrame(bounds());
}

}  // namespace ui
