#include "Share_Logic/Service.h"

#include "foundation/Crypto.h"
#include "foundation/Guarded.h"
#include "foundation/Reachability.h"
#include "foundation/TestingReset.h"

namespace {

// Screens hand the text over on the main thread, but a lock keeps a stray worker from tearing it. A testing reset
// clears it like ClearText.
ns::Guarded<std::optional<std::string>>& pendingText() {
    static auto* const made = [] {
        ns::registerTestingReset(Service::ClearText);
        return new ns::Guarded<std::optional<std::string>>;
    }();
    return *made;
}

}  // namespace

std::optional<std::string> Service::getText() { return pendingText().get(); }

void Service::setText(std::optional<std::string> text) { pendingText().set(std::move(text)); }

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
