#pragma once

#include <memory>
#include <vector>

namespace ui {

class Touch;
class Event;
using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Anything that takes part in the responder chain: views, view controllers, the application.
// Touches a responder does not handle go on to its next responder. At most one responder is the first
// responder at a time; text inputs that become it raise the virtual keyboard.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder();
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Virtual so that a compound view (the search bar) can hand them to the input inside it.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    static Responder* firstResponder();
    // Whether this responder, while first, shows the virtual keyboard.
    virtual bool usesKeyboard() const { return false; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // This object as a shared pointer of one of its classes (a delegate interface, for instance); empty while
    // it is being constructed or when it is not of that class.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

protected:
    // Called after this responder became or stopped being the first responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    bool usesKeyboardWhileFirst_ = false;
};

}  // namespace ui
