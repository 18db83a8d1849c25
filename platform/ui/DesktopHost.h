#pragma once

#include <functional>
#include <string>

namespace ui {

// Shows the application's key window in a desktop window (SDL2) named as the application, at the largest scale
// that fits the screen it opens on; the person may resize it, and the content is drawn afresh at the scale that
// fits (DesktopFit). What the person does goes through DesktopInput: presses and drags become touches, the wheel
// scrolls, typed text goes to the first responder, Backspace deletes, Enter presses return, the editing keys
// select, cut, copy and paste, and Escape cancels an alert or sheet. An input method (IBus, fcitx: SDL speaks to
// them) shows its composition in the text input and its candidates below the caret. The general pasteboard's text
// is the desktop's clipboard while the window is open. The main run loop runs in real time until the window is
// closed. Addresses the application opens outside (http, https, mailto) go to the desktop's opener.
class DesktopHost {
public:
    // Opens the window, calls `started`, then runs until the window closes; false with a reason, before
    // `started`, when there is no display to open a window on.
    static bool run(const std::function<void()>& started, std::string* error = nullptr);
    // Hands an address to xdg-open without a shell; false for anything but http, https and mailto.
    static bool openOnDesktop(const std::string& url);

private:
    static bool handToOpener(const std::string& url);
};

}  // namespace ui
