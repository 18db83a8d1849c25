/*
 * Moves the first-responder role between objects through one shared pointer, and shows or hides
 * the keyboard to match. Becoming first asks the old holder to resign, tells it, then tells the
 * new one; the touch methods just pass the event along the nextResponder() chain until an override
 * stops it.
 */
#include "ui/Responder.h"

#include "foundation/TestingReset.h"

#include "ui/Keyboard.h"

namespace ui {

namespace {
// Cleared by the responder's destructor, so it never dangles; a testing reset forgets it.
Responder*& current() {
    // The slot is allocated once and never freed, so a responder destroyed late in program exit
    // can still read it.
    static Responder** const made = [] {
        ns::registerTestingReset([] { current() = nullptr; });
        return new Responder*(nullptr);
    }();
    return *made;
}
}  // namespace

Responder::~Responder() {
    if (current() == this) {
        current() = nullptr;
        // The stored flag is read because a virtual usesKeyboard() call in this destructor would
        // no longer reach a derived class.
        if (usesKeyboardWhileFirst_) Keyboard::shared().hide();
    }
}

Responder* Responder::firstResponder() { return current(); }

bool Responder::isFirstResponder() const { return current() == this; }

bool Responder::becomeFirstResponder() {
    if (current() == this) return true;
    if (!canBecomeFirstResponder()) return false;
    Responder* old = current();
    const bool oldUsedKeyboard = old && old->usesKeyboard();
    if (old) {
        if (!old->canResignFirstResponder()) return false;
        // Cleared before the hook, so the old responder already finds itself not first when told.
        current() = nullptr;
        old->didResignFirstResponder();
    }
    current() = this;
    usesKeyboardWhileFirst_ = usesKeyboard();
    didBecomeFirstResponder();
    // Handing focus from one text input to another keeps the keyboard up without hiding it in between.
    if (usesKeyboardWhileFirst_)
        Keyboard::shared().show();
    else if (oldUsedKeyboard)
        Keyboard::shared().hide();
    return true;
}

bool Responder::resignFirstResponder() {
    if (current() != this) return true;
    if (!canResignFirstResponder()) return false;
    current() = nullptr;
    didResignFirstResponder();
    if (usesKeyboardWhileFirst_) Keyboard::shared().hide();
    return true;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace ui
