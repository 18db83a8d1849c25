#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// The broadcast target list of the current account, stored in the user-defaults store under
// "SynchronousAccount_<name>". A target is stored without secrets ("bid", "type", "name", "nickname"); the engine
// finds its live bound record by "bid" when it sends. Lists of an older release, whole records with tokens, still
// read and lose their secrets on the next save. A list of one target or none is never stored: its key is removed.
class SynchronousAccountList {
public:
    enum class ServiceKind { sina, tencent, netease, sohu };

    // "SynchronousAccount_" + the account's "name".
    static std::string key(const ns::Value& account);
    // The stored list of the current account in stored form: an array with at least one target, or nothing.
    static std::optional<ns::Value> stored();
    // Writes the list of targets (stored form) for the current account, de-duplicated; removes the key for one
    // target or none. Flushed at once.
    static void save(const ns::Value& list);
    // Removes every target of that binding from the current account's list, under the same rule.
    static void removeBid(const std::string& bid);

    // The stored form of an account record of the service's bound-account list.
    static ns::Value targetOf(const ns::Value& record, ServiceKind kind);
    // The service of a target, by its "type" ("QQ", "163", "sohu", anything else Sina).
    static ServiceKind serviceOf(const ns::Value& target);
    // The service whose bound-account list holds the target's binding ("bid"): the list of the target's own
    // service first, so that two services' bindings of one id stay two accounts, then the others in the order
    // Sina, Tencent, NetEase, Sohu; nothing when no list holds it. `record` receives the live record.
    static std::optional<ServiceKind> boundService(const ns::Value& target, ns::Value* record = nullptr);
    // The binding id as text; "" when the record has none.
    static std::string bidOf(const ns::Value& record);
    // One account: two targets of the same service and binding.
    static bool sameTarget(const ns::Value& a, const ns::Value& b);
    // The position of the target in the list of targets, or -1.
    static int indexOf(const ns::Value& target, const ns::Value& list);
};
