#include "foundation/Json.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/Text.h"

namespace ns {
namespace {

// Deeper nesting than any reply has is refused, so neither parsing nor destroying recurses
// without bound.
constexpr std::size_t kMaxDepth = 512;

// The parser's message quotes the text it read last (or the number that overflowed), which may be a secret cut
// short (a token in a reply that ended early) and may not be UTF-8: the reason keeps only the place and the kind
// of fault, whose words come from the parser alone.
std::string reasonFor(std::size_t position, const nlohmann::detail::exception& e) {
    constexpr int kNumberOverflow = 406;
    std::string_view kind = "number overflow";
    if (e.id != kNumberOverflow) {
        kind = e.what();
        if (const std::size_t column = kind.find(", column "); column != std::string_view::npos) {
            const std::size_t start = kind.find(": ", column);
            kind = start == std::string_view::npos ? std::string_view() : kind.substr(start + 2);
        }
        kind = kind.substr(0, kind.find("; last read: "));
    }
    return "parse error at byte " + std::to_string(position) + ": " + std::string(kind);
}

// Builds a Value from simdjson's document, whose nesting its parser has already held to kMaxDepth. Non-negative
// integers become unsigned ones, as the event parser below gives them, so both readings build equal values.
Value valueOf(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        simdjson::dom::object object;
        if (element.get(object) != simdjson::SUCCESS) break;
        Value::Members members;
        members.reserve(object.size());
        for (const auto field : object) members.emplace_back(std::string(field.key), valueOf(field.value));
        return Value::dictionary(std::move(members));
    }
    case Type::ARRAY: {
        simdjson::dom::array array;
        if (element.get(array) != simdjson::SUCCESS) break;
        Value::Array items;
        items.reserve(array.size());
        for (const auto item : array) items.push_back(valueOf(item));
        return Value::array(std::move(items));
    }
    case Type::STRING: return Value(std::string(element.get_string().value_unsafe()));
    case Type::INT64: {
        const std::int64_t n = element.get_int64().value_unsafe();
        return n < 0 ? Value(n) : Value(static_cast<std::uint64_t>(n));
    }
    case Type::UINT64: return Value(element.get_uint64().value_unsafe());
    case Type::DOUBLE: return Value(element.get_double().value_unsafe());
    case Type::BOOL: return Value(element.get_bool().value_unsafe());
    case Type::NULL_VALUE: return Value(nullptr);
    }
    return Value(nullptr);
}

// Builds a Value from the parser's events with an explicit stack of open containers.
class ValueBuilder {
public:
    using json = nlohmann::json;

    bool null() { return add(Value(nullptr)); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(json::number_integer_t n) { return add(Value(n)); }
    bool number_unsigned(json::number_unsigned_t n) { return add(Value(n)); }
    bool number_float(json::number_float_t d, const json::string_t&) { return add(Value(d)); }
    bool string(json::string_t& s) { return add(Value(std::move(s))); }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        Value made = Value::dictionary(std::move(stack_.back().members));
        key_ = std::move(stack_.back().key);
        stack_.pop_back();
        return add(std::move(made));
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() {
        Value made = Value::array(std::move(stack_.back().items));
        key_ = std::move(stack_.back().key);
        stack_.pop_back();
        return add(std::move(made));
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        error_ = reasonFor(position, e);
        return false;
    }

    std::optional<Value> result() { return done_ ? std::optional<Value>(std::move(root_)) : std::nullopt; }
    const std::string& error() const { return error_; }

private:
    struct Frame {
        bool isObject;
        Value::Members members;
        Value::Array items;
        std::string key;  // the member name this container is stored under when it closes
    };

    bool open(bool isObject) {
        if (stack_.size() >= kMaxDepth) {
            error_ = "nesting too deep";
            return false;
        }
        stack_.push_back(Frame{isObject, {}, {}, std::move(key_)});
        return true;
    }

    bool add(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            done_ = true;
        } else if (stack_.back().isObject) {
            stack_.back().members.emplace_back(std::move(key_), std::move(v));
        } else {
            stack_.back().items.push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> stack_;
    std::string key_;
    Value root_;
    bool done_ = false;
    std::string error_;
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
    // Replies are read at memory speed by simdjson. What it refuses is read again by the event parser, which
    // also takes integers beyond 64 bits as reals and names the place and kind of a fault.
    thread_local simdjson::dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    thread_local const bool sized = parser.allocate(0, kMaxDepth) == simdjson::SUCCESS;
    if (sized) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS) return valueOf(root);
    }
    ValueBuilder builder;
    const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    if (ok) {
        if (auto result = builder.result()) return result;
    }
    if (error) *error = builder.error().empty() ? "not a JSON text" : builder.error();
    return std::nullopt;
}

std::string toJson(const Value& value) {
    std::string out;
    write(out, value, 0);
    return out;
}

}  // namespace ns
