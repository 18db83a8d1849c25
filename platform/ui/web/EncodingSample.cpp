#include "ui/web/EncodingSample.h"

#include "ui/web/AsciiBytes.h"

#include <algorithm>

namespace ui {
namespace {

constexpr auto npos = std::string_view::npos;
// Elements whose content is no text of the page.
constexpr std::string_view kRawElements[] = {"script", "style"};

bool isPastAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// How much of a piece of text before its first byte past ASCII the sample keeps at most: the words that lead into
// it. Any more of the piece's ASCII would crowd the bytes that tell the encoding out of the sample, and outweigh
// them in the detector.
constexpr std::size_t kLeadBytes = 256;

// The piece of text from the word at most kLeadBytes before its first byte past ASCII (`high`) on.
std::string_view fromLead(std::string_view text, std::size_t high) {
    if (high <= kLeadBytes) return text;
    const auto lead = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(high - kLeadBytes),
                                   text.begin() + static_cast<std::ptrdiff_t>(high), isBlank);
    return text.substr(static_cast<std::size_t>(lead - text.begin()));
}

// Past the end tag of the element `name` from `from` on, or the page's end where it has none.
std::size_t pastEndTag(std::string_view page, std::size_t from, std::string_view name) {
    for (std::size_t at = page.find("</", from); at != npos; at = page.find("</", at + 2)) {
        if (startsWithIgnoringCase(page.substr(at + 2), name)) {
            const std::size_t end = page.find('>', at);
            return end == npos ? page.size() : end + 1;
        }
    }
    return page.size();
}

// Past the markup that starts at the '<' at `at`: a comment, or a tag, with the content of a script or style; `at`
// itself where the '<' starts none and is text.
std::size_t pastMarkup(std::string_view page, std::size_t at) {
    const std::string_view rest = page.substr(at);
    if (rest.starts_with("<!--")) {
        const std::size_t end = page.find("-->", at + 4);
        return end == npos ? page.size() : end + 3;
    }
    if (rest.size() < 2 || !(isAsciiLetter(rest[1]) || rest[1] == '/' || rest[1] == '!' || rest[1] == '?')) return at;
    const std::size_t end = page.find('>', at);
    if (end == npos) return page.size();
    for (const std::string_view name : kRawElements) {
        const std::string_view after = rest.substr(1);
        if (startsWithIgnoringCase(after, name) && after.size() > name.size() && !isAsciiLetter(after[name.size()]))
            return pastEndTag(page, end + 1, name);
    }
    return end + 1;
}

}  // namespace

std::string encodingSample(std::string_view page, std::size_t limit) {
    std::string sample;
    for (std::size_t at = 0; at < page.size() && sample.size() < limit;) {
        std::size_t open = page.find('<', at);
        std::size_t next = page.size();
        for (; open != npos; open = page.find('<', open + 1)) {
            next = pastMarkup(page, open);
            if (next != open) break;
        }
        std::string_view text = page.substr(at, std::min(open, page.size()) - at);
        if (sample.empty()) {
            const auto high = std::find_if(text.begin(), text.end(), isPastAscii);
            text =
                high == text.end() ? std::string_view() : fromLead(text, static_cast<std::size_t>(high - text.begin()));
        }
        if (!sample.empty() || !text.empty()) {
            sample.append(text.substr(0, limit - sample.size()));
            sample += '\n';
        }
        at = open == npos ? page.size() : next;
    }
    sample.resize(std::min(sample.size(), limit));
    return sample;
}

}  // namespace ui
