#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Value.h"
#include "graphics/Geometry.h"
#include "ui/TextInput.h"

namespace ui {

class View;

// Notification names of the virtual keyboard. The user info holds the begin and end frames (screen
// coordinates; read them with Keyboard::frameFromUserInfo), the animation duration and curve.
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "KeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationKey = "KeyboardAnimationDuration";
inline constexpr const char* kKeyboardAnimationCurveKey = "KeyboardAnimationCurve";

// The keys a text input asks the keyboard for.
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// The on-screen keyboard. It rises when a text input becomes the first responder and goes down when the last one
// resigns, posting the will/did show and hide notifications (the did ones after the slide, in run-loop time).
// Its height is 216 points unless set (a candidate bar makes it taller); a change while it is up is announced too.
// While up, its view lies on the key window above the screens and below alerts, and takes the touches that land
// on it: the text itself comes from the computer's keyboard, and its one key ("完成") lowers it.
class Keyboard {
public:
    static Keyboard& shared();
    static constexpr double kDefaultHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    bool isVisible() const { return visible_; }
    double height() const { return height_; }
    void setHeight(double height);
    // Where the keyboard is on the screen when up (or would be, when down).
    gfx::Rect frame() const;
    static gfx::Rect frameFromUserInfo(const ns::Value& userInfo, std::string_view key);
    // The keyboard's view; on a window only while the keyboard is up.
    const std::shared_ptr<View>& view();

    // The first responder when it takes text.
    static TextInput* input();
    // Typing into the first responder; false when no text input is first responder. "\n" presses return.
    bool type(std::string_view text);
    bool pressReturn() { return type("\n"); }
    bool deleteBackward();

    // Called by the responders.
    void show();
    void hide();

private:
    Keyboard() = default;
    bool visible_ = false;
    double height_ = kDefaultHeight;
    std::shared_ptr<View> view_;

    void post(const char* name, const gfx::Rect& begin, const gfx::Rect& end);
    gfx::Rect hiddenFrame() const;
    // Puts the view on the key window at the keyboard's frame, or takes it off.
    void placeView();
};

}  // namespace ui
