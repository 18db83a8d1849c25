/*
 * Turns raw replies into uniform row dictionaries, and those rows into display text. The figures
 * may be numbers or numeric text, since both stages read them through integerOf(). Nothing here
 * keeps state.
 */
#include "Classes/Menu/Config/FansAnalysisRows.h"

#include <fmt/format.h>

namespace {

// A figure as the table reads it: the integer of a number or of a text.
long long integerOf(const ns::Value& value) { return value.longLongValue(); }

ns::Value decimal(long long value) { return ns::Value(fmt::format("{}", value)); }

}  // namespace

ns::Value FansAnalysisRows::fromDay(const ns::Value& day) {
    ns::Value rows = ns::Value::array();
    const ns::Value& trend = day["trend"];
    for (std::size_t i = 0; i < trend.size(); ++i) {
        ns::Value row = ns::Value::dictionary({{"hour", decimal(static_cast<long long>(i))}});
        // Hours are keyed with two digits, so i = 2 reads "02". A missing hour reads as 0 and,
        // like a real 0, falls back to the day's "fans".
        const long long count = integerOf(day["hour"][fmt::format("{:02}", i)]);
        if (count != 0)
            row.set("fansnum", decimal(count));
        else if (!day["fans"].isAbsent())
            row.set("fansnum", day["fans"]);
        // The change is that of the entry before: trend [3, -2, 4] gives 0, 3, -2, and the final 4
        // isn't shown.
        row.set("fansgrow", i == 0 ? ns::Value("0") : trend[i - 1]);
        rows.append(std::move(row));
    }
    return rows;
}

ns::Value FansAnalysisRows::fromDays(const ns::Value& reply) {
    ns::Value rows = ns::Value::array();
    for (const ns::Value& entry : reply["data"].items()) {
        // "reduce" is expected to be negative, so both are added: 7 and -3 give 4, and 100 fans
        // become 104.
        const long long grown = integerOf(entry["add"]) + integerOf(entry["reduce"]);
        ns::Value row = ns::Value::dictionary({{"shortDate", entry["short"]}, {"fansgrow", decimal(grown)}});
        if (!entry["fans"].isAbsent()) row.set("fansnum", decimal(integerOf(entry["fans"]) + grown));
        rows.append(std::move(row));
    }
    return rows;
}

int FansAnalysisRows::rowCount(const std::string& period, int rows, int currentHour) {
    if (rows == 0) return 0;
    // For "today" the result can exceed `rows`, so a caller must check an index before reading a
    // row.
    return period == "today" ? currentHour + 1 : rows;
}

std::string FansAnalysisRows::dateText(const std::string& period, const ns::Value& row) {
    if (period == "week") return "    " + row["shortDate"].stringValue();
    return fmt::format("    {}:00", integerOf(row["hour"]));
}

std::string FansAnalysisRows::fansText(const ns::Value& row) {
    if (row["fansnum"].isAbsent()) return kNoData;
    return fmt::format("{}", integerOf(row["fansnum"]));
}

FansAnalysisRows::Growth FansAnalysisRows::growth(const ns::Value& row) {
    const std::string grown = fmt::format("{}", integerOf(row["fansgrow"]));
    // Integer formatting writes no leading zeros, so a first '0' means exactly zero.
    if (grown[0] == '0') return {Badge::None, ""};
    if (grown[0] == '-') return {Badge::Fall, grown};
    return {Badge::Rise, "+" + grown};
}
