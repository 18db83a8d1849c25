#include "Share_Logic/Service.h"

#include <mutex>

#include "foundation/Crypto.h"
#include "foundation/Reachability.h"
#include "foundation/TestingReset.h"

namespace {

// Screens hand the text over on the main thread, but a lock keeps a stray worker from tearing it. A testing reset
// clears it like ClearText.
struct PendingText {
    std::mutex mutex;
    std::optional<std::string> text;
};

PendingText& pending() {
    static PendingText* const made = [] {
        ns::registerTestingReset(Service::ClearText);
        return new PendingText;
    }();
    return *made;
}

}  // namespace

std::optional<std::string> Service::getText() {
    std::lock_guard lock(pending().mutex);
    return pending().text;
}

void Service::setText(std::optional<std::string> text) {
    std::lock_guard lock(pending().mutex);
    pending().text = std::move(text);
}

void Service::ClearText() { setText(std::nullopt); }

int Service::isNetWork() {
    switch (ns::Reachability::probeStatus()) {
        case ns::NetworkStatus::reachableViaWiFi: return 2;
        case ns::NetworkStatus::reachableViaWWAN: return 1;
        case ns::NetworkStatus::notReachable: return 0;
    }
    return 0;
}

std::string Service::md5(const std::string& text) { return ns::md5Hex(std::string_view(text.c_str())); }
