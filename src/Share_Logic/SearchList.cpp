#include "Share_Logic/SearchList.h"

#include <string>

#include "Share_Logic/POAPinyin.h"
#include "foundation/Text.h"

ns::Value SearchList::SearchMix_ListData(std::string_view text, const ns::Value& entries) {
    std::string query(text);
    const std::size_t typed = ns::utf16Length(query);
    ns::Value::Array left = entries.items();
    if (typed == 0) left.clear();
    for (std::size_t i = 0; i < typed; ++i) {
        const std::u16string units = ns::utf16Units(query);
        const bool han = i < units.size() && POAPinyin::isHanCharacter(units[i]);
        if (!han) query = ns::uppercaseText(query);
        ns::Value::Array kept;
        for (const ns::Value& entry : left) {
            const std::string name = entry["name"].stringValue();
            if (ns::utf16Length(name) <= i) continue;
            const std::string compared = han ? name : POAPinyin::ConvertFristLetter(name);
            if (ns::findText(compared, query)) kept.push_back(entry);
        }
        left = std::move(kept);
    }
    return ns::Value::array(std::move(left));
}
