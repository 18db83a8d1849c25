#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

// The timed records of one day as a list screen shows them, a page at a time: the records in the order the pages
// brought them, then the more row after every page that arrived, whatever its size. A page that failed leaves the
// records and takes the more row away until the list starts again.
class TimedRecordPages {
public:
    static constexpr const char* kMoreRow = "更多";

    // One page as the product server answered: the records, or the error text when no list came.
    struct Page {
        std::optional<ns::Value> records;
        std::string error;
    };
    // Fetches one page of the account's timed posts (`reposts`: its waiting timed reposts) of a day
    // "yyyy-MM-dd". Blocks: for workers.
    static Page fetch(const std::string& account, int nType, int page, const std::string& day, bool reposts = false);

    std::size_t rowCount() const { return records_.size() + (more_ ? 1 : 0); }
    bool isMoreRow(std::size_t row) const { return more_ && row == records_.size(); }
    // The record of a row; null for the more row and past the end.
    const ns::Value* recordAt(std::size_t row) const { return row < records_.size() ? &records_[row] : nullptr; }
    std::size_t recordCount() const { return records_.size(); }

    void clear();
    // A page that arrived: its records after the listed ones, then the more row.
    void appendPage(const ns::Value& records);
    // A page that did not arrive: the records stay, the more row goes.
    void pageFailed() { more_ = false; }

private:
    std::vector<ns::Value> records_;
    bool more_ = false;
};
