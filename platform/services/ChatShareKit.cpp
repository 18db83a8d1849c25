/*
 * Holds the registered id, the accepted requests and the recognised addresses behind one mutex,
 * and hands out copies so callers never read guarded state unlocked. Until a non-empty id is
 * registered, sending and address handling both refuse and record nothing.
 */
#include "services/ChatShareKit.h"

#include "foundation/TestingReset.h"
#include "foundation/Text.h"
#include "foundation/Url.h"

namespace kit {

ChatShareKit& ChatShareKit::shared() {
    static ns::SharedInstance<ChatShareKit> kit([] { return std::unique_ptr<ChatShareKit>(new ChatShareKit); });
    return kit.get();
}

void ChatShareKit::registerApp(const std::string& appId) {
    std::lock_guard lock(mutex_);
    appId_ = appId;
}

std::string ChatShareKit::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool ChatShareKit::handleOpenURL(const std::string& url, const std::weak_ptr<ChatShareDelegate>& delegate) {
    {
        // The lock ends with this block, before the delegate is told: the mutex is not recursive,
        // so a delegate calling back into the kit would otherwise deadlock.
        std::lock_guard lock(mutex_);
        const std::string scheme = ns::urlScheme(url);
        if (appId_.empty() || scheme.empty() || !ns::equalsCaseInsensitive(scheme, appId_)) return false;
        handled_.push_back(url);
    }
    // An expired delegate is skipped, yet the address stays recorded and counts as handled.
    if (auto target = delegate.lock()) target->chatApplicationDidReturn(url);
    return true;
}

bool ChatShareKit::sendRequest(const ChatSendRequest& request) {
    std::lock_guard lock(mutex_);
    if (appId_.empty()) return false;
    // A text-only request passes without a page address, even when its text is empty.
    if (!request.textOnly && request.message.webpageUrl.empty()) return false;
    sent_.push_back(request);
    return true;
}

std::vector<ChatSendRequest> ChatShareKit::sentRequests() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<std::string> ChatShareKit::handledURLs() const {
    std::lock_guard lock(mutex_);
    return handled_;
}

void ChatShareKit::clearRecords() {
    std::lock_guard lock(mutex_);
    sent_.clear();
    handled_.clear();
}

}  // namespace kit
