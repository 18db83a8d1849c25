#pragma once

#include "foundation/Value.h"

// The Sina and Tencent accounts added without a product account, as the device keeps them. Their records hold
// access tokens and application secrets, so the list lives in the credential store only ("WeiBoAccount").
class LocalAccountList {
public:
    // Keeps the list in place of the one kept before; an empty list leaves none. False when the store refused.
    static bool store(const ns::Value& list);
};
