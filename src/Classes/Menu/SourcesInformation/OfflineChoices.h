#pragma once

#include "foundation/Value.h"

#include <string>

// The stored offline-download choices, "sourcedownloadlist": one entry per category of the default menu, in its
// order, {"Name", "ID" (decimal text), "switch" "ON"/"OFF", "status" (percent text), and after a finished
// download "StartAll", "DownLoadImageID", "ImageUrl"}. Every write replaces the whole list and is flushed.
class OfflineChoices {
public:
    static constexpr const char* kKey = "sourcedownloadlist";
    static constexpr const char* kChanged = "ChangeOffine";

    // The 21 default entries, all "OFF", without a status.
    static ns::Value defaults();
    // The stored list, or nothing.
    static ns::Value stored();
    static void store(const ns::Value& list);
    // The stored list, made from the defaults and stored when there is none.
    static ns::Value storedOrDefaults();

    // An entry with its switch set and its progress reset; its other keys dropped.
    static ns::Value switched(const ns::Value& entry, bool on);
    // The stored list with the entry of `id` switched; the other entries as stored.
    static ns::Value withSwitch(const ns::Value& list, const std::string& id, bool on);
    // A finished category written back: its entry replaced by the row's result.
    static ns::Value withFinished(const ns::Value& list, const ns::Value& row);
    // After the item count was raised: every entry with progress back to "0", without "StartAll" and
    // "DownLoadImageID".
    static ns::Value withProgressReset(const ns::Value& list);
    // Whether any stored category is switched on.
    static bool anySwitchedOn();
};
