/*
 * Adds to the base's links in two passes, web addresses and then the keyword, without removing
 * duplicates, so an address the scanner found too is listed twice.
 */
#include "Share_View/JSTwitterCoreTextView.h"

#include "Settings/BuildSettings.h"
#include "foundation/Regex.h"

namespace {

// Web addresses as posts write them; a scheme written in capitals is matched but not linked.
const std::optional<ns::Regex>& webAddress() {
    static const std::optional<ns::Regex> regex = ns::Regex::make(
        R"(https?://[a-zA-Z0-9\-.]+(?::(\d+))?(?:(?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)", {.caseInsensitive = true});
    return regex;
}

}  // namespace

void JSTwitterCoreTextView::detectLinks() {
    JSCoreTextView::detectLinks();
    if (text().empty()) return;
    if (const auto& regex = webAddress()) {
        for (const ns::RegexMatch& match : regex->allMatches(text())) {
            const std::string address = ns::trimWhitespace(match.text());
            if (address.starts_with("http"))
                _links.push_back({TextLink::URLWithString(address), match.whole().range, text(), 0});
        }
    }
    if (keyWord_.empty()) return;
    if (const auto found = ns::findText(text(), keyWord_)) {
        const std::string host = BuildSettings::shared().string("social_link_host");
        // The range covers the keyword as written in the text; only the address is escaped.
        _links.push_back({TextLink::URLWithString("http://" + host + "/" + keyWord_), *found, text(), 0});
    }
}
