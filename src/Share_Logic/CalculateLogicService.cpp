#include "Share_Logic/CalculateLogicService.h"

#include "foundation/Text.h"

#include <cstddef>

int CalculateLogicService::CountWord(std::string_view text) {
    // A byte below 0x80 is a whole ASCII character in UTF-8 and one UTF-16 unit; every other unit is wide.
    std::size_t blanks = 0;
    std::size_t otherAscii = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t') {
            ++blanks;
        } else if (byte < 0x80) {
            ++otherAscii;
        }
    }
    const std::size_t wide = ns::utf16Length(text) - blanks - otherAscii;
    if (otherAscii == 0 && wide == 0) return 0;
    return static_cast<int>((blanks + otherAscii + 1) / 2 + wide);
}
