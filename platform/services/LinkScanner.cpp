#include "services/LinkScanner.h"

#include "foundation/Regex.h"

#include <algorithm>

namespace kit {

namespace {

// Address characters are ASCII only: posts run Chinese text straight on after a link.
constexpr const char* kPattern =
    R"((?<![A-Za-z0-9.@])(?:)"
    R"(([A-Za-z][A-Za-z0-9+.\-]{1,15}://[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+))"     // 1: scheme://...
    R"(|((?:mailto|tel|sms):[A-Za-z0-9\-._~:/?#@!$&'()*+,;=%]+))"                        // 2: scheme:...
    R"(|([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}))"        // 3: mail
    R"(|(www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]*))"  // 4: www.
    R"())";

const ns::Regex& pattern() {
    static const ns::Regex regex = *ns::Regex::make(kPattern);
    return regex;
}

// How much of a found address to keep: no sentence punctuation at its end, and no closing bracket
// that it did not open.
std::size_t trimmedLength(std::string_view link) {
    std::size_t length = link.size();
    while (length > 0) {
        const char last = link[length - 1];
        if (std::string_view(".,;:!?'\"").find(last) != std::string_view::npos) {
            --length;
            continue;
        }
        const char* opener = last == ')' ? "(" : last == ']' ? "[" : nullptr;
        if (opener) {
            const auto body = link.substr(0, length);
            if (std::count(body.begin(), body.end(), opener[0]) < std::count(body.begin(), body.end(), last)) {
                --length;
                continue;
            }
        }
        break;
    }
    return length;
}

}  // namespace

std::vector<ScannedLink> scanLinks(std::string_view text, bool strict) {
    std::vector<ScannedLink> links;
    for (const auto& match : pattern().allMatches(text)) {
        int kind = 0;
        for (int g = 1; g <= 4; ++g)
            if (match.groups[static_cast<std::size_t>(g)].matched) kind = g;
        if (strict && kind > 2) continue;
        const auto& whole = match.whole();
        const std::size_t keep = trimmedLength(whole.text);
        if (keep == 0) continue;
        ScannedLink link;
        link.text = whole.text.substr(0, keep);
        // Trimming only drops ASCII, one UTF-16 unit per byte.
        link.range = {whole.range.location, whole.range.length - (whole.text.size() - keep)};
        link.validationStatus = kind <= 2 ? 1 : 2;
        link.url = kind == 3 ? "mailto:" + link.text : kind == 4 ? "http://" + link.text : link.text;
        if (kind == 1 && link.text.find("://") + 3 == link.text.size()) continue;  // a scheme with no address
        links.push_back(std::move(link));
    }
    return links;
}

}  // namespace kit
