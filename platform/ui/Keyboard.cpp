/*
 * Keeps the state of the on-screen keyboard, places its view on the key window and passes typed
 * text to the first responder. show(), hide() and setHeight() first update the state, then call
 * placeView(), which reads it, and then post the will notifications. The did notifications follow
 * after kAnimationDuration, if the keyboard is then still up or down as the call left it. type()
 * and deleteBackward() look up the first responder themselves and do not depend on the keyboard
 * being visible.
 */
#include "ui/Keyboard.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Packs a rectangle under the four keys that frameFromUserInfo() reads back; the two must change
// together.
ns::Value rectValue(const gfx::Rect& r) {
    return ns::Value::dictionary({{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}
}  // namespace

Keyboard& Keyboard::shared() {
    // The constructor is private, so the instance is made with new inside this member, where
    // std::make_unique could not reach it.
    static ns::SharedInstance<Keyboard> keyboard([] { return std::unique_ptr<Keyboard>(new Keyboard); });
    return keyboard.get();
}

const std::shared_ptr<View>& Keyboard::view() {
    // Built on first use and kept from then on, on a window or off it. placeView() finds the
    // subviews by position, so the hint must be added first and the button second.
    if (view_) return view_;
    view_ = std::make_shared<View>();
    view_->setBackgroundColor(gfx::Color::rgb255(200, 204, 212));
    auto hint = std::make_shared<Label>();
    hint->setText("键盘：请用电脑键盘输入");
    hint->setFont(gfx::Font::systemFontOfSize(16));
    hint->setTextColor(gfx::Color::white(0.3));
    hint->setBackgroundColor(gfx::Color::clear());
    hint->setTextAlignment(gfx::TextAlignment::Center);
    view_->addSubview(hint);
    // The one key: lowers the keyboard, uncovering what lies beneath it.
    auto done = std::make_shared<Button>();
    done->setTitle("完成");
    done->setTitleColor(gfx::Color::white(0.2));
    done->setBackgroundColor(gfx::Color::white(1, 0.8));
    done->layer().setCornerRadius(5);
    done->addTarget(
        [](Control&) {
            // Goes through the responder and not hide(), which would leave the text input as first
            // responder with its keyboard down.
            if (Responder* responder = Responder::firstResponder()) responder->resignFirstResponder();
        },
        ControlEventTouchUpInside);
    view_->addSubview(done);
    return view_;
}

void Keyboard::placeView() {
    const auto& keys = view();
    Window* window = Application::shared().keyWindow();
    // With no key window the view comes off too, though visible_ stays as it was.
    if (!visible_ || !window) {
        keys->removeFromSuperview();
        return;
    }
    // frame() is in screen coordinates, while the view needs its place in the window's.
    keys->setFrame(window->convertRectFrom(frame(), nullptr));
    const gfx::Rect bounds = keys->bounds();
    keys->subviews()[0]->setFrame(bounds);
    // On a keyboard 320 points wide the button spans x = 250 to 314, which leaves 6 points at the
    // right.
    keys->subviews()[1]->setFrame(gfx::Rect(bounds.width() - 70, 6, 64, 32));
    // Added again only when the window or the level differs, so a change of height just moves the
    // view.
    if (keys->window() != window || window->levelOf(keys.get()) != WindowLevel::Keyboard)
        window->addSubview(keys, WindowLevel::Keyboard);
}

gfx::Rect Keyboard::frame() const {
    const gfx::Rect screen = Screen::main().bounds();
    // On a screen 480 points high, the default height of 216 puts the top edge at 264.
    return gfx::Rect(0, screen.height() - height_, screen.width(), height_);
}

gfx::Rect Keyboard::hiddenFrame() const {
    const gfx::Rect screen = Screen::main().bounds();
    // Same size, but starting at the screen's bottom edge, so none of it shows.
    return gfx::Rect(0, screen.height(), screen.width(), height_);
}

gfx::Rect Keyboard::frameFromUserInfo(const ns::Value& userInfo, std::string_view key) {
    const ns::Value& r = userInfo[key];
    return gfx::Rect(r["x"].doubleValue(), r["y"].doubleValue(), r["width"].doubleValue(), r["height"].doubleValue());
}

void Keyboard::post(const char* name, const gfx::Rect& begin, const gfx::Rect& end) {
    ns::NotificationCenter::defaultCenter().post(
        name, {},
        ns::Value::dictionary({{kKeyboardFrameBeginKey, rectValue(begin)},
                               {kKeyboardFrameEndKey, rectValue(end)},
                               {kKeyboardAnimationDurationKey, kAnimationDuration},
                               {kKeyboardAnimationCurveKey, 0}}));
}

void Keyboard::show() {
    if (visible_) return;
    visible_ = true;
    // Comes after visible_ is set, which it reads, and before the posts, so observers find the
    // view already placed.
    placeView();
    const gfx::Rect begin = hiddenFrame(), end = frame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillShowNotification, begin, end);
    ns::performAfter(kAnimationDuration, [this, begin, end] {
        if (!visible_) return;
        post(kKeyboardDidChangeFrameNotification, begin, end);
        post(kKeyboardDidShowNotification, begin, end);
    });
}

void Keyboard::hide() {
    if (!visible_) return;
    visible_ = false;
    placeView();
    // frame() does not depend on visible_, so it still gives the place the keyboard is leaving.
    const gfx::Rect begin = frame(), end = hiddenFrame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillHideNotification, begin, end);
    ns::performAfter(kAnimationDuration, [this, begin, end] {
        if (visible_) return;
        post(kKeyboardDidChangeFrameNotification, begin, end);
        post(kKeyboardDidHideNotification, begin, end);
    });
}

void Keyboard::setHeight(double height) {
    if (height == height_) return;
    // Taken before height_ changes, as frame() is worked out from it.
    const gfx::Rect begin = frame();
    height_ = height;
    // While the keyboard is down the new height is only stored, and the next show() uses it.
    if (!visible_) return;
    placeView();
    const gfx::Rect end = frame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillShowNotification, begin, end);
    ns::performAfter(kAnimationDuration, [this, begin, end] {
        if (!visible_) return;
        post(kKeyboardDidChangeFrameNotification, begin, end);
        post(kKeyboardDidShowNotification, begin, end);
    });
}

// Gives null both when there is no first responder and when it does not take text.
TextInput* Keyboard::input() { return dynamic_cast<TextInput*>(Responder::firstResponder()); }

bool Keyboard::type(std::string_view text) {
    TextInput* input = Keyboard::input();
    if (!input) return false;
    // Return presses go one by one; the text between them is inserted whole, as an input method commits it.
    std::size_t start = 0;
    // For "ab\ncd" the input gets "ab", a return and "cd". When the text ends in a return, start
    // equals the size on the last round, the piece is empty and the loop ends.
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty()) input->insertText(std::string(piece));
        if (nl == std::string_view::npos) break;
        // The first responder may change on return (a field that moves to the next one).
        input = Keyboard::input();
        // Still true, because an input was there at the start; the rest of the text is dropped.
        if (!input) return true;
        input->insertText("\n");
        input = Keyboard::input();
        if (!input) return true;
        start = nl + 1;
    }
    return true;
}

bool Keyboard::deleteBackward() {
    TextInput* input = Keyboard::input();
    if (!input) return false;
    input->deleteBackward();
    return true;
}

}  // namespace ui
