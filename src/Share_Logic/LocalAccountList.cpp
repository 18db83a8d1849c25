/*
 * Keeps the whole list as one JSON text in a single credential entry, so each store replaces
 * everything and an empty list removes the entry.
 */
#include "Share_Logic/LocalAccountList.h"

#include "foundation/CredentialStore.h"
#include "foundation/Json.h"

namespace {

constexpr const char* kService = "WeiBoAccount";
constexpr const char* kAccount = "accounts";

}  // namespace

bool LocalAccountList::store(const ns::Value& list) {
    auto& credentials = ns::CredentialStore::shared();
    if (list.empty()) return credentials.remove(kService, kAccount);
    return credentials.set(kService, kAccount, ns::toJson(list));
}
