#include "foundation/Json.h"

#include <unicode/unistr.h>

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
// without escapes is found sixteen bytes at a time and taken as it stands. The children of the open containers wait
// on two stacks that every level shares, so each container is made once, at its final size; long texts and the
// containers' shared parts take room in one pool.
class JsonReader {
public:
    explicit JsonReader(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
        // Room for the children of a reply's usual open containers, so that the stacks seldom grow.
        items_.reserve(64);
        members_.reserve(128);
    }

    std::optional<Value> read(std::string* error) {
        // The whole text is checked first, so that the bytes of its strings can then be taken as they stand.
        const std::string_view text(begin_, static_cast<std::size_t>(end_ - begin_));
        if (!isValidUtf8(text)) {
            p_ = begin_ + validUtf8Prefix(text);
            fail("invalid UTF-8");
        }
        // A byte order mark may stand before the value.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skipBlanks();
        Value root;
        const auto place = [&root](auto&&... made) { root = Value(std::forward<decltype(made)>(made)...); };
        if (!failed() && readValue(0, place)) {
            skipBlanks();
            if (p_ == end_) return root;
            fail("text after the value");
        }
        // The reason names the place and the kind of fault only: the text may hold a secret cut short.
        if (error) *error = "parse error at byte " + std::to_string(p_ - begin_) + ": " + failure_;
        return std::nullopt;
    }

private:
    // Every reading stops at the first fault, with p_ where it was found; the values made so far are dropped.
    bool fail(const char* kind) {
        if (!failure_) failure_ = kind;
        return false;
    }
    bool failed() const { return failure_ != nullptr; }

    // Replies mostly come without blanks between tokens: one comparison tells that no blank is here.
    void skipBlanks() {
        if (p_ != end_ && static_cast<unsigned char>(*p_) > ' ') return;
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool atEnd() { return p_ == end_ && !fail("unexpected end of text"); }

    // Reads one value and hands what makes it (a text's bytes, a number, a literal or a finished container) to
    // `place`, which makes the value where it is kept: a value is built once, in its place.
    template <typename Place>
    bool readValue(std::size_t depth, Place&& place) {
        if (atEnd()) return false;
        switch (*p_) {
        case '{': {
            Value made = readObject(depth + 1);
            if (failed()) return false;
            place(std::move(made));
            return true;
        }
        case '[': {
            Value made = readArray(depth + 1);
            if (failed()) return false;
            place(std::move(made));
            return true;
        }
        case '"': {
            const std::string_view text = readString();
            if (failed()) return false;
            place(text, pool_);
            return true;
        }
        case 't': return readLiteral("true") && (place(true), true);
        case 'f': return readLiteral("false") && (place(false), true);
        case 'n': return readLiteral("null") && (place(nullptr), true);
        default: return readNumber(place);
        }
    }

    bool readLiteral(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return fail("invalid literal");
        p_ += word.size();
        return true;
    }

    // After a container's child: past a comma (more follow, `more` is set) or past `close` (that was the last).
    bool readSeparator(char close, bool& more, const char* expected) {
        skipBlanks();
        if (atEnd()) return false;
        if (*p_ != ',' && *p_ != close) return fail(expected);
        more = *p_++ == ',';
        skipBlanks();
        return true;
    }

    // Past a container's opening bracket, and past its closing one too when it is empty (then `more` is false).
    bool open(std::size_t depth, char close, bool& more) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        ++p_;
        skipBlanks();
        more = p_ == end_ || *p_ != close;
        if (!more) ++p_;
        return true;
    }

