#include "ui/web/AttributeCap.h"

#include <algorithm>

namespace ui {

namespace {

constexpr std::size_t kEnd = std::string_view::npos;

// The parser reads a longer name as several, one after another.
constexpr std::size_t kNameChunk = 100;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool startsName(char c) { return isLetter(c) || c == '_' || c == ':' || c == '.'; }
bool inName(char c) { return startsName(c) || (c >= '0' && c <= '9') || c == '-'; }

// A start tag's parts, read with the parser's rules.
class TagReader {
public:
    explicit TagReader(std::string_view page) : page_(page) {}

    // After the name that starts at `at`, or the piece of it the parser takes as one.
    std::size_t afterName(std::size_t at) const {
        const std::size_t last = std::min(page_.size(), at + kNameChunk);
        while (at < last && inName(page_[at])) ++at;
        return at;
    }
    std::size_t afterBlanks(std::size_t at) const {
        while (at < page_.size() && isBlank(page_[at])) ++at;
        return at;
    }
    bool endsTag(std::size_t at) const {
        return at >= page_.size() || page_[at] == '>' || page_.substr(at, 2) == "/>";
    }
    bool startsAttribute(std::size_t at) const { return startsName(page_[at]); }

    struct Attribute {
        std::size_t end;
        // The quoted value's characters, quotes left out; empty when there is none.
        std::size_t valueFrom = 0, valueTo = 0;
    };
    // An attribute from its name on: the name, and "=" and a value when they follow.
    Attribute attribute(std::size_t at) const {
        at = afterBlanks(afterName(at));
        if (at >= page_.size() || page_[at] != '=') return {at};
        at = afterBlanks(at + 1);
        if (at < page_.size() && (page_[at] == '"' || page_[at] == '\'')) {
            const std::size_t close = page_.find(page_[at], at + 1);
            if (close == kEnd) return {page_.size(), at + 1, page_.size()};
            return {close + 1, at + 1, close};
        }
        while (at < page_.size() && !isBlank(page_[at]) && page_[at] != '>') ++at;
        return {at};
    }
    // After what the parser passes over where no attribute can start.
    std::size_t afterBogus(std::size_t at) const {
        while (!endsTag(at) && !isBlank(page_[at])) ++at;
        return at;
    }
    // After the attribute or bogus piece at `at` and the blanks after it.
    std::size_t next(std::size_t at) const {
        return afterBlanks(startsAttribute(at) ? attribute(at).end : afterBogus(at));
    }

private:
    std::string_view page_;
};

}  // namespace

AttributeCap::AttributeCap(std::string_view page, std::size_t limit) {
    text_.reserve(page.size());
    const TagReader tags(page);
    std::size_t copied = 0;  // the page before this is in the text
    auto copyTo = [&](std::size_t to) {
        text_.append(page.substr(copied, to - copied));
        copied = to;
    };
    auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
        copyTo(from);
        text_.append(with);
        copied = to;
        anchors_.push_back({text_.size(), to});
    };

    std::size_t at = 0;
    while ((at = page.find('<', at)) != kEnd) {
        if (at + 1 >= page.size() || !isLetter(page[at + 1])) {
            ++at;
            continue;
        }
        at = tags.afterBlanks(tags.afterName(at + 1));
        std::size_t count = 0;
        while (!tags.endsTag(at)) {
            if (!tags.startsAttribute(at)) {
                at = tags.next(at);
                continue;
            }
            if (++count > limit) {
                // The rest is passed over up to the tag's end, or up to a "<" before it, where the tag is ended.
                const std::size_t nextTag = std::min(page.find('<', at), page.size());
                std::size_t end = at;
                while (end < nextTag && !tags.endsTag(end)) end = tags.next(end);
                if (tags.endsTag(end) && end <= nextTag) {
                    replace(at, end, "");
                    at = end;
                } else {
                    replace(at, nextTag, ">");
                    at = nextTag;
                }
                break;
            }
            const auto attribute = tags.attribute(at);
            const std::string_view value = page.substr(attribute.valueFrom, attribute.valueTo - attribute.valueFrom);
            for (std::size_t lt = value.find('<'); lt != kEnd; lt = value.find('<', lt + 1))
                replace(attribute.valueFrom + lt, attribute.valueFrom + lt + 1, "&lt;");
            at = tags.afterBlanks(attribute.end);
        }
    }
    copyTo(page.size());
}

std::size_t AttributeCap::placeInPage(std::size_t placeInText) const {
    const auto after = std::upper_bound(anchors_.begin(), anchors_.end(), placeInText,
                                        [](std::size_t place, const Anchor& a) { return place < a.inText; });
    const Anchor& anchor = *std::prev(after);
    return anchor.inPage + (placeInText - anchor.inText);
}

}  // namespace ui
