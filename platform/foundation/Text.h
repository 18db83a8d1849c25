#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text helpers. Texts are UTF-8; where a position, length or range is counted it is in UTF-16
// code units, the unit the platform counts characters in (a character outside the Basic
// Multilingual Plane, such as most emoji, counts as two).
namespace ns {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The text when the bytes are valid UTF-8, else nothing (never a partial text).
std::optional<std::string> validUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// How many leading bytes are whole valid characters: where the first fault is, in bytes that are not UTF-8.
std::size_t validUtf8Prefix(std::string_view bytes);

std::size_t utf16Length(std::string_view text);
// The units [location, location + length), clamped to the text. A surrogate pair cut in
// half leaves U+FFFD in its place.
std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length = std::string::npos);

// The text as UTF-16 code units, and units back as text (half of a surrogate pair alone becomes U+FFFD).
std::u16string utf16Units(std::string_view text);
std::string textFromUtf16(std::u16string_view units);
// What becomes of a character that a character set has no code for.
enum class Unencodable {
    Fail,              // the whole encoding gives nothing
    DecimalReference,  // it is written as "&#N;" with its decimal code point, as a browser writes it in a form
};
// The units encoded in a character set as ICU names it ("gb18030"); nothing when the set is unknown, or when a unit
// has no code there (half of a surrogate pair alone) and `unencodable` says to fail.
std::optional<std::string> encodeUnits(std::u16string_view units, std::string_view charset,
                                       Unencodable unencodable = Unencodable::Fail);

struct FindOptions {
    bool caseInsensitive = false;
    bool backwards = false;  // the last occurrence instead of the first
};
// Where `what` occurs in `text`, searching the units from `from` on; nothing for an empty
// `what` or when it does not occur.
std::optional<TextRange> findText(std::string_view text, std::string_view what, FindOptions options = {},
                                  std::size_t from = 0);

// Case-insensitive comparison (Unicode case folding): <0, 0 or >0.
int compareCaseInsensitive(std::string_view a, std::string_view b);
bool equalsCaseInsensitive(std::string_view a, std::string_view b);
// Literal comparison by UTF-16 code units, the platform's plain order for sorting: <0, 0 or >0.
int compareLiteral(std::string_view a, std::string_view b);

std::string uppercaseText(std::string_view text);
// Only A-Z changed: for names a protocol keeps in ASCII (schemes, hosts, keys, file extensions).
std::string lowercaseAscii(std::string_view text);
// Without white space and line breaks (Unicode White_Space, ideographic space included) at both ends.
std::string trimWhitespace(std::string_view text);
// The pieces between separators, empty ones included ("a,,b" gives "a", "", "b").
std::vector<std::string> splitText(std::string_view text, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);

enum class EscapeFlavour {
    LettersAndDigits,  // only ASCII letters and digits pass unchanged
    Unreserved,        // ASCII letters, digits and - . _ ~ pass unchanged (RFC 3986, OAuth 1.0)
    UrlCharacters,     // every character an address may hold passes unchanged (RFC 3986 unreserved and
                       // reserved): for a whole address written out as text
};
// Every other byte of the text becomes "%" and two upper-case hexadecimal digits. Texts are UTF-8 but for a form
// sent in the encoding of its page: any bytes are escaped.
std::string percentEscape(std::string_view text, EscapeFlavour flavour);
// Every "%XX" replaced by its byte; nothing when an escape is malformed or the result is not
// valid UTF-8. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

// "a=b&c=d" as ordered pairs, values percent-decoded. A piece that is not exactly one name,
// "=" and one value, or whose value does not decode, gives no pair; a later pair with the same
// name replaces the earlier one in its place.
std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query);
// The pairs as "a=b&c=d", names and values escaped: a form body or a query.
std::string formEncode(std::span<const std::pair<std::string, std::string>> fields,
                       EscapeFlavour flavour = EscapeFlavour::Unreserved);

// A web address read leniently: trimmed, "http://" put in front when it names no scheme; nothing
// when it is blank or its scheme is neither http nor https (in any letter case).
std::optional<std::string> smartURLForString(std::string_view text);

}  // namespace ns
