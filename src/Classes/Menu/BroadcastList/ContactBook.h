#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

class User;
class qqUser;
class Source;

// The contacts of one account: contact records (dictionaries of the texts "name" the display name, "uid" the id
// the service knows the contact by, "imageurl" the avatar address, "isVip" "0" or "1") in load order, and grouped
// under the first pinyin letter of their names ("#" for an empty name). Also the contact-related stores of the
// user-defaults store: the grouping cached per account and the recently chosen contacts.
class ContactBook {
public:
    static ns::Value contactFromSina(const User& user);
    static ns::Value contactFromTencent(const qqUser& user);
    // A Tencent search result.
    static ns::Value contactFromTencent(const Source& user);
    // A Sina search suggestion: no avatar, no verification mark.
    static ns::Value contactFromSinaSuggestion(const ns::Value& suggestion);

    void add(ns::Value contact);
    const ns::Value& friendsList() const { return friendsList_; }
    const ns::Value& friendsDic() const { return friendsDic_; }
    // The group keys in the platform's plain string order: the sections and the index.
    std::vector<std::string> keyArray() const;
    bool empty() const { return friendsList_.empty(); }

    // The grouping cached for the account; nothing when none or an empty one is stored.
    static std::optional<ContactBook> stored(const std::string& account);
    // Replaces the account's cached grouping.
    void store(const std::string& account) const;

    static constexpr std::size_t kRecentLimit = 5;
    // The recent list with the contact in front, an earlier entry of the same "uid" taken out, at most five.
    static ns::Value remembered(const ns::Value& recent, const ns::Value& contact);

private:
    ns::Value friendsList_ = ns::Value::array({});
    ns::Value friendsDic_ = ns::Value::dictionary({});
};
