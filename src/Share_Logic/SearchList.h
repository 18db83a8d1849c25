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

    // A per-position prefix match; an empty text matches all. The entry stays while its name is longer than the
    // position and its character there equals the typed one (a Han character) or its syllable starts with the typed
    // character upper-cased (anything else).
    static ns::Value Search_ListData(std::string_view text, const ns::Value& entries);

    // As SearchMix_ListData without pinyin, and an empty text matches all: for a typed character that is not a Han
    // character the name must contain the typed text with both upper-cased.
    static ns::Value SearchFuzzy_ListData(std::string_view text, const ns::Value& entries);
};
