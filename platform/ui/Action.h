#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace ui {

// A callback, optionally tied to an owner object: once the owner is gone the callback no longer runs.
// This is how controls, bar items and gesture recognizers hold their targets without keeping them alive.
template <class Signature>
class OwnedAction {
public:
    OwnedAction(std::function<Signature> action, std::weak_ptr<const void> owner)
        : action_(std::move(action)), owner_(std::move(owner)), owned_(!isUnset(owner_)) {}

    bool isAlive() const { return action_ && (!owned_ || !owner_.expired()); }
    template <class... Args>
    void operator()(Args&&... args) const {
        if (isAlive()) action_(std::forward<Args>(args)...);
    }
    bool isOwnedBy(const void* owner) const {
        auto locked = owner_.lock();
        return locked && locked.get() == owner;
    }

private:
    std::function<Signature> action_;
    std::weak_ptr<const void> owner_;
    bool owned_;

    static bool isUnset(const std::weak_ptr<const void>& w) {
        const std::weak_ptr<const void> empty;
        return !w.owner_before(empty) && !empty.owner_before(w);
    }
};

}  // namespace ui
