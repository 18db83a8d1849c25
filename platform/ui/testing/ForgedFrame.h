#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui::testing {

// A page's frame as a page reader may write it, true or forged (see PageTransfer): numbers as eight bytes, lowest
// first; texts as their length, then their bytes.
struct ForgedFrame {
    std::string bytes;

    // A page in UTF-8 with no source, title, declared encoding or text, up to its lists.
    static ForgedFrame pageHead() {
        return std::move(ForgedFrame().text("UTF-8").text("").number(0).number(0).text("").number(0).text(""));
    }

    ForgedFrame& number(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>(value >> shift);
        return *this;
    }
    ForgedFrame& text(std::string_view value) {
        number(value.size());
        bytes += value;
        return *this;
    }
};

}  // namespace ui::testing
