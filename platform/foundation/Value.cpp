#include "foundation/Value.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include <locale.h>

namespace ns {
namespace {

constinit const Value kAbsent;
constinit const Value::Array kNoItems;
constinit const Value::Members kNoMembers;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading integer of a text: blanks, an optional sign, digits. Saturates at the limits.
struct LeadingInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;  // saturated at uint64 max
};

LeadingInteger leadingInteger(std::string_view text) {
    LeadingInteger result;
    text = skipBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        result.negative = text[i] == '-';
        ++i;
    }
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (result.magnitude > (kMax - digit) / 10) {
            result.magnitude = kMax;
        } else {
            result.magnitude = result.magnitude * 10 + digit;
        }
    }
    return result;
}

std::int64_t toInt64(const LeadingInteger& n) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (n.negative) {
        if (n.magnitude > kMax) return std::numeric_limits<std::int64_t>::min();
        return -static_cast<std::int64_t>(n.magnitude);
    }
    return n.magnitude > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(n.magnitude);
}

// The leading real number of a text: blanks, sign, digits, an optional fraction and exponent.
double leadingDouble(std::string_view text) {
    text = skipBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // strtod in the C locale reads exactly this grammar, including overflow to infinity.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string token(text.substr(0, i));
    return strtod_l(token.c_str(), nullptr, cLocale);
}

template <typename Int>
Int clampReal(double d) {
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

std::string realText(double d) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

}  // namespace

Value::Value(std::string text) : storage_(std::make_shared<const std::string>(std::move(text))) {}

Value Value::bytes(Bytes data) {
    Value v;
    v.storage_ = std::make_shared<const Bytes>(std::move(data));
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return array(Array(items)); }

Value Value::array(Array items) {
    Value v;
    v.storage_ = std::make_shared<Array>(std::move(items));
    return v;
}

Value Value::dictionary(std::initializer_list<Member> members) { return dictionary(Members(members)); }

namespace {

bool hasDuplicateKeys(const Value::Members& members) {
    if (members.size() <= 16) {
        for (std::size_t i = 1; i < members.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (members[i].first == members[j].first) return true;
            }
        }
        return false;
    }
    // Sorting the keys' hashes is much cheaper than sorting the keys; only equal hashes need the keys compared.
    std::vector<std::pair<std::size_t, std::size_t>> hashes;  // hash, member index
    hashes.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        hashes.emplace_back(std::hash<std::string_view>{}(members[i].first), i);
    std::sort(hashes.begin(), hashes.end());
    for (std::size_t i = 1; i < hashes.size(); ++i) {
        for (std::size_t j = i; j-- > 0 && hashes[j].first == hashes[i].first;)
            if (members[hashes[i].second].first == members[hashes[j].second].first) return true;
    }
    return false;
}

}  // namespace

Value Value::dictionary(Members members) {
    Value v;
    if (!hasDuplicateKeys(members)) {
        v.storage_ = std::make_shared<Members>(std::move(members));
        return v;
    }
    // Each key is looked up once, so a reply with many members and a repeated key costs no more than its size.
    auto unique = std::make_shared<Members>();
    unique->reserve(members.size());  // the index below refers to keys in place
    std::unordered_map<std::string_view, std::size_t> at;
    for (auto& member : members) {
        if (const auto found = at.find(member.first); found != at.end()) {
            (*unique)[found->second].second = std::move(member.second);
        } else {
            unique->push_back(std::move(member));
            at.emplace(unique->back().first, unique->size() - 1);
        }
    }
    v.storage_ = std::move(unique);
    return v;
}

void Value::setUnsigned(std::uint64_t n) noexcept {
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        storage_ = static_cast<std::int64_t>(n);
    } else {
        storage_ = n;
    }
}

