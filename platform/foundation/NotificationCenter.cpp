/*
 * Delivers named notifications by calling, on the posting thread, the registrations that match the
 * name and, where one was given, the sender. Adding and removing change one list under the mutex,
 * while a post copies its matches out under that mutex and calls them after letting it go, so a
 * callback can add, remove or post in turn. A registration is tied either to an owner held weakly
 * or to a token, and its active flag tells a running post that it was removed.
 */
#include "foundation/NotificationCenter.h"

#include "foundation/Log.h"
#include "foundation/TestingReset.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace ns {

struct NotificationCenter::Registration {
    std::string name;
    NotificationCenter::Callback callback;
    const void* sender = nullptr;
    bool ownerGiven = false;         // false: held by a token
    std::weak_ptr<const void> owner;
    const void* ownerIdentity = nullptr;
    // Cleared by remove() under the mutex but read by post() without it, hence atomic. It never
    // goes back to true: registering again makes a new Registration.
    std::atomic<bool> active{true};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed, nor replaced by a testing reset (tokens point at it): the reset ends every registration.
    static NotificationCenter* const center = [] {
        auto* made = new NotificationCenter;
        registerTestingReset([made] { made->remove([](const Registration&) { return true; }); });
        return made;
    }();
    return *center;
}

void NotificationCenter::add(std::shared_ptr<Registration> registration) {
    std::lock_guard lock(mutex_);
    // Registrations of owners that died without removing themselves are dropped on the way.
    std::erase_if(registrations_, [](const auto& r) { return r->ownerGiven && r->owner.expired(); });
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::remove(const std::function<bool(const Registration&)>& which) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const auto& r) {
        if (!which(*r)) return false;
        // A post under way may hold this registration in its own copy of the list, which erasing
        // here does not reach; the cleared flag does.
        r->active = false;
        return true;
    });
}

void NotificationCenter::addObserver(const std::weak_ptr<const void>& owner, std::string name, Callback callback,
                                     const void* sender) {
    auto registration = std::make_shared<Registration>();
    registration->name = std::move(name);
    registration->callback = std::move(callback);
    registration->sender = sender;
    registration->ownerGiven = true;
    registration->owner = owner;
    // The plain address is kept beside the weak pointer because an owner that calls
    // removeObserver(this) from its destructor has already expired, and lock() would then give
    // null.
    registration->ownerIdentity = owner.lock().get();
    if (!registration->ownerIdentity) return;  // a dead owner would never be called
    add(std::move(registration));
}

ObserverToken NotificationCenter::addObserver(std::string name, Callback callback, const void* sender) {
    auto registration = std::make_shared<Registration>();
    registration->name = std::move(name);
    registration->callback = std::move(callback);
    registration->sender = sender;
    add(registration);
    return ObserverToken(this, std::move(registration));
}

void NotificationCenter::removeObserver(const void* owner) {
    if (!owner) return;
    remove([owner](const Registration& r) { return r.ownerGiven && r.ownerIdentity == owner; });
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
    if (!owner) return;
    remove([owner, name](const Registration& r) {
        return r.ownerGiven && r.ownerIdentity == owner && r.name == name;
    });
}

void NotificationCenter::post(std::string name, std::shared_ptr<void> object, Value userInfo) {
    const Notification notification{std::move(name), std::move(object), std::move(userInfo)};
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_)
            if (r->name == notification.name && (!r->sender || r->sender == notification.object.get()))
                receivers.push_back(r);
    }
    for (const auto& r : receivers) {
        std::shared_ptr<const void> keepAlive;
        // The owner is locked for the length of the call, so a callback that drops the last other
        // reference does not destroy it midway.
        if (r->ownerGiven && !(keepAlive = r->owner.lock())) continue;
        // Read right before each call, not while collecting: an earlier receiver in this same loop
        // may have removed this one.
        if (!r->active) continue;
        try {
            r->callback(notification);
        } catch (const std::exception& e) {
            log::error("observer of {} failed: {}", notification.name, e.what());
        } catch (...) {
            log::error("observer of {} failed with an unknown exception", notification.name);
        }
    }
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = other.center_;
        registration_ = std::move(other.registration_);
        other.center_ = nullptr;
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
    // Moving by construction empties registration_ but leaves center_ set in the source, so both
    // are tested.
    if (!center_ || !registration_) return;
    const void* mine = registration_.get();
    center_->remove([mine](const NotificationCenter::Registration& r) { return &r == mine; });
    registration_.reset();
    center_ = nullptr;
}

}  // namespace ns
