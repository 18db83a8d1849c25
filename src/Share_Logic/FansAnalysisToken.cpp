/*
 * Saves, finds and removes authorisation replies in the credential store, one record per user id.
 */
#include "Share_Logic/FansAnalysisToken.h"

#include "foundation/CredentialStore.h"
#include "foundation/Json.h"

namespace {

constexpr const char* kPrefix = "SINAANALYSISACCESSTOKEN_";
constexpr const char* kAccount = "analysis";

}  // namespace

bool FansAnalysisToken::save(const ns::Value& reply) {
    const auto uid = reply["uid"].textOrNumber();
    // Without an id the record would land under the bare prefix, where forUser() never looks.
    if (!uid || uid->empty()) return false;
    return ns::CredentialStore::shared().set(kPrefix + *uid, kAccount, ns::toJson(reply));
}

ns::Value FansAnalysisToken::forUser(const std::string& uid) {
    if (uid.empty()) return {};
    const auto stored = ns::CredentialStore::shared().get(kPrefix + uid, kAccount);
    if (!stored) return {};
    ns::Value record = ns::parseJson(*stored).value_or(ns::Value());
    // Text that does not parse, or is no dictionary, reads the same as no record.
    return record.isDictionary() ? record : ns::Value();
}

// The shared prefix finds the records without a list of user ids.
bool FansAnalysisToken::removeAll() { return ns::CredentialStore::shared().removeServicesWithPrefix(kPrefix); }
