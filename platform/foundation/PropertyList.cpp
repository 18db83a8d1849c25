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
// No stored list comes near these; a binary list's shared references could otherwise make a small file read
// as an exponentially large tree.
constexpr std::uint64_t kMaxObjects = 1 << 20;
constexpr std::uint64_t kMaxBytes = 64 << 20;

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

// The library reads nested containers recursively, rereads a binary object for every reference to it, and
// aborts the program on a text or key holding a NUL character; so what it would read is checked first, without
// recursion, and a list it cannot read safely is refused before it sees it.

// XML: opening and closing <array> and <dict> tags are counted (an empty "<array/>" opens nothing). XML allows
// no NUL character, and the library turns no reference into one.
std::optional<std::string> xmlFault(std::string_view xml) {
    if (xml.find('\0') != std::string_view::npos) return "text holds a NUL character";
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
            if (++depth > kMaxDepth) return "nesting too deep";
        }
    }
    return std::nullopt;
}

// Binary: the object graph from the top object is walked depth-first with an explicit stack. A reference back
// into the path being walked (a loop), a path longer than the depth limit, a text holding a NUL character, or
// a tree larger than the limits once every reference is read as its own copy refuses the list.
class BinaryListScan {
public:
    explicit BinaryListScan(std::string_view data) : data_(data) {
        constexpr std::size_t kTrailer = 32;
        if (data_.size() < 8 + kTrailer) return;  // too short to hold anything; the library refuses it
        const std::size_t trailer = data_.size() - kTrailer;
        offsetSize_ = static_cast<unsigned char>(data_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(data_[trailer + 7]);
        objects_ = bigEndian(trailer + 8, 8).value_or(0);
        top_ = bigEndian(trailer + 16, 8).value_or(0);
        table_ = bigEndian(trailer + 24, 8).value_or(0);
    }

    std::optional<std::string> fault() const {
        // A trailer the library refuses by itself is left to it.
        if (objects_ == 0 || top_ >= objects_ || offsetSize_ == 0 || offsetSize_ > 8 || objects_ > data_.size())
            return std::nullopt;
        return walk();
    }

private:
    // An object as the library reads it: its kind, how many items, texts' code units or bytes it holds, and
    // where they start.
    struct Object {
        unsigned kind = 0;
        std::uint64_t count = 0;
        std::uint64_t contentAt = 0;
    };
    // The tree below an object once every reference is read as a copy: its objects, and its texts' and data's
    // bytes.
    struct Size {
        std::uint64_t objects = 0;
        std::uint64_t bytes = 0;
    };

    std::optional<std::uint64_t> bigEndian(std::uint64_t at, std::size_t width) const {
        if (width == 0 || width > 8 || at > data_.size() || data_.size() - at < width) return std::nullopt;
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < width; ++i) n = n << 8 | static_cast<unsigned char>(data_[at + i]);
        return n;
    }

    std::optional<Object> object(std::uint64_t index) const {
        const auto offset = bigEndian(table_ + index * offsetSize_, offsetSize_);
        if (!offset || *offset >= data_.size()) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(data_[*offset]);
        Object o{marker >> 4, marker & 0xfu, *offset + 1};
        const bool counted = o.kind == 0x4 || o.kind == 0x5 || o.kind == 0x6 || o.kind >= 0xa;
        if (counted && o.count == 0xf) {  // the count follows as an integer object
            if (o.contentAt >= data_.size() || static_cast<unsigned char>(data_[o.contentAt]) >> 4 != 0x1)
                return std::nullopt;
            const std::size_t width = std::size_t{1} << (static_cast<unsigned char>(data_[o.contentAt]) & 0x3);
            o.count = bigEndian(o.contentAt + 1, width).value_or(0);
            o.contentAt += 1 + width;
        }
        return o;
    }

    // How many references an object holds: none unless it is an array, a set or a dictionary.
    std::uint64_t referenceCount(const Object& o) const {
        if (o.kind != 0xa && o.kind != 0xb && o.kind != 0xc && o.kind != 0xd) return 0;
        if (refSize_ == 0 || o.count > data_.size()) return 0;
        const std::uint64_t count = o.kind == 0xd ? o.count * 2 : o.count;
        return count > data_.size() / refSize_ ? 0 : count;
    }

    // Whether a text holds a NUL character.
    bool holdsNul(const Object& o, std::uint64_t unit) const {
        for (std::uint64_t i = 0; i < o.count; ++i) {
            const std::uint64_t at = o.contentAt + i * unit;
            if (data_[at] == '\0' && (unit == 1 || data_[at + 1] == '\0')) return true;
        }
        return false;
    }

    // Every object reached is read in full at least once, and every reference is at least one object of the
    // tree, so what the walk reads itself counts against the limits as well: the walk stays linear in the file.
    std::optional<std::string> walk() const {
        enum : std::uint8_t { unseen, onPath, done };
        std::vector<std::uint8_t> state(objects_, unseen);
        std::vector<Size> sizes(objects_);
        struct Step {
            std::uint64_t object;
            Object o;
            std::uint64_t references;
            std::uint64_t next = 0;
            Size size;
        };
        std::vector<Step> path;
        Size read{1, 0};
        auto enter = [&](std::uint64_t index) -> std::optional<std::string> {
            const Object o = object(index).value_or(Object{});
            Step step{index, o, referenceCount(o), 0, {1, 0}};
            const bool text = o.kind == 0x5 || o.kind == 0x6;
            const std::uint64_t unit = o.kind == 0x6 ? 2 : 1;
            // A text or data running past the end is refused by the library.
            if ((text || o.kind == 0x4) && o.count <= data_.size() && o.contentAt <= data_.size() &&
                (data_.size() - o.contentAt) / unit >= o.count)
                step.size.bytes = o.count * unit;
            if (!add(read, {step.references, step.size.bytes})) return "too many objects";
            if (text && step.size.bytes > 0 && holdsNul(o, unit)) return "text holds a NUL character";
            state[index] = onPath;
            path.push_back(step);
            return std::nullopt;
        };
        if (auto fault = enter(top_)) return fault;
        while (!path.empty()) {
            if (path.size() > kMaxDepth) return "nesting too deep";
            Step& step = path.back();
            if (step.next == step.references) {
                const Size size = step.size;
                state[step.object] = done;
                sizes[step.object] = size;
                path.pop_back();
                if (!path.empty() && !add(path.back().size, size)) return "too many objects";
                continue;
            }
            const auto child = bigEndian(step.o.contentAt + step.next++ * refSize_, refSize_);
            if (!child || *child >= objects_) continue;
            if (state[*child] == onPath) return "nesting loops";
            if (state[*child] == done) {
                if (!add(step.size, sizes[*child])) return "too many objects";
                continue;
            }
            if (auto fault = enter(*child)) return fault;
        }
        return std::nullopt;
    }

    // Adds a subtree's size to its parent's; false once the parent passes a limit.
    static bool add(Size& to, const Size& from) {
        to.objects += from.objects;
        to.bytes += from.bytes;
        return to.objects <= kMaxObjects && to.bytes <= kMaxBytes;
    }

    std::string_view data_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objects_ = 0, top_ = 0, table_ = 0;
};

std::optional<std::string> fault(std::string_view data) {
    return data.starts_with("bplist00") ? BinaryListScan(data).fault() : xmlFault(data);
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
            if (plist_t node = toNode(item, depth + 1)) plist_dict_set_item(dict, std::string(key).c_str(), node);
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
    } else if (auto refused = fault(data)) {
        reason = std::move(*refused);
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
