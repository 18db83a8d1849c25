/*
 * Reads, reduces and writes the list of accounts that the current account's posts are broadcast
 * to. Nothing is cached: each call asks for the current account anew and derives the storage key
 * from it. Records go through `targetOf` both when read and when saved, which leaves four text
 * fields whatever else they carried. A target is identified by service and binding id together,
 * and changes end in `save`, where duplicates and lists too short to keep are dropped.
 */
#include "Classes/Menu/Sent/SynchronousAccountList.h"

#include "Share_Logic/OverallData.h"
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <vector>

namespace {

// A value that yields neither text nor a number becomes "", so a missing field and an empty one
// compare equal.
std::string textOf(const ns::Value& value) { return value.textOrNumber().value_or(""); }

// The label a service shows for a record: Sina and Tencent records carry "nickname", NetEase and Sohu bindings
// "bind_nickname".
std::string nicknameOf(const ns::Value& record) {
    // Presence decides, not content: an empty "nickname" is shown as it is and does not fall back
    // to the other field.
    if (record.contains("nickname")) return textOf(record["nickname"]);
    return textOf(record["bind_nickname"]);
}

// The account name: Sina and Tencent records carry "name", NetEase and Sohu bindings "bind_username".
std::string nameOf(const ns::Value& record) {
    if (record.contains("name")) return textOf(record["name"]);
    return textOf(record["bind_username"]);
}

std::string typeText(SynchronousAccountList::ServiceKind kind) {
    switch (kind) {
        case SynchronousAccountList::ServiceKind::tencent: return "QQ";
        case SynchronousAccountList::ServiceKind::netease: return "163";
        case SynchronousAccountList::ServiceKind::sohu: return "sohu";
        // Leaves the switch for the return below, so the function has a result on every path.
        case SynchronousAccountList::ServiceKind::sina: break;
    }
    return "SINA";
}

}  // namespace

std::string SynchronousAccountList::key(const ns::Value& account) {
    return "SynchronousAccount_" + textOf(account["name"]);
}

std::optional<ns::Value> SynchronousAccountList::stored() {
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    if (account.isAbsent()) return std::nullopt;
    const ns::Value list = ns::UserDefaults::standard().objectForKey(key(account));
    ns::Value targets = ns::Value::array();
    for (const ns::Value& record : list.items()) {
        if (!record.isDictionary()) continue;
        // Records of an older release are whole bound records; NetEase and Sohu ones carry no "type".
        const auto bound = boundService(record);
        // The list that holds the binding outranks the record's own "type". An old record with bid
        // "7" and no "type" would count as Sina, but if only the NetEase list holds "7" it is read
        // as "163". The "type" decides when the binding is no longer in any list.
        targets.append(targetOf(record, bound.value_or(serviceOf(record))));
    }
    if (targets.empty()) return std::nullopt;
    return targets;
}

void SynchronousAccountList::save(const ns::Value& list) {
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    if (account.isAbsent()) return;
    ns::Value targets = ns::Value::array();
    for (const ns::Value& record : list.items()) {
        // Compared with what has been kept so far, so the first of several equal targets stays, in
        // its place.
        if (bidOf(record).empty() || indexOf(record, targets) >= 0) continue;
        // The service is taken from "type" alone, so records must arrive in stored form; one
        // without a "type" is saved as Sina.
        targets.append(targetOf(record, serviceOf(record)));
    }
    auto& defaults = ns::UserDefaults::standard();
    // Counted after duplicates are dropped: two equal targets make one, and the key is removed.
    if (targets.size() <= 1)
        defaults.removeObject(key(account));
    else
        defaults.setObject(key(account), std::move(targets));
    defaults.synchronize();
}

void SynchronousAccountList::removeBid(const std::string& bid) {
    const auto list = stored();
    if (!list) return;
    ns::Value kept = ns::Value::array();
    for (const ns::Value& record : list->items())
        if (bidOf(record) != bid) kept.append(record);
    // Going through `save` applies the minimum again: taking one target from a list of two removes
    // the key.
    save(kept);
}

ns::Value SynchronousAccountList::targetOf(const ns::Value& record, ServiceKind kind) {
    return ns::Value::dictionary({{"bid", ns::Value(bidOf(record))},
                                  {"type", ns::Value(typeText(kind))},
                                  {"name", ns::Value(nameOf(record))},
                                  {"nickname", ns::Value(nicknameOf(record))}});
}

SynchronousAccountList::ServiceKind SynchronousAccountList::serviceOf(const ns::Value& record) {
    const std::string type = textOf(record["type"]);
    // Both spellings are read, while `typeText` writes "QQ".
    if (type == "QQ" || type == "tencent") return ServiceKind::tencent;
    if (type == "163") return ServiceKind::netease;
    if (type == "sohu") return ServiceKind::sohu;
    return ServiceKind::sina;
}

std::optional<SynchronousAccountList::ServiceKind> SynchronousAccountList::boundService(const ns::Value& target,
                                                                                      ns::Value* record) {
    const std::string bid = bidOf(target);
    // An empty id would otherwise match the first entry that has none.
    if (bid.empty()) return std::nullopt;
    const auto data = OverallData::sharedOverallData();
    std::vector<std::pair<ServiceKind, ns::Value>> lists = {{ServiceKind::sina, data->sinaAccountList()},
                                                            {ServiceKind::tencent, data->tencentAccountList()},
                                                            {ServiceKind::netease, data->easeyAccountList()},
                                                            {ServiceKind::sohu, data->souhuAccountList()}};
    const ServiceKind own = serviceOf(target);
    // Moves the target's own service to the front and keeps the others in order. A Sohu target is
    // looked up in Sohu, Sina, Tencent, NetEase.
    std::stable_partition(lists.begin(), lists.end(), [own](const auto& list) { return list.first == own; });
    for (const auto& [kind, list] : lists) {
        for (const ns::Value& entry : list.items()) {
            if (bidOf(entry) != bid) continue;
            // Written only on a match; when nothing is found the caller's value is left as it was.
            if (record) *record = entry;
            return kind;
        }
    }
    return std::nullopt;
}

std::string SynchronousAccountList::bidOf(const ns::Value& record) { return textOf(record["bid"]); }

bool SynchronousAccountList::sameTarget(const ns::Value& a, const ns::Value& b) {
    return serviceOf(a) == serviceOf(b) && bidOf(a) == bidOf(b);
}

int SynchronousAccountList::indexOf(const ns::Value& target, const ns::Value& list) {
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameTarget(target, items[i])) return static_cast<int>(i);
    return -1;
}
