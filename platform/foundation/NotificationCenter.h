#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;  // who posted it, when the poster says so
    Value userInfo;
};

class NotificationCenter;

// Keeps one registration alive; destroying (or reset()) the token ends it.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept = default;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ~ObserverToken();
    void reset();

private:
    friend class NotificationCenter;
    ObserverToken(NotificationCenter* center, std::shared_ptr<void> registration)
        : center_(center), registration_(std::move(registration)) {}
    NotificationCenter* center_ = nullptr;
    std::shared_ptr<void> registration_;
};

// Named notifications delivered synchronously on the posting thread, in order of registration. An observer
// may add or remove registrations (its own or others') while being called: a registration removed during a
// post is not called afterwards.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Delivers while `owner` lives (the owner is kept alive during each call). removeObserver(owner) ends
    // every registration of that owner, also from its destructor. A non-null `sender` only accepts posts
    // whose object is that one.
    void addObserver(const std::weak_ptr<const void>& owner, std::string name, Callback callback,
                     const void* sender = nullptr);
    // Delivers until the token goes away.
    [[nodiscard]] ObserverToken addObserver(std::string name, Callback callback, const void* sender = nullptr);

    void removeObserver(const void* owner);
    void removeObserver(const void* owner, std::string_view name);

    void post(std::string name, std::shared_ptr<void> object = {}, Value userInfo = {});

private:
    friend class ObserverToken;
    struct Registration;
    void add(std::shared_ptr<Registration> registration);
    void remove(const std::function<bool(const Registration&)>& which);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace ns
