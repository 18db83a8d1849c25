#include "foundation/Json.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/Text.h"

namespace ns {
namespace {

// Deeper nesting than any reply has is refused, so neither parsing nor destroying recurses
// without bound.
constexpr std::size_t kMaxDepth = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sixteen bytes of a string looked at together: the compiler makes the comparisons below the machine's vector
// instructions where it has them, and plain word operations elsewhere.
using Chunk = unsigned char __attribute__((vector_size(16)));

// The place in a chunk of its first byte that ends a run of a string's plain bytes (a quote, a backslash, a control
// character), or the chunk's size when it has none.
std::size_t firstSpecialByte(const char* at) {
    Chunk chunk;
    std::memcpy(&chunk, at, sizeof chunk);
    const auto marks = (chunk == '"') | (chunk == '\\') | (chunk < 0x20);  // every bit of a marked byte set
    std::array<std::uint64_t, 2> halves;
    std::memcpy(halves.data(), &marks, sizeof halves);
    const auto firstMarked = [](std::uint64_t half) {
        const int bits = std::endian::native == std::endian::little ? std::countr_zero(half) : std::countl_zero(half);
        return static_cast<std::size_t>(bits) / 8;
    };
    if (halves[0]) return firstMarked(halves[0]);
    if (halves[1]) return 8 + firstMarked(halves[1]);
    return sizeof chunk;
}

bool isPlainByte(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\'; }

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reads one JSON text in a single pass straight into Values, without tokens or an intermediate tree. A text
// without escapes is found sixteen bytes at a time and taken as it stands. Long texts, containers and their items
// take room in one pool; the items go straight into room for as many as the last containers under the same name had,
// since a reply's objects of one kind are much alike, so that the room seldom needs to grow.
//
// Each reading takes the place to read from and gives the place after what it read, or null at the first fault,
// whose place and kind the reader keeps; the values made so far are dropped. The place is passed along rather than
// kept in the reader, so that it stays in a register: each byte stored into a value could otherwise be the place,
// for all the compiler knows, and every step would wait for it to come back from memory.
class JsonReader {
public:
    explicit JsonReader(std::string_view text)
        : begin_(text.data()), end_(text.data() + text.size()), roomLeft_(text.size() / kMinItemBytes) {}

    std::optional<Value> read(std::string* error) {
        // The whole text is checked first, so that the bytes of its strings can then be taken as they stand.
        const std::string_view text(begin_, static_cast<std::size_t>(end_ - begin_));
        if (!isValidUtf8(text)) {
            fail(begin_ + validUtf8Prefix(text), "invalid UTF-8");
        } else {
            const char* p = begin_;
            // A byte order mark may stand before the value.
            if (end_ - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
            Value root;
            const auto place = [&root](auto&&... made) { root = Value(std::forward<decltype(made)>(made)...); };
            p = readValue(skipBlanks(p), 0, 0, place);
            if (p) {
                p = skipBlanks(p);
                if (p == end_) return root;
                fail(p, "text after the value");
            }
        }
        // The reason names the place and the kind of fault only: the text may hold a secret cut short.
        if (error) *error = "parse error at byte " + std::to_string(failedAt_ - begin_) + ": " + failure_;
        return std::nullopt;
    }

private:
    std::nullptr_t fail(const char* at, const char* kind) {
        if (!failure_) {
            failure_ = kind;
            failedAt_ = at;
        }
        return nullptr;
    }

    // Replies mostly come without blanks between tokens: one comparison tells that no blank is here.
    const char* skipBlanks(const char* p) const {
        if (p != end_ && static_cast<unsigned char>(*p) > ' ') return p;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        return p;
    }

    // Reads one value and hands what makes it (a text's bytes, a number, a literal or a finished container) to
    // `place`, which makes the value where it is kept: a value is built once, in its place.
    // `kind` tells containers of one kind from others: it comes from the name the value stands under.
    template <typename Place>
    const char* readValue(const char* p, std::size_t depth, std::size_t kind, Place&& place) {
        if (p == end_) return fail(p, "unexpected end of text");
        switch (*p) {
        case '{':
        case '[': {
            Value made;
            p = *p == '{' ? readObject(p, depth + 1, kind, made) : readArray(p, depth + 1, kind, made);
            if (p) place(std::move(made));
            return p;
        }
        case '"': {
            std::string_view text;
            p = readString(p, text);
            if (p) place(text, pool_);
            return p;
        }
        case 't': return readLiteral(p, "true", place, true);
        case 'f': return readLiteral(p, "false", place, false);
        case 'n': return readLiteral(p, "null", place, nullptr);
        default: return readNumber(p, place);
        }
    }

    template <typename Place, typename Made>
    const char* readLiteral(const char* p, std::string_view word, Place& place, Made made) {
        if (static_cast<std::size_t>(end_ - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
            return fail(p, "invalid literal");
        place(made);
        return p + word.size();
    }

    // After a container's child: past a comma (more follow, `more` is set) or past `close` (that was the last).
    const char* readSeparator(const char* p, char close, bool& more, const char* expected) {
        p = skipBlanks(p);
        if (p == end_) return fail(p, "unexpected end of text");
        if (*p != ',' && *p != close) return fail(p, expected);
        more = *p++ == ',';
        return skipBlanks(p);
    }

    // Past a container's opening bracket, and past its closing one too when it is empty (then `more` is false).
    const char* open(const char* p, std::size_t depth, char close, bool& more) {
        if (depth > kMaxDepth) return fail(p, "nesting too deep");
        p = skipBlanks(p + 1);
        more = p == end_ || *p != close;
        return more ? p : p + 1;
    }

    const char* readArray(const char* p, std::size_t depth, std::size_t kind, Value& made) {
        bool more = false;
        p = open(p, depth, ']', more);
        Value::Array items = pool_.items(roomFor(kind, p, kMinItemBytes));
        const auto place = [&items](auto&&... made) { items.emplace_back(std::forward<decltype(made)>(made)...); };
        const std::size_t itemKind = (kind + 1) % kKinds;  // the items of arrays of one kind are alike
        while (p && more) {
            p = readValue(p, depth, itemKind, place);
            if (p) p = readSeparator(p, ']', more, "expected ',' or ']'");
        }
        if (!p) return nullptr;
        expectedSizes_[kind].saw(items.size());
        made = Value::array(std::move(items), pool_);
        return p;
    }

    const char* readObject(const char* p, std::size_t depth, std::size_t kind, Value& made) {
        bool more = false;
        p = open(p, depth, '}', more);
        Value::Members members = pool_.members(roomFor(kind, p, kMinMemberBytes));
        while (p && more) {
            p = readMember(p, depth, members);
            if (p) p = readSeparator(p, '}', more, "expected ',' or '}'");
        }
        if (!p) return nullptr;
        expectedSizes_[kind].saw(members.size());
        made = Value::dictionary(std::move(members), pool_);
        return p;
    }

    const char* readMember(const char* p, std::size_t depth, Value::Members& members) {
        if (p == end_) return fail(p, "unexpected end of text");
        if (*p != '"') return fail(p, "expected a member name");
        std::string_view text;
        p = readString(p, text);
        if (!p) return nullptr;
        Value::Name name(text, pool_);
        const std::size_t kind = kindOfName(text);
        p = skipBlanks(p);
        if (p == end_) return fail(p, "unexpected end of text");
        if (*p != ':') return fail(p, "expected ':'");
        return readValue(skipBlanks(p + 1), depth, kind, [&members, &name](auto&&... made) {
            members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(name)),
                                 std::forward_as_tuple(std::forward<decltype(made)>(made)...));
        });
    }

    // The room to set aside for a container's items from `p` on: the guess for its kind, but never more than the text
    // left could fill, nor more in all than the whole text could. Containers under one name may nest, each opening
    // before the one around it has closed, so each would otherwise set aside what an earlier large one took.
    std::size_t roomFor(std::size_t kind, const char* p, std::size_t minBytes) {
        const std::size_t room =
            std::min({expectedSizes_[kind].guess(), static_cast<std::size_t>(end_ - p) / minBytes, roomLeft_});
        roomLeft_ -= room;
        return room;
    }

    // A quick mark of a name (its size and its first and last bytes): names that share it only share a guess.
    static std::size_t kindOfName(std::string_view name) {
        if (name.empty()) return 0;
        const auto byte = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c)); };
        return (name.size() * 7 + byte(name.front()) * 3 + byte(name.back())) % kKinds;
    }