const Value* Value::find(std::string_view key) const noexcept {
    for (const auto& member : members()) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const noexcept {
    const Value* found = find(key);
    return found ? *found : kAbsent;
}

const Value& Value::operator[](std::size_t index) const noexcept {
    const auto& list = items();
    return index < list.size() ? list[index] : kAbsent;
}

bool Value::contains(std::string_view key) const noexcept { return find(key) != nullptr; }

std::size_t Value::size() const noexcept {
    if (isArray()) return items().size();
    if (isDictionary()) return members().size();
    return 0;
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> result;
    result.reserve(members().size());
    for (const auto& member : members()) result.push_back(member.first);
    return result;
}

const Value::Array& Value::items() const noexcept {
    if (const auto* p = std::get_if<std::shared_ptr<Array>>(&storage_)) return **p;
    return kNoItems;
}

const Value::Members& Value::members() const noexcept {
    if (const auto* p = std::get_if<std::shared_ptr<Members>>(&storage_)) return **p;
    return kNoMembers;
}

std::optional<std::string> Value::asString() const {
    if (const auto* p = std::get_if<std::shared_ptr<const std::string>>(&storage_)) return **p;
    return std::nullopt;
}

std::optional<std::string> Value::textOrNumber() const {
    if (isString() || isNumber()) return stringValue();
    return std::nullopt;
}

std::optional<bool> Value::asBool() const noexcept {
    if (const auto* p = std::get_if<bool>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInt64() const noexcept {
    if (const auto* p = std::get_if<std::int64_t>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::uint64_t> Value::asUInt64() const noexcept {
    if (const auto* p = std::get_if<std::int64_t>(&storage_)) {
        if (*p >= 0) return static_cast<std::uint64_t>(*p);
        return std::nullopt;
    }
    if (const auto* p = std::get_if<std::uint64_t>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::asDouble() const noexcept {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(storage_) ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(storage_));
    case Kind::Unsigned: return static_cast<double>(std::get<std::uint64_t>(storage_));
    case Kind::Real: return std::get<double>(storage_);
    default: return std::nullopt;
    }
}

std::optional<double> Value::asDate() const noexcept {
    if (const auto* p = std::get_if<DateTag>(&storage_)) return p->seconds;
    return std::nullopt;
}

const Bytes* Value::asBytes() const noexcept {
    if (const auto* p = std::get_if<std::shared_ptr<const Bytes>>(&storage_)) return p->get();
    return nullptr;
}

std::int64_t Value::longLongValue() const noexcept {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(storage_) ? 1 : 0;
    case Kind::Integer: return std::get<std::int64_t>(storage_);
    case Kind::Unsigned: return std::numeric_limits<std::int64_t>::max();  // only values above int64 max
    case Kind::Real: return clampReal<std::int64_t>(std::get<double>(storage_));
    case Kind::String: return toInt64(leadingInteger(*std::get<std::shared_ptr<const std::string>>(storage_)));
    default: return 0;
    }
}

int Value::intValue() const noexcept {
    const std::int64_t n = isReal() ? clampReal<int>(std::get<double>(storage_)) : longLongValue();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

std::uint64_t Value::unsignedLongLongValue() const noexcept {
    switch (kind()) {
    case Kind::Unsigned: return std::get<std::uint64_t>(storage_);
    case Kind::Real: return clampReal<std::uint64_t>(std::get<double>(storage_));
    case Kind::String: {
        const auto n = leadingInteger(*std::get<std::shared_ptr<const std::string>>(storage_));
        return n.negative ? 0 : n.magnitude;
    }
    default: {
        const std::int64_t n = longLongValue();
        return n < 0 ? 0 : static_cast<std::uint64_t>(n);
    }
    }
}

double Value::doubleValue() const noexcept {
    if (const auto* p = std::get_if<std::shared_ptr<const std::string>>(&storage_)) return leadingDouble(**p);
    return asDouble().value_or(0.0);
}

bool Value::boolValue() const noexcept {
    if (const auto* p = std::get_if<std::shared_ptr<const std::string>>(&storage_)) {
        std::string_view text = skipBlanks(**p);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
        while (!text.empty() && text.front() == '0') text.remove_prefix(1);
        if (text.empty()) return false;
        const char c = text.front();
        return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
    }
    const double d = asDouble().value_or(0.0);
    return d != 0.0 && !std::isnan(d);
}

std::string Value::stringValue() const {
    switch (kind()) {
    case Kind::String: return *std::get<std::shared_ptr<const std::string>>(storage_);
    case Kind::Bool: return std::get<bool>(storage_) ? "1" : "0";
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(storage_));
    case Kind::Unsigned: return std::to_string(std::get<std::uint64_t>(storage_));
    case Kind::Real: return realText(std::get<double>(storage_));
    default: return {};
    }
}

namespace {

// The container of a copy-on-write value, made unique first so that no other holder sees the change.
template <typename Container, typename Storage>
Container* detached(Storage& storage) {
    auto* p = std::get_if<std::shared_ptr<Container>>(&storage);
    if (!p) return nullptr;
    if (p->use_count() > 1) {
        *p = std::make_shared<Container>(**p);
    } else {
        // Pairs with the release of the last other holder, whose reads must precede our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return p->get();
}

}  // namespace

Value::Array* Value::mutableArray() {
    if (isAbsent() || isNull()) storage_ = std::make_shared<Array>();
    return detached<Array>(storage_);
}

Value::Members* Value::mutableMembers() {
    if (isAbsent() || isNull()) storage_ = std::make_shared<Members>();
    return detached<Members>(storage_);
}

bool Value::set(std::string key, Value value) {
    Members* m = mutableMembers();
    if (!m) return false;
    for (auto& member : *m) {
        if (member.first == key) {
            member.second = std::move(value);
            return true;
        }
    }
    m->emplace_back(std::move(key), std::move(value));
    return true;
}

bool Value::remove(std::string_view key) {
    if (!contains(key)) return false;
    Members* m = mutableMembers();
    for (auto it = m->begin(); it != m->end(); ++it) {
        if (it->first == key) {
            m->erase(it);
            return true;
        }
    }
    return false;
}

bool Value::set(std::size_t index, Value value) {
    if (index >= items().size()) return false;
    (*mutableArray())[index] = std::move(value);
    return true;
}

bool Value::append(Value value) {
    Array* a = mutableArray();
    if (!a) return false;
    a->push_back(std::move(value));
    return true;
}

bool Value::insert(std::size_t index, Value value) {
    if (!isArray() && !isAbsent() && !isNull()) return false;
    if (index > items().size()) return false;
    Array* a = mutableArray();
    a->insert(a->begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    return true;
}

bool Value::removeAt(std::size_t index) {
    if (index >= items().size()) return false;
    Array* a = mutableArray();
    a->erase(a->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

Value* Value::mutableAt(std::string_view key) {
    if (!contains(key)) return nullptr;
    for (auto& member : *mutableMembers()) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

Value* Value::mutableAt(std::size_t index) {
    if (index >= items().size()) return nullptr;
    return &(*mutableArray())[index];
}

namespace {

// Integers and reals compare by mathematical value; long double holds every 64-bit integer.
bool numbersEqual(const Value& a, const Value& b) {
    const auto aInt = a.asInt64(), bInt = b.asInt64();
    const auto aU = a.asUInt64(), bU = b.asUInt64();
    if (a.isInteger() && b.isInteger()) {
        if (aInt && bInt) return *aInt == *bInt;
        return aU && bU && *aU == *bU;
    }
    auto wide = [](const Value& v) -> long double {
        if (auto i = v.asInt64()) return static_cast<long double>(*i);
        if (auto u = v.asUInt64()) return static_cast<long double>(*u);
        return static_cast<long double>(*v.asDouble());
    };
    return wide(a) == wide(b);
}

}  // namespace

bool operator==(const Value& a, const Value& b) noexcept {
    using Kind = Value::Kind;
    const bool aNumeric = a.isInteger() || a.isReal();
    const bool bNumeric = b.isInteger() || b.isReal();
    if (aNumeric && bNumeric) return numbersEqual(a, b);
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Kind::Absent:
    case Kind::Null: return true;
    case Kind::Bool: return *a.asBool() == *b.asBool();
    case Kind::String:
        return *std::get<std::shared_ptr<const std::string>>(a.storage_) ==
               *std::get<std::shared_ptr<const std::string>>(b.storage_);
    case Kind::Bytes: return *a.asBytes() == *b.asBytes();
    case Kind::Date: return *a.asDate() == *b.asDate();
    case Kind::Array: return a.items() == b.items();
    case Kind::Dictionary: {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.members()) {
            const Value* other = b.find(key);
            if (!other || !(*other == value)) return false;
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace ns
