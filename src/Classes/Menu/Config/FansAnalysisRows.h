#pragma once

#include <string>

#include "foundation/Value.h"

// The rows of the fans-growth table, shaped from the analysis service's replies, and what a row shows. A row is a
// dictionary with "fansnum" and "fansgrow", and "hour" (a day's rows) or "shortDate" (the last days' rows);
// what a reply lacks stays absent, and the row shows it as no data.
class FansAnalysisRows {
public:
    // One day's reply ("trend" list, "hour" counts by two-digit hour, "fans"): a row per "trend" entry.
    static ns::Value fromDay(const ns::Value& day);
    // The last days' reply ("data": {"short", "add", "reduce", "fans"}): a row per entry.
    static ns::Value fromDays(const ns::Value& reply);

    // The rows the table shows: for "today" one per hour begun (`currentHour` + 1), else one per row.
    static int rowCount(const std::string& period, int rows, int currentHour);

    // The left column: "    9:00" for a day's row, "    " and the short date for the last days'.
    static std::string dateText(const std::string& period, const ns::Value& row);
    // The follower count, "暂无数据" when the row has none.
    static std::string fansText(const ns::Value& row);

    enum class Badge { None, Rise, Fall };
    struct Growth {
        Badge badge;
        std::string text;  // "+4", "-3", or "" for no change
    };
    static Growth growth(const ns::Value& row);

    static constexpr const char* kNoData = "暂无数据";
};
