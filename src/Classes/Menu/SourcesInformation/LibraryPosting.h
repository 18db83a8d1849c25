#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// Posting a library item, as the item list and the item detail page do it: the date proposed for a timed post and
// its advance, and the two posts themselves (on a worker; they block).
class LibraryPosting {
public:
    static constexpr const char* kTimedOk = "ok";

    // The platform number of the current account: 1 Sina, 0 Tencent.
    static int currentPlatform();
    // The date the picker proposes: a pending future send date, else now plus the interval (minutes).
    static double proposedDate(std::optional<double> sentDate, double now, int intervalMinutes);
    // The send date proposed after a timed post at `confirmed` succeeded.
    static double advancedDate(double confirmed, int intervalMinutes) { return confirmed + intervalMinutes * 60.0; }

    // Stores the item as a timed post of `account` on the product server, its picture uploaded first; "ok" or
    // the text to show.
    static std::string postTimed(const ns::Value& item, const std::string& account, double when, int nType);
    // Posts the item at once to the current account; the text to show.
    static std::string postNow(const ns::Value& item, int nType);
};
