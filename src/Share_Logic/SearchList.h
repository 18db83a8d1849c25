#pragma once

#include <string_view>

#include "foundation/Value.h"

// Filters a list of friends by what the user typed. Safe from any thread.
class SearchList {
public:
    // The entries (dictionaries whose "name" is the display name) that match, in their order; an empty text matches
    // none. Each typed character in turn narrows the list: names no longer than its position drop out; for a Han
    // character the name must contain the whole typed text, for anything else the name's pinyin initials must
    // contain the whole typed text upper-cased.
    static ns::Value SearchMix_ListData(std::string_view text, const ns::Value& entries);
};
