#include "foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/Text.h"

namespace ns {
namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr std::size_t kMaxDepth = 512;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct CharsFree {
    void operator()(char* p) const { free(p); }
};
using CharsPtr = std::unique_ptr<char, CharsFree>;

// The library keeps only one 64-bit integer kind and tells an unsigned value above the
// signed range apart by its width, which shows when comparing with a node made here.
bool isWideUnsigned(plist_t node, std::uint64_t bits) {
    PlistPtr reference(plist_new_uint(bits));
    return !plist_compare_node_value(node, reference.get());
}

// A node for an unsigned value above the signed range: the library makes such nodes only
// when reading one.
plist_t newWideUnsigned(std::uint64_t n) {
    const std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(n) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return node;
}

std::optional<Value> toValue(plist_t node, std::size_t depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT:
    case PLIST_UID: {
        std::uint64_t bits = 0;
        if (plist_get_node_type(node) == PLIST_UID) {
            plist_get_uid_val(node, &bits);
            return Value(bits);
        }
        plist_get_uint_val(node, &bits);
        if (bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) && !isWideUnsigned(node, bits)) {
            return Value(static_cast<std::int64_t>(bits));
        }
        return Value(bits);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        CharsPtr text(raw);
        if (!text || !isValidUtf8(text.get())) {
            error = "text is not UTF-8";
            return std::nullopt;
        }
        return Value(std::string(text.get()));
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        CharsPtr data(raw);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
        return Value::bytes(bytes ? Bytes(bytes, bytes + length) : Bytes{});
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value::date(seconds + microseconds / 1e6 + kSecondsFrom1970To2001);
    }
    case PLIST_ARRAY: {
        Value::Array items;
        const uint32_t count = plist_array_get_size(node);
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = toValue(plist_array_get_item(node, i), depth + 1, error);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value::array(std::move(items));
    }
    case PLIST_DICT: {
        Value::Members members;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &rawKey, &item);
            CharsPtr key(rawKey);
            if (!item) break;
            auto value = toValue(item, depth + 1, error);
            if (!value || !key || !isValidUtf8(key.get())) {
                free(it);
                if (error.empty()) error = "key is not UTF-8";
                return std::nullopt;
            }
            members.emplace_back(key.get(), std::move(*value));
        }
        free(it);
        return Value::dictionary(std::move(members));
    }
    default: error = "unknown element"; return std::nullopt;
    }
}

// The library reads nested containers recursively, so a file nested deep enough exhausts the stack before any
// limit of ours applies; the nesting is measured first, without recursion.

// XML: opening and closing <array> and <dict> tags are counted (an empty "<array/>" opens nothing).
bool xmlNestingWithin(std::string_view xml, std::size_t limit) {
    std::size_t depth = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        const std::string_view tag = xml.substr(at + 1);
        const bool closing = tag.starts_with('/');
        const std::string_view name = closing ? tag.substr(1) : tag;
        const std::size_t length = name.starts_with("array") ? 5 : name.starts_with("dict") ? 4 : 0;
        if (length == 0 || (name.size() > length && std::isalnum(static_cast<unsigned char>(name[length])))) continue;
        if (closing) {
            if (depth > 0) --depth;
        } else if (const std::size_t end = name.find('>'); end == std::string_view::npos || name[end - 1] != '/') {
            if (++depth > limit) return false;
        }
    }
    return true;
}

