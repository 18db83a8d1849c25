#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace ns {

using Bytes = std::vector<std::uint8_t>;

// The one value type for decoded JSON, property lists and stored settings.
//
// Copies are cheap: texts, bytes, arrays and dictionaries live in shared storage and a
// mutation first detaches a shared one (copy on write), so a copy handed to another thread
// or screen never changes under its holder. Reading never throws: a missing key, an index
// out of range or a wrong kind reads as the absent value, which differs from null.
class Value {
public:
    enum class Kind { Absent, Null, Bool, Integer, Unsigned, Real, String, Bytes, Date, Array, Dictionary };

    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Members = std::vector<Member>;  // in insertion order

    Value() noexcept = default;  // absent
    Value(std::nullptr_t) noexcept : storage_(NullTag{}) {}
    Value(bool b) noexcept : storage_(b) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T n) noexcept {
        if constexpr (std::is_signed_v<T>) {
            storage_ = static_cast<std::int64_t>(n);
        } else {
            setUnsigned(n);
        }
    }
    Value(double d) noexcept : storage_(d) {}
    Value(const char* text) : Value(std::string(text ? text : "")) {}
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(std::string text);

    static Value null() { return Value(nullptr); }
    static Value date(double secondsSince1970) { return Value(DateTag{secondsSince1970}); }
    static Value bytes(Bytes data);
    static Value array(std::initializer_list<Value> items = {});
    static Value array(Array items);
    static Value dictionary(std::initializer_list<Member> members = {});
    static Value dictionary(Members members);  // a later duplicate key replaces the earlier one

    Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
    bool isAbsent() const noexcept { return kind() == Kind::Absent; }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isInteger() const noexcept { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
    bool isReal() const noexcept { return kind() == Kind::Real; }
    bool isNumber() const noexcept { return isBool() || isInteger() || isReal(); }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isBytes() const noexcept { return kind() == Kind::Bytes; }
    bool isDate() const noexcept { return kind() == Kind::Date; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isDictionary() const noexcept { return kind() == Kind::Dictionary; }

    // Lookups: the absent value when missing or of the wrong kind.
    const Value& operator[](std::string_view key) const noexcept;
    const Value& operator[](std::size_t index) const noexcept;
    bool contains(std::string_view key) const noexcept;
    std::size_t size() const noexcept;  // items of an array or members of a dictionary, else 0
    bool empty() const noexcept { return size() == 0; }
    std::vector<std::string> keys() const;
    const Array& items() const noexcept;      // empty unless an array
    const Members& members() const noexcept;  // empty unless a dictionary

    // Exact readings: nothing when the kind differs.
    std::optional<std::string> asString() const;
    std::optional<bool> asBool() const noexcept;
    std::optional<std::int64_t> asInt64() const noexcept;    // integers that fit
    std::optional<std::uint64_t> asUInt64() const noexcept;  // non-negative integers
    std::optional<double> asDouble() const noexcept;         // any number
    std::optional<double> asDate() const noexcept;           // seconds since 1970
    const Bytes* asBytes() const noexcept;

    // The platform's conversions of a text or a number (0 / false / "" for other kinds).
    // Texts: leading blanks, an optional sign, then digits up to the first other character;
    // out-of-range integers saturate. doubleValue also reads a fraction and an exponent.
    int intValue() const noexcept;
    std::int64_t longLongValue() const noexcept;
    std::uint64_t unsignedLongLongValue() const noexcept;
    double doubleValue() const noexcept;
    // Numbers: non-zero. Texts: after blanks, a sign and leading zeros the first character
    // is one of 1-9, Y, y, T, t.
    bool boolValue() const noexcept;
    // A text as it is; a number as the platform writes it (integers as digits, reals in
    // their shortest exact form such as "1.6", booleans as "1" or "0"); otherwise "".
    std::string stringValue() const;
    // The same for a text or a number, and nothing for any other kind: what a reply that sends an id or a
    // name sometimes as a text and sometimes as a number means by it.
    std::optional<std::string> textOrNumber() const;

    // Mutations. set/remove of keys work on dictionaries, append/insert/removeAt on arrays;
    // an absent or null value first becomes an empty container of the needed kind. They
    // answer false (and change nothing) on any other kind or an index out of range.
    bool set(std::string key, Value value);  // replaces in place, else appends
    bool remove(std::string_view key);
    bool set(std::size_t index, Value value);
    bool append(Value value);
    bool insert(std::size_t index, Value value);
    bool removeAt(std::size_t index);
    // A nested value to change in place; null when missing.
    Value* mutableAt(std::string_view key);
    Value* mutableAt(std::size_t index);

    // Deep equality. Integers compare by value whatever their signedness; a real equals an
    // integer of exactly its value; dictionaries compare by keys, not order.
    friend bool operator==(const Value& a, const Value& b) noexcept;

private:
    struct NullTag {};
    struct DateTag {
        double seconds;
    };
    using Storage = std::variant<std::monostate, NullTag, bool, std::int64_t, std::uint64_t, double,
                                 std::shared_ptr<const std::string>, std::shared_ptr<const Bytes>, DateTag,
                                 std::shared_ptr<Array>, std::shared_ptr<Members>>;

    explicit Value(DateTag d) noexcept : storage_(d) {}
    void setUnsigned(std::uint64_t n) noexcept;
    Array* mutableArray();
    Members* mutableMembers();
    const Value* find(std::string_view key) const noexcept;

    Storage storage_;
};

}  // namespace ns
