/*
 * Keeps one posting identity per account as JSON in the credential store and mirrors the current
 * account's in the session. forAccount() and remove() work by account name and leave the session
 * state alone.
 */
#include "Share_Logic/CurrentAccountSource.h"

#include "Share_Logic/OverallData.h"
#include "foundation/CredentialStore.h"
#include "foundation/Json.h"

namespace {

constexpr const char* kSuffix = "sources_2.0";
constexpr const char* kAccount = "source";

}  // namespace

CurrentAccountSource::Outcome CurrentAccountSource::keep(const ns::Value& identity) {
    const auto session = OverallData::sharedOverallData();
    const std::string name = session->usedUserDic()["name"].stringValue();
    if (name.empty() || identity["uid"].textOrNumber().value_or("") != name) return Outcome::anotherAccount;
    // The store comes first: when it refuses, the session keeps its former identity and the two do
    // not drift apart.
    if (!ns::CredentialStore::shared().set(name + kSuffix, kAccount, ns::toJson(identity))) return Outcome::notStored;
    session->setSourceFromeDic(identity);
    return Outcome::kept;
}

ns::Value CurrentAccountSource::forAccount(const std::string& name) {
    if (name.empty()) return {};
    const auto stored = ns::CredentialStore::shared().get(name + kSuffix, kAccount);
    if (!stored) return {};
    ns::Value identity = ns::parseJson(*stored).value_or(ns::Value());
    return identity.isDictionary() ? identity : ns::Value();
}

bool CurrentAccountSource::remove(const std::string& name) {
    // keep() never stores under an empty name, so there is nothing to remove and that counts as
    // success.
    return name.empty() || ns::CredentialStore::shared().remove(name + kSuffix, kAccount);
}
