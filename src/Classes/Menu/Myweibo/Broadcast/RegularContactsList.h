#pragma once

#include <string>

#include "foundation/Value.h"

// The favourite repost contacts of each microblog account, kept in the user-defaults store under "accountfriends_"
// and the account's name: contact records ("name", "uid", "imageurl", "isVip") in the user's order, no two with the
// same "uid". Logging out leaves them in place.
class RegularContactsList {
public:
    static std::string keyFor(const std::string& account);
    // What is stored for the account; entries that are no contact record, or repeat a "uid", are left out, and a
    // missing or malformed list reads as empty.
    static ns::Value load(const std::string& account);
    static void save(const std::string& account, const ns::Value& list);
    // The tick marks of the multi-select list: "uid" to "YES" for every entry.
    static ns::Value ticks(const ns::Value& list);
};
