/*
 * Reads and writes one list of contacts per account in the user defaults. load filters what it
 * finds, while save stores the list as given, so a bad or repeated entry is dropped on reading and
 * not on writing.
 */
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsList.h"

#include <set>

#include "foundation/UserDefaults.h"

std::string RegularContactsList::keyFor(const std::string& account) { return "accountfriends_" + account; }

ns::Value RegularContactsList::load(const std::string& account) {
    ns::Value list = ns::Value::array({});
    std::set<std::string> seen;
    for (const ns::Value& entry : ns::UserDefaults::standard().objectForKey(keyFor(account)).items()) {
        // insert reports whether the "uid" is new, so of two entries with the same one the earlier
        // stays and keeps its place.
        const auto uid = entry["uid"].asString();
        if (!entry.isDictionary() || !uid || uid->empty() || !seen.insert(*uid).second) continue;
        list.append(entry);
    }
    return list;
}

void RegularContactsList::save(const std::string& account, const ns::Value& list) {
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(keyFor(account), list);
    defaults.synchronize();
}

ns::Value RegularContactsList::ticks(const ns::Value& list) {
    ns::Value marks = ns::Value::dictionary({});
    for (const ns::Value& entry : list.items()) marks.set(entry["uid"].stringValue(), "YES");
    return marks;
}
