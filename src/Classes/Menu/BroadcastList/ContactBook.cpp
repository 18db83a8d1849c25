/*
 * Turns users of either service into contact records of one shape, groups them by the first pinyin
 * letter of the name and keeps the grouping in the user defaults. The converters build the
 * records, and add() files each one twice: under its group and at the end of the flat list.
 * store() writes the grouping alone, and stored() rebuilds both from it, so after a reload the
 * flat list runs group by group instead of in load order. remembered() works on a recent list its
 * caller passes in and touches no book.
 */
#include "Classes/Menu/BroadcastList/ContactBook.h"

#include <algorithm>

#include <fmt/format.h>

#include "Share_Logic/POAPinyin.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace {

ns::Value contact(std::string name, std::string uid, std::string imageurl, std::string isVip) {
    return ns::Value::dictionary(
        {{"name", std::move(name)}, {"uid", std::move(uid)}, {"imageurl", std::move(imageurl)}, {"isVip", std::move(isVip)}});
}

std::string cacheKey(const std::string& account) { return fmt::format("friends_account_{}", account); }

}  // namespace

// The numeric id becomes text because stored() drops any record whose "uid" is not a string.
ns::Value ContactBook::contactFromSina(const User& user) {
    return contact(user.screen_name.value_or(""), std::to_string(static_cast<std::int64_t>(user.uid)),
                   user.profile_image_url.value_or(""), user.verified ? "1" : "0");
}

// The nick is what is shown; the name serves as the id.
ns::Value ContactBook::contactFromTencent(const qqUser& user) {
    return contact(user.nick.value_or(""), user.name.value_or(""), user.head.value_or(""),
                   std::to_string(user.isvip));
}

ns::Value ContactBook::contactFromTencent(const Source& user) {
    return contact(user.nick.value_or(""), user.name.value_or(""), user.head.value_or(""),
                   std::to_string(user.isvip));
}

// "isVip" is "no" here, neither "0" nor "1", so a reader of the field must not count on those two
// values alone.
ns::Value ContactBook::contactFromSinaSuggestion(const ns::Value& suggestion) {
    return contact(suggestion["screen_name"].stringValue(), std::to_string(suggestion["uid"].longLongValue()),
                   "nullimage", "no");
}

void ContactBook::add(ns::Value record) {
    const std::string group = POAPinyin::firstLetterGroup(record["name"].stringValue());
    if (ns::Value* members = friendsDic_.mutableAt(group))
        members->append(record);
    else
        friendsDic_.set(group, ns::Value::array({record}));
    // The move comes last because both branches above still copy the record into its group.
    friendsList_.append(std::move(record));
}

std::vector<std::string> ContactBook::keyArray() const {
    auto keys = friendsDic_.keys();
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return ns::compareLiteral(a, b) < 0; });
    return keys;
}

std::optional<ContactBook> ContactBook::stored(const std::string& account) {
    const ns::Value cached = ns::UserDefaults::standard().objectForKey(cacheKey(account));
    ContactBook book;
    std::vector<std::string> keys = cached.keys();
    // Sorted as in keyArray(), so the rebuilt flat list follows the order of the sections.
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return ns::compareLiteral(a, b) < 0; });
    // What another program left there is taken only as far as it has the shape written here.
    for (const auto& key : keys) {
        ns::Value members = ns::Value::array({});
        for (const auto& record : cached[key].items())
            if (record.isDictionary() && record["name"].isString() && record["uid"].isString()) {
                members.append(record);
                book.friendsList_.append(record);
            }
        // A group left without a usable record is not created, so no section comes up empty.
        if (!members.empty()) book.friendsDic_.set(key, std::move(members));
    }
    if (book.empty()) return std::nullopt;
    return book;
}

void ContactBook::store(const std::string& account) const {
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(cacheKey(account), friendsDic_);
    defaults.synchronize();
}

ns::Value ContactBook::remembered(const ns::Value& recent, const ns::Value& record) {
    ns::Value list = ns::Value::array({record});
    bool dropped = false;
    for (const auto& earlier : recent.items()) {
        // Matching goes by "uid" alone and drops the first match only. With 3, 2, 1 stored,
        // choosing 2 gives 2, 3, 1. The new record already takes one of the five places, so at
        // most four earlier ones follow.
        if (!dropped && earlier["uid"].stringValue() == record["uid"].stringValue()) {
            dropped = true;
            continue;
        }
        if (list.size() < kRecentLimit) list.append(earlier);
    }
    return list;
}
