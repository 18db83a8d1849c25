/*
 * Converts, measures, searches and escapes UTF-8 text. Work that counts positions goes through
 * UTF-16, either as decoded code points that carry their UTF-16 offsets or as a round trip through
 * an ICU string. Splitting, replacing and percent-escaping stay on the raw bytes. Query parsing
 * builds on the splitter and the percent decoder, and splits before it decodes, so an escaped "&"
 * or "=" stays inside its value. Only the character set encoder keeps state between calls: a cache
 * of converters for each thread.
 */
#include "foundation/Text.h"

#include <simdjson.h>
#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace ns {
namespace {

// ICU counts in int32_t, so a text must be shorter than 2 GiB. Bytes that are not valid UTF-8 come
// out as U+FFFD.
icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The code points of a text (case-folded when asked) with the UTF-16 offset of each, plus
// the offset after the last one.
struct CodePoints {
    // points[i] starts at offsets[i]. There is one offset more than there are points, so offsets
    // is not empty even for an empty text.
    std::vector<UChar32> points;
    std::vector<std::size_t> offsets;
};

// For "a😀b" this gives three points and the offsets 0, 1, 3, 4.
CodePoints codePoints(std::string_view text, bool fold) {
    CodePoints result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::size_t offset = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i forward even over a faulty sequence, so the loop ends on any input; c is then
        // negative.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        // Simple folding turns one code point into exactly one, which keeps points and offsets in
        // step.
        result.points.push_back(fold ? u_foldCase(c, U_FOLD_CASE_DEFAULT) : c);
        result.offsets.push_back(offset);
        // Measured on the unfolded character, so offsets refer to the text as it was given.
        offset += static_cast<std::size_t>(U16_LENGTH(c));
    }
    result.offsets.push_back(offset);
    return result;
}

}  // namespace

// Checked many bytes at a time: a reply is checked whole before it is read.
bool isValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::size_t validUtf8Prefix(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t valid = 0;
    while (valid < bytes.size()) {
        // U8_NEXT counts in int32_t: a piece of at most four bytes is enough to read one character.
        const auto length = static_cast<int32_t>(std::min<std::size_t>(bytes.size() - valid, 4));
        int32_t i = 0;
        UChar32 c;
        // The limit is the end of the piece, so a character cut short at the end of the bytes
        // gives a negative c and is not counted.
        U8_NEXT(data + valid, i, length, c);
        if (c < 0) break;
        valid += static_cast<std::size_t>(i);
    }
    return valid;
}

std::optional<std::string> validUtf8(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::size_t utf16Length(std::string_view text) { return codePoints(text, false).offsets.back(); }

std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length) {
    const icu::UnicodeString whole = toUnicode(text);
    const auto total = static_cast<std::size_t>(whole.length());
    if (location >= total) return {};
    // Compared with what is left rather than adding location and length: the default length is the
    // largest size_t, and the sum would wrap round.
    length = std::min(length, total - location);
    // The temporary substring reads the buffer of `whole` without copying, so `whole` has to live
    // until toUtf8 has made its own string.
    return toUtf8(whole.tempSubString(static_cast<int32_t>(location), static_cast<int32_t>(length)));
}

std::u16string utf16Units(std::string_view text) {
    const icu::UnicodeString units = toUnicode(text);
    return std::u16string(units.getBuffer(), static_cast<std::size_t>(units.length()));
}

std::string textFromUtf16(std::u16string_view units) {
    return toUtf8(icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())));
}

std::optional<std::string> encodeUnits(std::u16string_view units, std::string_view charset,
                                       Unencodable unencodable) {
    using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;
    // A converter serves one thread at a time: each thread opens its own, once per character set.
    thread_local std::map<std::string, Converter, std::less<>> converters;
    // std::less<> lets the map be searched with a string_view, without building a string for each
    // call.
    auto found = converters.find(charset);
    if (found == converters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        Converter converter(ucnv_open(std::string(charset).c_str(), &status), ucnv_close);
        // A failed open is not cached: an unknown name is tried again at each call.
        if (U_FAILURE(status)) return std::nullopt;
        found = converters.emplace(std::string(charset), std::move(converter)).first;
    }
    UConverter* converter = found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    // The cached converter still has the callback of the call before, perhaps made with the other
    // choice, so it is set every time.
    if (unencodable == Unencodable::Fail)
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    else
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
    // Takes the buffer as an argument, since a second pass may need a larger one.
    const auto encode = [&](std::string& bytes) {
        ucnv_resetFromUnicode(converter);
        return ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), units.data(),
                               static_cast<int32_t>(units.size()), &status);
    };
    // A first guess of four bytes for each unit: 100 units get 408 bytes, while 100 references
    // such as "&#20013;" need 800.
    std::string bytes(units.size() * 4 + 8, '\0');
    int32_t length = encode(bytes);
    // References written for characters can make the bytes longer than guessed: then ICU tells the length needed.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions do nothing when handed a failed status, so it must be cleared before the
        // second pass.
        status = U_ZERO_ERROR;
        bytes.resize(static_cast<std::size_t>(length));
        length = encode(bytes);
    }
    // A character stopped by the Fail callback ends up here. A buffer filled to its last byte
    // gives only a warning, which is no failure.
    if (U_FAILURE(status)) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

