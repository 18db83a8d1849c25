#include "Share_Logic/SearchList.h"

#include <functional>
#include <string>

#include "Share_Logic/POAPinyin.h"
#include "foundation/Text.h"

namespace {

// Whether the entry's name stays in the pass for typed position i; han says whether the typed unit there is a Han
// character.
using Keeps = std::function<bool(const std::string& name, std::size_t i, bool han)>;

// One pass per typed UTF-16 unit, each dropping the names no longer than its position and those `keeps` refuses.
ns::Value narrow(std::string_view text, const ns::Value& entries, bool emptyMatchesAll, const Keeps& keeps) {
    const std::u16string units = ns::utf16Units(text);
    ns::Value::Array left = entries.items();
    if (units.empty() && !emptyMatchesAll) left.clear();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool han = POAPinyin::isHanCharacter(units[i]);
        ns::Value::Array kept;
        for (const ns::Value& entry : left) {
            const std::string name = entry["name"].stringValue();
            if (ns::utf16Length(name) > i && keeps(name, i, han)) kept.push_back(entry);
        }
        left = std::move(kept);
    }
    return ns::Value::array(std::move(left));
}

}  // namespace

ns::Value SearchList::SearchMix_ListData(std::string_view text, const ns::Value& entries) {
    // Once a typed unit is not a Han character the whole query stays upper-cased for the passes after it.
    std::string query(text);
    return narrow(text, entries, false, [&](const std::string& name, std::size_t, bool han) {
        if (han) return ns::findText(name, query).has_value();
        query = ns::uppercaseText(query);
        return ns::findText(POAPinyin::ConvertFristLetter(name), query).has_value();
    });
}

ns::Value SearchList::Search_ListData(std::string_view text, const ns::Value& entries) {
    const std::u16string typed = ns::utf16Units(ns::uppercaseText(text));
    return narrow(text, entries, true, [&](const std::string& name, std::size_t i, bool han) {
        const char16_t character = ns::utf16Units(name)[i];
        if (i >= typed.size()) return false;
        if (han) return character == typed[i];
        const std::u16string syllable = ns::utf16Units(POAPinyin::Convert(ns::textFromUtf16({&character, 1})));
        return !syllable.empty() && syllable.front() == typed[i];
    });
}

ns::Value SearchList::SearchFuzzy_ListData(std::string_view text, const ns::Value& entries) {
    const std::string query(text);
    return narrow(text, entries, true, [&](const std::string& name, std::size_t, bool han) {
        if (han) return ns::findText(name, query).has_value();
        return ns::findText(ns::uppercaseText(name), ns::uppercaseText(query)).has_value();
    });
}
