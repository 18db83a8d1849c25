#include "ui/web/PageReader.h"

#include "foundation/Text.h"

#include <libxml/chvalid.h>

#include <algorithm>
#include <initializer_list>
#include <strings.h>

namespace ui {

namespace {

constexpr std::size_t kEnd = std::string_view::npos;
constexpr std::string_view kGreaterOrNul(">\0", 2);

// The parser reads a longer name of a tag or an attribute as several, one after another.
constexpr std::size_t kNameChunk = 100;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
// Names of tags and attributes.
bool startsName(char c) { return isLetter(c) || c == '_' || c == ':' || c == '.'; }
bool inName(char c) { return startsName(c) || isDigit(c) || c == '-'; }

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements the parser opens on its own, whose end tags may close what stands open inside them.
bool opensUnwritten(std::string_view name) { return isOneOf(name, {"html", "head", "body", "p"}); }

// Start tags that close a script or style where its text starts (the parser looks at their first letters, digits,
// ':', '-' and '_').
bool closesRawText(std::string_view rawText, std::string_view tag) {
    return rawText == "script" ? tag == "noscript" : isOneOf(tag, {"body", "frameset"});
}

// A character as the parser reads one where it reads names beyond ASCII: its code point and length in bytes. The
// parser checks a sequence's form only: a surrogate or a code point past Unicode is read as written, and where the
// form is wrong the one byte is read as the code point of its value.
std::pair<unsigned, std::size_t> parserCharacter(std::string_view page, std::size_t at) {
    auto byte = [&](std::size_t i) -> unsigned {
        return at + i < page.size() ? static_cast<unsigned char>(page[at + i]) : 0;
    };
    auto follows = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(0);
    const std::pair<unsigned, std::size_t> oneByte{lead, 1};
    if (lead < 0x80) return oneByte;
    if ((lead & 0x40) == 0 || !follows(1)) return oneByte;
    if ((lead & 0xE0) != 0xE0) {
        const unsigned c = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
        return c < 0x80 ? oneByte : std::pair{c, std::size_t{2}};
    }
    if (!follows(2)) return oneByte;
    if ((lead & 0xF0) != 0xF0) {
        const unsigned c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        return c < 0x800 ? oneByte : std::pair{c, std::size_t{3}};
    }
    if ((lead & 0xF8) != 0xF0 || !follows(3)) return oneByte;
    const unsigned c = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    return c < 0x10000 ? oneByte : std::pair{c, std::size_t{4}};
}

// Letters and the rest of XML's names, as the parser tells them beyond ASCII.
bool startsXmlName(unsigned c) { return xmlIsBaseChar(c) || xmlIsIdeographic(c) || c == '_' || c == ':'; }
bool inXmlName(unsigned c) {
    return startsXmlName(c) || xmlIsDigit(c) || xmlIsCombining(c) || xmlIsExtender(c) || c == '.' || c == '-';
}

}  // namespace

std::size_t PageReader::ForwardFinder::from(std::size_t at) {
    if (!searched_ || (found_ != kEnd && found_ < at)) found_ = page_.find(what_, at);
    searched_ = true;
    return found_;
}

PageReader::PageReader(std::string_view page, Question endTagClosesRawText, std::size_t attributeLimit)
    : page_(page),
      endTagClosesRawText_(std::move(endTagClosesRawText)),
      attributeLimit_(attributeLimit),
      commentDashes_(page, "-->"),
      commentBang_(page, "--!>") {}

std::optional<PageReader::Piece> PageReader::next() {
    // The parser reads no further than a NUL that stands where something starts, or in a tag.
    while (at_ < page_.size() && page_[at_] != '\0' && !unreadable_) {
        if (!rawText_.empty()) {
            if (auto piece = rawText()) return piece;
            continue;
        }
        Piece piece = markup();
        atTop_ = atTop_ && staysAtTop(piece);
        return piece;
    }
    return std::nullopt;
}

// At the page's top the parser reads blanks, comments and instructions, then its document type; anything else, a
// second document type too, starts the content.
bool PageReader::staysAtTop(const Piece& piece) const {
    const std::string_view read = page_.substr(piece.from, piece.to - piece.from);
    if (piece.kind == Piece::Kind::Text) return read.find_first_not_of(" \t\n\r") == std::string_view::npos;
    return piece.kind == Piece::Kind::Passed && (read.starts_with("<!--") || read.starts_with("<?"));
}

PageReader::Piece PageReader::markup() {
    const std::size_t from = at_;
    if (page_[from] != '<') {
        at_ = std::min(page_.find('<', from), page_.size());
        return {Piece::Kind::Text, from, at_};
    }
    const std::string_view rest = page_.substr(from);
    // After a document type within the content, the parser reads on only a comment, an instruction or a start tag
    // as such: a "<" that starts anything else there, an end tag too, is text.
    if (from == afterMisplacedDeclaration_ && !rest.starts_with("<!--") && !rest.starts_with("<?") &&
        !(rest.size() > 1 && isLetter(rest[1]))) {
        at_ = from + 1;
        return {Piece::Kind::Text, from, at_};
    }
    if (rest.starts_with("</")) {
        Piece piece = endTag();
        piece.closesNothing = closesNothing(piece);
        return piece;
    }
    if (rest.starts_with("<!--")) return passedTo(commentEnd(from));
    if (rest.size() >= 9 && rest[1] == '!' && strncasecmp(rest.data() + 2, "DOCTYPE", 7) == 0) {
        Piece piece = passedTo(declarationEnd(from));
        if (!atTop_) afterMisplacedDeclaration_ = piece.to;
        return piece;
    }
    if (rest.starts_with("<?")) return passedTo(instructionEnd(from));
    if (rest.size() > 1 && isLetter(rest[1])) return startTag();
    at_ = from + 1;  // a "<" that starts nothing is text
    return {Piece::Kind::Text, from, at_};
}

// Where a script's or style's text starts, the parser reads an end tag, or a start tag that closes the script or
// style, as such; anything else is text up to "</" and the element's name in any case.
std::optional<PageReader::Piece> PageReader::rawText() {
    const std::string_view rest = page_.substr(at_);
    if (rest.starts_with("</")) {
        Piece piece = endTag();
        if (piece.kind == Piece::Kind::EndTag && endsRawText(piece)) rawText_.clear();
        return piece;
    }
    if (rest.size() > 1 && rest[0] == '<' && (isLetter(rest[1]) || rest[1] == '_' || rest[1] == ':')) {
        std::size_t nameTo = 1;
        while (nameTo < std::min(rest.size(), kNameChunk + 1) && inName(rest[nameTo]) && rest[nameTo] != '.') ++nameTo;
        if (closesRawText(rawText_, ns::lowercaseAscii(rest.substr(1, nameTo - 1)))) {
            rawText_.clear();
            return std::nullopt;
        }
    }
    return passedTo(rawTextEnd(at_));
}

bool PageReader::endsRawText(const Piece& endTag) {
    if (endTag.name == rawText_) return true;
    if (endTag.cutOff) return false;  // nothing is read after it
    if (!opensUnwritten(endTag.name) && !started_.contains(endTag.name)) return false;  // nothing of the name is open
    const auto closes = endTagClosesRawText_(endTag.from, endTag.to);
    unreadable_ = !closes;
    return closes.value_or(false);
}

// An end tag of a name no start tag has had, nor one the parser opens on its own, once the parser reads the page's
// content (after a start tag): the parser has nothing of the name open. Text on both sides of it is read as one
// then, the same where the text before it ends in something else than a blank: the parser weighs a run of blanks
// before a tag otherwise than blanks in text. Nor may the text before it hold what the text after it could
// complete: a "<" that starts no tag yet ("<", "</", "<!-"), or a character reference not yet ended. A NUL just
// after it ends the parser's reading there, and would not within text.
bool PageReader::closesNothing(const Piece& endTag) const {
    if (endTag.kind != Piece::Kind::EndTag || endTag.cutOff || started_.empty() || opensUnwritten(endTag.name) ||
        started_.contains(endTag.name) || endTag.from == 0 || isBlank(page_[endTag.from - 1]) ||
        (endTag.to < page_.size() && page_[endTag.to] == '\0'))
        return false;
    // Back over the text since the last tag; the runs walked so lie between tags, so the walks cost the page's length.
    std::size_t at = endTag.from;
    while (at > 0 && page_[at - 1] != '>' && page_[at - 1] != '<') --at;
    if (at > 0 && page_[at - 1] == '<') return false;
    at = endTag.from;
    while (at > 0 && (isLetter(page_[at - 1]) || isDigit(page_[at - 1]) || page_[at - 1] == '#')) --at;
    return at == 0 || page_[at - 1] != '&';
}

PageReader::Piece PageReader::startTag() {
    Piece piece{Piece::Kind::StartTag, at_};
    const std::size_t nameTo = afterName(at_ + 1);
    piece.name = ns::lowercaseAscii(page_.substr(at_ + 1, nameTo - at_ - 1));
    std::size_t at = afterBlanks(nameTo);
    std::size_t attributes = 0;
    while (!endsTag(at)) {
        const bool named = startsName(page_[at]);
        if (named && ++attributes > attributeLimit_ && piece.pastLimit == kEnd) piece.pastLimit = at;
        at = afterBlanks(named ? afterAttribute(at) : afterBogus(at));
    }
    piece.attributesTo = at;
    piece.cutOff = at >= page_.size() || page_[at] == '\0';
    piece.selfClosing = !piece.cutOff && page_[at] == '/';
    at_ = piece.to = piece.cutOff ? at : at + (piece.selfClosing ? 2 : 1);
    started_.insert(piece.name);
    if (!piece.cutOff && !piece.selfClosing && (piece.name == "script" || piece.name == "style")) rawText_ = piece.name;
    return piece;
}

// An end tag runs to its first ">", quoted or not; "</" without a name is dropped.
PageReader::Piece PageReader::endTag() {
    const std::size_t from = at_;
    const std::size_t nameTo = afterName(from + 2);
    if (nameTo == from + 2) return passedTo(from + 2);
    Piece piece{Piece::Kind::EndTag, from};
    piece.name = ns::lowercaseAscii(page_.substr(from + 2, nameTo - from - 2));
    const std::size_t close = std::min(page_.find_first_of(kGreaterOrNul, nameTo), page_.size());
    piece.cutOff = close == page_.size() || page_[close] == '\0';
    at_ = piece.to = piece.cutOff ? close : close + 1;
    return piece;
}

PageReader::Piece PageReader::passedTo(std::size_t to) {
    Piece piece{Piece::Kind::Passed, at_, to};
    at_ = to;
    return piece;
}

std::size_t PageReader::afterBlanks(std::size_t at) const {
    while (at < page_.size() && isBlank(page_[at])) ++at;
    return at;
}

std::size_t PageReader::afterName(std::size_t at) const {
    if (at >= page_.size() || !startsName(page_[at])) return at;
    const std::size_t last = std::min(page_.size(), at + kNameChunk);
    while (at < last && inName(page_[at])) ++at;
    return at;
}

bool PageReader::endsTag(std::size_t at) const {
    return at >= page_.size() || page_[at] == '>' || page_[at] == '\0' || page_.substr(at, 2) == "/>";
}

// An attribute from its name on: the name, and "=" and a value when they follow.
std::size_t PageReader::afterAttribute(std::size_t at) const {
    at = afterBlanks(afterName(at));
    if (at >= page_.size() || page_[at] != '=') return at;
    at = afterBlanks(at + 1);
    if (at < page_.size() && isQuote(page_[at])) return afterLiteral(at);
    while (at < page_.size() && !isBlank(page_[at]) && page_[at] != '>' && page_[at] != '\0') ++at;
    return at;
}

// What the parser passes over in a tag where no attribute can start.
std::size_t PageReader::afterBogus(std::size_t at) const {
    while (!endsTag(at) && !isBlank(page_[at])) ++at;
    return at;
}

// A comment ends at the first "-->" or "--!>" after its "<!--", or runs to the page's end.
std::size_t PageReader::commentEnd(std::size_t from) {
    const std::size_t dashes = commentDashes_.from(from + 4);
    const std::size_t bang = commentBang_.from(from + 4);
    if (dashes == kEnd && bang == kEnd) return page_.size();
    return dashes < bang ? dashes + 3 : bang + 4;
}

// A document type: its name, then the quoted literals of a SYSTEM or PUBLIC identifier, then up to the first ">".
std::size_t PageReader::declarationEnd(std::size_t from) const {
    auto keywordAt = [this](std::size_t at, const char* keyword) {
        return page_.size() - at >= 6 && strncasecmp(page_.data() + at, keyword, 6) == 0;
    };
    std::size_t at = afterBlanks(afterXmlName(afterBlanks(from + 9)));
    if (keywordAt(at, "SYSTEM")) {
        at = afterLiteral(afterBlanks(at + 6));
    } else if (keywordAt(at, "PUBLIC")) {
        at = afterBlanks(afterLiteral(afterBlanks(at + 6)));
        if (at < page_.size() && isQuote(page_[at])) at = afterLiteral(at);
    }
    const std::size_t close = std::min(page_.find_first_of(kGreaterOrNul, at), page_.size());
    return close == page_.size() || page_[close] == '\0' ? close : close + 1;
}

// After a quoted value or literal: at its closing quote, or at a NUL or the page's end, which end it unclosed.
std::size_t PageReader::afterLiteral(std::size_t at) const {
    if (at >= page_.size() || !isQuote(page_[at])) return at;
    const char ends[] = {page_[at], '\0'};
    const std::size_t close = std::min(page_.find_first_of(std::string_view(ends, 2), at + 1), page_.size());
    return close == page_.size() || page_[close] == '\0' ? close : close + 1;
}

// A processing instruction runs to its first ">"; without a name after "<?" the parser drops the "<?".
std::size_t PageReader::instructionEnd(std::size_t from) const {
    if (afterXmlName(from + 2) == from + 2) return from + 2;
    const std::size_t close = page_.find('>', from + 2);
    return close == kEnd ? page_.size() : close + 1;
}

// After a name as the parser reads one in a declaration or instruction, letters beyond ASCII included.
std::size_t PageReader::afterXmlName(std::size_t at) const {
    for (std::size_t start = at; at < page_.size();) {
        const auto c = static_cast<unsigned char>(page_[at]);
        if (c < 0x80) {
            if (!(at == start ? startsName(c) && c != '.' : inName(c))) break;
            ++at;
            continue;
        }
        const auto [code, length] = parserCharacter(page_, at);
        if (!(at == start ? startsXmlName(code) : inXmlName(code))) break;
        at += length;
    }
    return at;
}

std::size_t PageReader::rawTextEnd(std::size_t at) const {
    for (; (at = page_.find("</", at)) != kEnd; at += 2) {
        if (page_.size() - at - 2 >= rawText_.size() &&
            strncasecmp(page_.data() + at + 2, rawText_.data(), rawText_.size()) == 0)
            return at;
    }
    return page_.size();
}

}  // namespace ui
