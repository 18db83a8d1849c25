#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

// The timed records of one day of the device as a list screen shows them, a page at a time: the records in the
// order of their moments, then the more row after every page that arrived, whatever its size, unless the screen
// ends its list there. A page that failed leaves the records and takes the more row away until the list starts
// again.
class TimedRecordPages {
public:
    static constexpr const char* kMoreRow = "更多";

    // One page as the product server answered: the records of the day, or the error text when no list came.
    struct Page {
        std::optional<ns::Value> records;
        std::string error;
        // The server's pages held records, of this day or not: a next page may hold more of it.
        bool served = false;
    };
    // Fetches one page of the account's timed posts (`reposts`: its waiting timed reposts) of the device's day
    // "yyyy-MM-dd". The product server keeps its days in China time, so that page is asked of every server day the
    // device's day overlaps, and the records whose moment falls on the device's day are kept. Blocks: for workers.
    static Page fetch(const std::string& account, int nType, int page, const std::string& day, bool reposts = false);

    std::size_t rowCount() const { return records_.size() + (more_ ? 1 : 0); }
    bool isMoreRow(std::size_t row) const { return more_ && row == records_.size(); }
    // The record of a row; null for the more row and past the end.
    const ns::Value* recordAt(std::size_t row) const { return row < records_.size() ? &records_[row] : nullptr; }
    std::size_t recordCount() const { return records_.size(); }

    void clear();
    // A page that arrived: its records among the listed ones by their moments, then the more row unless `more`
    // says the list ends here.
    void appendPage(const ns::Value& records, bool more = true);
    // A page that did not arrive: the records stay, the more row goes.
    void pageFailed() { more_ = false; }

private:
    std::vector<ns::Value> records_;
    bool more_ = false;
};