    // The first byte from `from` on that a string cannot take as it stands.
    const char* plainEnd(const char* from) const {
        while (end_ - from >= static_cast<std::ptrdiff_t>(sizeof(Chunk))) {
            const std::size_t special = firstSpecialByte(from);
            if (special != sizeof(Chunk)) return from + special;
            from += sizeof(Chunk);
        }
        while (from != end_ && isPlainByte(*from)) ++from;
        return from;
    }

    // A string from its opening quote on: its bytes in place when it has no escape, else its decoded copy, which
    // the next string decoded replaces.
    const char* readString(const char* p, std::string_view& text) {
        const char* const start = p + 1;
        p = plainEnd(start);
        if (p == end_) return fail(p, "unexpected end of text");
        if (*p != '"') return readEscapedString(start, p, text);
        text = std::string_view(start, static_cast<std::size_t>(p - start));
        return p + 1;
    }

    // The rest of a string from its first backslash or control character on, decoded into decoded_.
    const char* readEscapedString(const char* start, const char* p, std::string_view& text) {
        decoded_.assign(start, p);
        for (;;) {
            if (p == end_) return fail(p, "unexpected end of text");
            if (*p == '"') break;
            if (*p != '\\') return fail(p, "control character in a string");
            const char* run = readEscape(p);
            if (!run) return nullptr;
            p = plainEnd(run);
            decoded_.append(run, p);
        }
        text = decoded_;
        return p + 1;
    }

