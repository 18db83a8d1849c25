/*
 * Appends a mail link for each match of a simple address pattern to the base's links, so an
 * address the scanner also linked appears twice.
 */
#include "Share_View/JSEmailCoreTextView.h"

#include "foundation/Regex.h"

namespace {

const std::optional<ns::Regex>& mailAddress() {
    static const std::optional<ns::Regex> regex = ns::Regex::make(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})");
    return regex;
}

}  // namespace

void JSEmailCoreTextView::detectLinks() {
    // Must come first: the base rebuilds the list, and links added earlier would be lost.
    JSCoreTextView::detectLinks();
    if (text().empty() || !mailAddress()) return;
    for (const ns::RegexMatch& match : mailAddress()->allMatches(text()))
        _links.push_back({TextLink::URLWithString("mailto:" + match.text()), match.whole().range, text(), 0});
}
