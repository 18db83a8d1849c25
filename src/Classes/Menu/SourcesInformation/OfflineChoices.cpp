/*
 * Keeps the list of offline categories in the user defaults and builds changed versions of it. The
 * functions that take a list never alter it: they return a new one of the same length and order,
 * and the caller must pass that to store for it to last. Categories are matched by the text of
 * their "ID", not by position. A change is therefore read, merge, store, and starting from a
 * freshly read list keeps what others have stored since.
 */
#include "Classes/Menu/SourcesInformation/OfflineChoices.h"

#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "foundation/UserDefaults.h"

ns::Value OfflineChoices::defaults() {
    ns::Value list = ns::Value::array();
    const ns::Value menu = SourcesListViewController::defaultMenu();
    // A menu entry holds the name at 0 and the number at 1; the number becomes text because later
    // matching compares strings.
    for (const auto& entry : menu.items())
        list.append(ns::Value::dictionary({{"Name", entry[0]},
                                           {"switch", ns::Value("OFF")},
                                           {"ID", ns::Value(std::to_string(entry[1].longLongValue()))}}));
    return list;
}

ns::Value OfflineChoices::stored() {
    const ns::Value list = ns::UserDefaults::standard().objectForKey(kKey);
    // A stored value of another type reads as null, so callers need only test isArray.
    return list.isArray() ? list : ns::Value();
}

void OfflineChoices::store(const ns::Value& list) {
    ns::UserDefaults::standard().setObject(kKey, list);
}

ns::Value OfflineChoices::storedOrDefaults() {
    ns::Value list = stored();
    if (list.isArray()) return list;
    list = defaults();
    store(list);
    return list;
}

// The entry is built anew from name and ID, so keys such as "StartAll" vanish, and "status"
// becomes "0" whether the switch goes on or off.
ns::Value OfflineChoices::switched(const ns::Value& entry, bool on) {
    return ns::Value::dictionary({{"Name", ns::Value(entry["Name"].stringValue())},
                                  {"ID", ns::Value(entry["ID"].stringValue())},
                                  {"status", ns::Value("0")},
                                  {"switch", ns::Value(on ? "ON" : "OFF")}});
}

ns::Value OfflineChoices::withSwitch(const ns::Value& list, const std::string& id, bool on) {
    ns::Value out = ns::Value::array();
    for (const auto& entry : list.items())
        out.append(entry["ID"].stringValue() == id ? switched(entry, on) : entry);
    return out;
}

ns::Value OfflineChoices::withFinished(const ns::Value& list, const ns::Value& row) {
    ns::Value out = ns::Value::array();
    for (const auto& entry : list.items()) {
        if (entry["ID"].stringValue() != row["ID"].stringValue()) {
            out.append(entry);
            continue;
        }
        // Only named keys are taken over, which keeps working keys of the row, such as
        // "DownLoadStatus", out of the stored list.
        ns::Value finished = ns::Value::dictionary({{"ID", row["ID"]},
                                                    {"Name", row["Name"]},
                                                    {"status", row["status"]},
                                                    {"switch", row["switch"]}});
        // Copied only when present, so a missing key stays missing instead of being stored as
        // null.
        for (const char* key : {"StartAll", "DownLoadImageID"})
            if (row.contains(key)) finished.set(key, row[key]);
        // The value is a fixed text, not an address.
        finished.set("ImageUrl", ns::Value("ImageUrl"));
        out.append(finished);
    }
    return out;
}

ns::Value OfflineChoices::withProgressReset(const ns::Value& list) {
    ns::Value out = ns::Value::array();
    for (const auto& entry : list.items()) {
        // "100.000000" reads as 100 and is reset. A missing status reads as 0, so that entry is
        // kept as it is and gains no "status" key.
        if (entry["status"].intValue() <= 0) {
            out.append(entry);
            continue;
        }
        ns::Value reset = entry;
        reset.set("status", ns::Value("0"));
        reset.remove("StartAll");
        reset.remove("DownLoadImageID");
        out.append(reset);
    }
    return out;
}

bool OfflineChoices::anySwitchedOn() {
    const ns::Value list = stored();
    // Only the exact text "ON" counts; a missing switch reads as off.
    for (const auto& entry : list.items())
        if (entry["switch"].stringValue() == "ON") return true;
    return false;
}