    // From a backslash on.
    const char* readEscape(const char* p) {
        if (end_ - p < 2) return fail(end_, "unexpected end of text");
        switch (p[1]) {
        case '"': decoded_.push_back('"'); break;
        case '\\': decoded_.push_back('\\'); break;
        case '/': decoded_.push_back('/'); break;
        case 'b': decoded_.push_back('\b'); break;
        case 'f': decoded_.push_back('\f'); break;
        case 'n': decoded_.push_back('\n'); break;
        case 'r': decoded_.push_back('\r'); break;
        case 't': decoded_.push_back('\t'); break;
        case 'u': return readUnicodeEscape(p + 2);
        default: return fail(p + 1, "invalid escape");
        }
        return p + 2;
    }

    // After "\u": a character of the Basic Multilingual Plane, or the high half of a surrogate pair whose low
    // half must follow as a second escape.
    const char* readUnicodeEscape(const char* p) {
        std::uint32_t code = 0;
        p = readHex4(p, code);
        if (!p) return nullptr;
        if (code >= 0xDC00 && code <= 0xDFFF) return fail(p, "unpaired surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u') return fail(p, "unpaired surrogate");
            p = readHex4(p + 2, low);
            if (!p) return nullptr;
            if (low < 0xDC00 || low > 0xDFFF) return fail(p, "unpaired surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(decoded_, code);
        return p;
    }

    const char* readHex4(const char* p, std::uint32_t& code) {
        for (int i = 0; i < 4; ++i, ++p) {
            if (p == end_) return fail(p, "unexpected end of text");
            const char c = *p;
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail(p, "invalid \\u escape");
            code = code << 4 | digit;
        }
        return p;
    }

    // An integer that fits 64 bits (signed, or unsigned when not negative) stays exact; a longer one, and any
    // number with a fraction or an exponent, is read as the nearest real. "01" reads as 0 followed by a stray 1.
    template <typename Place>
    const char* readNumber(const char* p, Place& place) {
        const char* const start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        const auto digitsFrom = [this](const char* from) {
            while (from != end_ && isDigit(*from)) ++from;
            return from;
        };
        const char* const digits = p;
        std::uint64_t magnitude = 0;  // taken while the digits are found; exact when there are at most 19
        if (p != end_ && *p == '0') {
            ++p;
        } else {
            for (; p != end_ && isDigit(*p); ++p) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p == digits) return fail(p, negative ? "invalid number" : "unexpected character");
        const auto length = p - digits;
        bool whole = true;
        if (p != end_ && *p == '.') {
            const char* fraction = ++p;
            p = digitsFrom(p);
            whole = false;
            if (p == fraction) return fail(p, "invalid number");
        }
        if (p != end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end_ && (*p == '+' || *p == '-')) ++p;
            const char* exponent = p;
            p = digitsFrom(p);
            whole = false;
            if (p == exponent) return fail(p, "invalid number");
        }
        // Up to 19 digits always fit 64 bits; 20 may.
        if (whole && (length <= 19 || (length == 20 && twentyDigitsFit(digits, magnitude)))) {
            constexpr auto kSignedLimit = std::uint64_t{1} << 63;  // the magnitude of int64's minimum
            if (!negative) {
                place(magnitude);
                return p;
            }
            if (magnitude <= kSignedLimit) {
                place(static_cast<std::int64_t>(0 - magnitude));
                return p;
            }
        }
        double d = 0;
        if (!readReal(std::string_view(start, static_cast<std::size_t>(p - start)), d)) return fail(p, "number overflow");
        place(d);
        return p;
    }

    // Whether 20 digits fit 64 bits, and then their value.
    static bool twentyDigitsFit(const char* digits, std::uint64_t& magnitude) {
        std::uint64_t first = 0;  // the first 19 digits, which always fit
        for (int i = 0; i < 19; ++i) first = first * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        return !__builtin_mul_overflow(first, 10, &magnitude) &&
               !__builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digits[19] - '0'), &magnitude);
    }