    Value readArray(std::size_t depth) {
        bool more = false;
        if (!open(depth, ']', more)) return {};
        const std::size_t base = items_.size();
        const auto place = [this](auto&&... made) { items_.emplace_back(std::forward<decltype(made)>(made)...); };
        while (more) {
            if (!readValue(depth, place) || !readSeparator(']', more, "expected ',' or ']'")) return {};
        }
        Value made = Value::array(std::span(items_).subspan(base), pool_);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(base), items_.end());
        return made;
    }

    Value readObject(std::size_t depth) {
        bool more = false;
        if (!open(depth, '}', more)) return {};
        const std::size_t base = members_.size();
        while (more) {
            if (!readMember(depth) || !readSeparator('}', more, "expected ',' or '}'")) return {};
        }
        Value made = Value::dictionary(std::span(members_).subspan(base), pool_);
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(base), members_.end());
        return made;
    }

    bool readMember(std::size_t depth) {
        if (atEnd()) return false;
        if (*p_ != '"') return fail("expected a member name");
        const std::string_view text = readString();
        if (failed()) return false;
        Value::Name name(text, pool_);
        skipBlanks();
        if (atEnd()) return false;
        if (*p_ != ':') return fail("expected ':'");
        ++p_;
        skipBlanks();
        return readValue(depth, [this, &name](auto&&... made) {
            members_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(name)),
                                  std::forward_as_tuple(std::forward<decltype(made)>(made)...));
        });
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
    // the next string decoded replaces. Returned rather than written to a parameter, so that it stays in registers.
    std::string_view readString() {
        const char* const start = p_ + 1;
        const char* p = plainEnd(start);
        if (p == end_) {
            failAt(p, "unexpected end of text");
            return {};
        }
        if (*p != '"') return readEscapedString(start, p);
        p_ = p + 1;
        return std::string_view(start, static_cast<std::size_t>(p - start));
    }

    // The rest of a string from its first backslash or control character on, decoded into decoded_.
    std::string_view readEscapedString(const char* start, const char* p) {
        decoded_.assign(start, p);
        for (;;) {
            if (p == end_) {
                failAt(p, "unexpected end of text");
                return {};
            }
            if (*p == '"') break;
            if (*p != '\\') {
                failAt(p, "control character in a string");
                return {};
            }
            p_ = p;
            if (!readEscape()) return {};
            const char* run = p_;
            p = plainEnd(run);
            decoded_.append(run, p);
        }
        p_ = p + 1;
        return decoded_;
    }

    bool readEscape() {
        if (end_ - p_ < 2) {
            p_ = end_;
            return fail("unexpected end of text");
        }
        const char c = p_[1];
        p_ += 2;
        switch (c) {
        case '"': decoded_.push_back('"'); return true;
        case '\\': decoded_.push_back('\\'); return true;
        case '/': decoded_.push_back('/'); return true;
        case 'b': decoded_.push_back('\b'); return true;
        case 'f': decoded_.push_back('\f'); return true;
        case 'n': decoded_.push_back('\n'); return true;
        case 'r': decoded_.push_back('\r'); return true;
        case 't': decoded_.push_back('\t'); return true;
        case 'u': return readUnicodeEscape();
        default: p_ -= 1; return fail("invalid escape");
        }
    }

    // After "\u": a character of the Basic Multilingual Plane, or the high half of a surrogate pair whose low
    // half must follow as a second escape.
    bool readUnicodeEscape() {
        std::uint32_t code = 0;
        if (!readHex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("unpaired surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("unpaired surrogate");
            p_ += 2;
            if (!readHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(decoded_, code);
        return true;
    }

    bool readHex4(std::uint32_t& code) {
        for (int i = 0; i < 4; ++i, ++p_) {
            if (atEnd()) return false;
            const char c = *p_;
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("invalid \\u escape");
            code = code << 4 | digit;
        }
        return true;
    }

    // An integer that fits 64 bits (signed, or unsigned when not negative) stays exact; a longer one, and any
    // number with a fraction or an exponent, is read as the nearest real. "01" reads as 0 followed by a stray 1.
    template <typename Place>
    bool readNumber(Place& place) {
        const char* const start = p_;
        const char* p = p_;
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
        if (p == digits) return failAt(p, negative ? "invalid number" : "unexpected character");
        const auto length = p - digits;
        bool whole = true;
        if (p != end_ && *p == '.') {
            const char* fraction = ++p;
            p = digitsFrom(p);
            whole = false;
            if (p == fraction) return failAt(p, "invalid number");
        }
        if (p != end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end_ && (*p == '+' || *p == '-')) ++p;
            const char* exponent = p;
            p = digitsFrom(p);
            whole = false;
            if (p == exponent) return failAt(p, "invalid number");
        }
        p_ = p;
        // Up to 19 digits always fit 64 bits; 20 may.
        if (whole && (length <= 19 || (length == 20 && twentyDigitsFit(digits, magnitude)))) {
            constexpr auto kSignedLimit = std::uint64_t{1} << 63;  // the magnitude of int64's minimum
            if (!negative) {
                place(magnitude);
                return true;
            }
            if (magnitude <= kSignedLimit) {
                place(static_cast<std::int64_t>(0 - magnitude));
                return true;
            }
        }
        double d = 0;
        if (!readReal(std::string_view(start, static_cast<std::size_t>(p - start)), d)) return false;
        place(d);
        return true;
    }

    // Whether 20 digits fit 64 bits, and then their value.
    static bool twentyDigitsFit(const char* digits, std::uint64_t& magnitude) {
        std::uint64_t first = 0;  // the first 19 digits, which always fit
        for (int i = 0; i < 19; ++i) first = first * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        return !__builtin_mul_overflow(first, 10, &magnitude) &&
               !__builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digits[19] - '0'), &magnitude);
    }

    bool failAt(const char* at, const char* kind) {
        p_ = at;
        return fail(kind);
    }

    bool readReal(std::string_view number, double& d) {
        if (std::from_chars(number.data(), number.data() + number.size(), d).ec == std::errc::result_out_of_range) {
            // Beyond a double's range: the platform's reading of the same digits tells too small (zero, which is
            // kept) from too large (infinity, which JSON cannot mean).
            d = Value(number).doubleValue();
        }
        return std::isfinite(d) || fail("number overflow");
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* failure_ = nullptr;  // the kind of the first fault
    std::string decoded_;
    Value::Pool pool_;  // the storage of the long texts and the containers
    std::vector<Value> items_;
    Value::Members members_;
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
