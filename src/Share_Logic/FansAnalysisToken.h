#pragma once

#include <string>

#include "foundation/Value.h"

// The analysis service's authorisation reply of one Sina user ("access", "expires_in", "uid"), kept whole in the
// credential store under "SINAANALYSISACCESSTOKEN_" and the user id.
class FansAnalysisToken {
public:
    // Stored under the reply's "uid"; false when it has none or the store refuses it.
    static bool save(const ns::Value& reply);
    // The record of the user id (an account's "name"), or absent.
    static ns::Value forUser(const std::string& uid);
    // Every record, whichever user it was stored under.
    static bool removeAll();
};
