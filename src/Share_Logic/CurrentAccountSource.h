#pragma once

#include <string>

#include "foundation/Value.h"

// The posting identity that an authorization of the current account under the product's second application of its
// service made: {"uid", "appkey", "appsecret", "token", "tokensecret", "status"}. It holds an application secret and
// tokens, so it is kept in the credential store under the account's name followed by "sources_2.0", and in the
// session state (setSourceFromeDic).
class CurrentAccountSource {
public:
    enum class Outcome { kept, anotherAccount, notStored };

    // Keeps the identity when its "uid" is the current account's "name"; nothing is kept for another account or
    // when the store refuses it.
    static Outcome keep(const ns::Value& identity);
    // The identity kept for the account name, or absent.
    static ns::Value forAccount(const std::string& name);
    static bool remove(const std::string& name);
};