// Binary: the object graph from the top object is walked depth-first with an explicit stack; a reference back
// into the path being walked (a loop) or a path longer than the limit refuses the list.
bool binaryNestingWithin(std::string_view data, std::size_t limit) {
    constexpr std::size_t kTrailer = 32;
    if (data.size() < 8 + kTrailer) return true;  // too short to hold anything nested; the library refuses it
    auto bigEndian = [&data](std::uint64_t at, std::size_t width) -> std::optional<std::uint64_t> {
        if (width == 0 || width > 8 || at > data.size() || data.size() - at < width) return std::nullopt;
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < width; ++i) n = n << 8 | static_cast<unsigned char>(data[at + i]);
        return n;
    };
    const std::size_t trailer = data.size() - kTrailer;
    const std::size_t offsetSize = static_cast<unsigned char>(data[trailer + 6]);
    const std::size_t refSize = static_cast<unsigned char>(data[trailer + 7]);
    const std::uint64_t objects = bigEndian(trailer + 8, 8).value_or(0);
    const std::uint64_t top = bigEndian(trailer + 16, 8).value_or(0);
    const std::uint64_t table = bigEndian(trailer + 24, 8).value_or(0);
    if (objects == 0 || top >= objects || offsetSize == 0 || offsetSize > 8 || objects > data.size()) return true;

    // The references held by an object: none unless it is an array, a set or a dictionary.
    auto references = [&](std::uint64_t object) {
        std::vector<std::uint64_t> out;
        const auto offset = bigEndian(table + object * offsetSize, offsetSize);
        if (!offset || *offset >= data.size()) return out;
        const unsigned marker = static_cast<unsigned char>(data[*offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0xa && kind != 0xb && kind != 0xc && kind != 0xd) return out;
        std::uint64_t count = marker & 0xf;
        std::uint64_t refsAt = *offset + 1;
        if (count == 0xf) {  // the count follows as an integer object
            if (refsAt >= data.size() || static_cast<unsigned char>(data[refsAt]) >> 4 != 0x1) return out;
            const std::size_t width = std::size_t{1} << (static_cast<unsigned char>(data[refsAt]) & 0x3);
            count = bigEndian(refsAt + 1, width).value_or(0);
            refsAt += 1 + width;
        }
        if (kind == 0xd) count *= 2;
        if (refSize == 0 || count > data.size() / refSize) return out;
        for (std::uint64_t i = 0; i < count; ++i)
            if (auto ref = bigEndian(refsAt + i * refSize, refSize); ref && *ref < objects) out.push_back(*ref);
        return out;
    };

    enum : std::uint8_t { unseen, onPath, done };
    std::vector<std::uint8_t> state(objects, unseen);
    struct Step {
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        std::uint64_t object;
    };
    std::vector<Step> path;
    path.push_back({references(top), 0, top});
    state[top] = onPath;
    while (!path.empty()) {
        if (path.size() > limit) return false;
        Step& step = path.back();
        if (step.next == step.children.size()) {
            state[step.object] = done;
            path.pop_back();
            continue;
        }
        const std::uint64_t child = step.children[step.next++];
        if (state[child] == onPath) return false;
        if (state[child] == done) continue;
        state[child] = onPath;
        path.push_back({references(child), 0, child});
    }
    return true;
}

bool nestingWithin(std::string_view data, std::size_t limit) {
    return data.starts_with("bplist00") ? binaryNestingWithin(data, limit) : xmlNestingWithin(data, limit);
}

// Null for a value a property list cannot hold (null, absent).
plist_t toNode(const Value& v, std::size_t depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (v.kind()) {
    case Value::Kind::Bool: return plist_new_bool(*v.asBool() ? 1 : 0);
    case Value::Kind::Integer: return plist_new_uint(static_cast<std::uint64_t>(*v.asInt64()));
    case Value::Kind::Unsigned: return newWideUnsigned(*v.asUInt64());
    case Value::Kind::Real: return plist_new_real(*v.asDouble());
    case Value::Kind::String: return plist_new_string(v.stringValue().c_str());
    case Value::Kind::Bytes: {
        const Bytes& bytes = *v.asBytes();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Kind::Date: {
        const double since2001 = *v.asDate() - kSecondsFrom1970To2001;
        const double whole = std::floor(since2001);
        const double clamped = std::clamp(whole, double(std::numeric_limits<int32_t>::min()),
                                          double(std::numeric_limits<int32_t>::max()));
        const auto micro = clamped == whole ? static_cast<int32_t>(std::lround((since2001 - whole) * 1e6)) : 0;
        return plist_new_date(static_cast<int32_t>(clamped), std::min(micro, 999999));
    }
    case Value::Kind::Array: {
        plist_t array = plist_new_array();
        for (const auto& item : v.items()) {
            if (plist_t node = toNode(item, depth + 1)) plist_array_append_item(array, node);
        }
        return array;
    }
    case Value::Kind::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : v.members()) {
            if (plist_t node = toNode(item, depth + 1)) plist_dict_set_item(dict, key.c_str(), node);
        }
        return dict;
    }
    default: return nullptr;
    }
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view data, std::string* error) {
    std::string reason;
    std::optional<Value> result;
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        reason = "not a property list";
    } else if (!nestingWithin(data, kMaxDepth)) {
        reason = "nesting too deep";
    } else {
        plist_t raw = nullptr;
        plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &raw);
        PlistPtr root(raw);
        if (!root) {
            reason = "not a property list";
        } else {
            result = toValue(root.get(), 0, reason);
        }
    }
    if (!result && error) *error = reason;
    return result;
}

std::optional<std::string> toPropertyListXml(const Value& value) {
    PlistPtr root(toNode(value, 0));
    if (!root) return std::nullopt;
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    CharsPtr xml(raw);
    if (!xml) return std::nullopt;
    return std::string(xml.get(), length);
}

}  // namespace ns