std::optional<TextRange> findText(std::string_view text, std::string_view what, FindOptions options,
                                  std::size_t from) {
    if (what.empty()) return std::nullopt;
    const CodePoints hay = codePoints(text, options.caseInsensitive);
    const CodePoints needle = codePoints(what, options.caseInsensitive);
    const std::size_t n = hay.points.size(), m = needle.points.size();
    // Also keeps the unsigned n - m below from wrapping.
    if (m > n) return std::nullopt;
    // The first character that starts at or after `from`; one that `from` cuts in half is skipped.
    // Past the end of the text this is n + 1, and neither loop runs.
    const auto first = static_cast<std::size_t>(
        std::lower_bound(hay.offsets.begin(), hay.offsets.end(), from) - hay.offsets.begin());
    auto matchesAt = [&](std::size_t i) {
        // Checks no end of the text itself: the caller must keep i + m <= n.
        return std::equal(needle.points.begin(), needle.points.end(), hay.points.begin() + static_cast<long>(i));
    };
    // For a match at the very end, i + m is n and reads the extra last offset.
    auto rangeAt = [&](std::size_t i) { return TextRange{hay.offsets[i], hay.offsets[i + m] - hay.offsets[i]}; };
    if (options.backwards) {
        // Compares before it decrements, so an unsigned i can reach 0 safely: with n = 5, m = 2
        // and first = 0 it visits 3, 2, 1, 0.
        for (std::size_t i = n - m + 1; i-- > first;) {
            if (matchesAt(i)) return rangeAt(i);
        }
    } else {
        for (std::size_t i = first; i + m <= n; ++i) {
            if (matchesAt(i)) return rangeAt(i);
        }
    }
    return std::nullopt;
}

// Full folding, where one character may become several: "ß" equals "ss" here, though findText,
// folding one to one, does not find "ss" in "ß".
int compareCaseInsensitive(std::string_view a, std::string_view b) {
    return toUnicode(a).caseCompare(toUnicode(b), U_FOLD_CASE_DEFAULT);
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) { return compareCaseInsensitive(a, b) == 0; }

int compareLiteral(std::string_view a, std::string_view b) { return toUnicode(a).compare(toUnicode(b)); }

// The root locale keeps the result independent of the user's language; Turkish rules would turn
// "i" into a dotted capital. The text may grow: "ß" becomes "SS".
std::string uppercaseText(std::string_view text) { return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot())); }

std::string lowercaseAscii(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte characters are all 0x80 or above, so they are never touched.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trimWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // A faulty byte counts as text and stops the trimming.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // Steps back no further than `start`, so the two ends cannot cross; a blank text has start
        // == end already and skips this loop.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at `start` again and again, and the loop would never end.
    if (separator.empty()) return {std::string(text)};
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
        pieces.emplace_back(text.substr(start, at - start));
    }
    // Added even when empty, so n separators always give n + 1 pieces.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    // Goes on after the match in the source, so text that was put in is not searched again.
    for (std::size_t at; (at = text.find(what, start)) != std::string_view::npos; start = at + what.size()) {
        out.append(text.substr(start, at - start));
        out.append(with);
    }
    out.append(text.substr(start));
    return out;
}

std::string percentEscape(std::string_view text, EscapeFlavour flavour) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, as a plain char may be negative and the shift below would then give a negative
        // index.
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool mark = c == '-' || c == '.' || c == '_' || c == '~';
        const bool reserved = c != 0 && std::string_view(":/?#[]@!$&'()*+,;=").find(ch) != std::string_view::npos;
        // Each flavour passes all that the one before it does. "%" passes in none, so "%20"
        // becomes "%2520".
        const bool passes = flavour == EscapeFlavour::LettersAndDigits ? alnum
                            : flavour == EscapeFlavour::Unreserved    ? alnum || mark
                                                                      : alnum || mark || reserved;
        if (passes) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must be there: "%4" has size 2 and fails at i = 0, "%41" has size 3 and goes
        // on.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked only once all is decoded, since the bytes of one character are spread over several
    // escapes.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string formEncode(std::span<const std::pair<std::string, std::string>> fields, EscapeFlavour flavour) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // A pair adds at least "=", so `out` is empty only before the first one.
        if (!out.empty()) out += '&';
        out += percentEscape(name, flavour) + "=" + percentEscape(value, flavour);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query) {
    const auto pieces = splitText(query, "&");
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(pieces.size());  // the index below refers to names in place
    // The keys are views of the names inside `pairs`. A short string holds its characters in
    // itself, so growing the vector would leave the views dangling. Names are never changed once
    // stored.
    std::unordered_map<std::string_view, std::size_t> at;
    for (const std::string& piece : pieces) {
        auto parts = splitText(piece, "=");
        // "noequals" gives one part and "x=1=2" three; both are dropped. Names are compared and
        // returned as written, still escaped.
        if (parts.size() != 2) continue;
        auto value = percentDecode(parts[1]);
        if (!value) continue;
        if (const auto same = at.find(parts[0]); same != at.end()) {
            pairs[same->second].second = std::move(*value);
        } else {
            pairs.emplace_back(std::move(parts[0]), std::move(*value));
            // The key is taken from the stored pair, as parts[0] has been moved from and ends with
            // this round.
            at.emplace(pairs.back().first, pairs.size() - 1);
        }
    }
    return pairs;
}

std::optional<std::string> smartURLForString(std::string_view text) {
    std::string trimmed = trimWhitespace(text);
    if (trimmed.empty()) return std::nullopt;
    const std::size_t separator = trimmed.find("://");
    // Only "://" counts as naming a scheme, so "host:8080/p" gets the prefix.
    if (separator == std::string::npos) return "http://" + trimmed;
    const std::string_view scheme = std::string_view(trimmed).substr(0, separator);
    if (!equalsCaseInsensitive(scheme, "http") && !equalsCaseInsensitive(scheme, "https")) return std::nullopt;
    return trimmed;
}

}  // namespace ns