    // Whether the number is within a double's range.
    static bool readReal(std::string_view number, double& d) {
        if (std::from_chars(number.data(), number.data() + number.size(), d).ec == std::errc::result_out_of_range) {
            // Beyond a double's range: the platform's reading of the same digits tells too small (zero, which is
            // kept) from too large (infinity, which JSON cannot mean).
            d = Value(number).doubleValue();
        }
        return std::isfinite(d);
    }

    const char* begin_;
    const char* end_;
    const char* failure_ = nullptr;  // the kind of the first fault
    const char* failedAt_ = nullptr;
    std::string decoded_;
    Value::Pool pool_;  // the storage of the long texts and the containers
    // The sizes of the last two containers of a kind. The larger and an eighth is the guess: objects of one kind
    // often differ by a few optional members.
    struct Sizes {
        std::size_t last = 0;
        std::size_t before = 0;
        std::size_t guess() const {
            const std::size_t larger = std::max(last, before);
            return larger + larger / 8;
        }
        void saw(std::size_t size) { before = std::exchange(last, size); }
    };
    static constexpr std::size_t kKinds = 64;
    std::array<Sizes, kKinds> expectedSizes_{};
    std::size_t roomLeft_;  // items that may still be set aside before they are read
    // The fewest bytes an item takes with its separator: "0," in an array, "\"\":0," in an object.
    static constexpr std::size_t kMinItemBytes = 2;
    static constexpr std::size_t kMinMemberBytes = 5;
};


// Invalid UTF-8 sequences replaced by U+FFFD.
std::string repairedUtf8(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).toUTF8String(out);
    return out;
}

void writeString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) {
        writeString(out, repairedUtf8(text));
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xf]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void writeReal(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // Keep a real a real when it is read back.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void write(std::string& out, const Value& v, std::size_t depth) {
    if (depth > kMaxDepth) {
        out += "null";
        return;
    }
    switch (v.kind()) {
    case Value::Kind::Bool: out += *v.asBool() ? "true" : "false"; break;
    case Value::Kind::Integer:
    case Value::Kind::Unsigned: out += v.stringValue(); break;
    case Value::Kind::Real: writeReal(out, *v.asDouble()); break;
    case Value::Kind::String: {
        writeString(out, v.stringValue());
        break;
    }
    case Value::Kind::Array: {
        out.push_back('[');
        bool first = true;
        for (const auto& item : v.items()) {
            if (!first) out.push_back(',');
            first = false;
            write(out, item, depth + 1);
        }
        out.push_back(']');
        break;
    }
    case Value::Kind::Dictionary: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, item] : v.members()) {
            if (item.isAbsent()) continue;
            if (!first) out.push_back(',');
            first = false;
            writeString(out, key);
            out.push_back(':');
            write(out, item, depth + 1);
        }
        out.push_back('}');
        break;
    }
    default: out += "null"; break;
    }
}

}  // namespace

std::optional<Value> parseJson(std::string_view text, std::string* error) {
    return JsonReader(text).read(error);
}

std::string toJson(const Value& value) {
    std::string out;
    write(out, value, 0);
    return out;
}

}  // namespace ns
