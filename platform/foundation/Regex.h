#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Text.h"

namespace ns {

// One match of a regular expression: group 0 is the whole match, then the capture groups.
struct RegexMatch {
    struct Group {
        bool matched = false;     // an optional group that took no part has no text
        TextRange range;          // in UTF-16 units
        std::size_t byteOffset = 0;  // in the UTF-8 text
        std::size_t byteLength = 0;
        std::string text;
    };
    std::vector<Group> groups;

    const Group& whole() const { return groups.front(); }
    const std::string& text() const { return whole().text; }
};

struct RegexOptions {
    bool caseInsensitive = false;
};

// An ICU regular expression. A compiled expression is immutable and may be shared by threads.
class Regex {
public:
    // Nothing for a pattern that does not compile; `error` (may be null) then tells why.
    static std::optional<Regex> make(std::string_view pattern, RegexOptions options = {}, std::string* error = nullptr);

    // The first match that starts at or after the UTF-16 position `from`.
    std::optional<RegexMatch> firstMatch(std::string_view text, std::size_t from = 0) const;
    // Every match in text order, none overlapping.
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Whether the whole text matches.
    bool matches(std::string_view text) const;
    // Every match replaced by `replacement`, in which $n stands for group n and a backslash
    // takes the next character literally. Nothing when `replacement` names a missing group.
    std::optional<std::string> replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace ns
