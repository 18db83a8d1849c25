#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    enum class Kind : std::uint8_t {
        Absent, Null, Bool, Integer, Unsigned, Real, String, Bytes, Date, Array, Dictionary
    };

    // Containers as the standard library's, whose items a reader may put in its pool.
    template <typename T>
    class Allocator;
    using Array = std::vector<Value, Allocator<Value>>;
    class Name;
    using Member = std::pair<Name, Value>;
    using Members = std::vector<Member, Allocator<Member>>;  // in insertion order

    constexpr Value() noexcept = default;  // absent
    Value(std::nullptr_t) noexcept : storage_(Storage::of(Kind::Null)) {}
    Value(bool b) noexcept : storage_(Storage::of(Kind::Bool)) { store(b); }
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T n) noexcept : storage_(Storage::of(Kind::Integer)) {
        if constexpr (std::is_signed_v<T>) {
            store(static_cast<std::int64_t>(n));
        } else if (static_cast<std::uint64_t>(n) <= std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
            store(static_cast<std::int64_t>(n));
        } else {
            storage_.kind = Kind::Unsigned;
            store(static_cast<std::uint64_t>(n));
        }
    }
    Value(double d) noexcept : storage_(Storage::of(Kind::Real)) { store(d); }
    Value(const char* text) : Value(std::string_view(text ? text : "")) {}
    Value(std::string_view text) : storage_(Storage::of(Kind::String)) {
        if (text.size() <= kInPlaceCapacity) holdInPlace(text);
        else holdShared(text, nullptr);
    }
    Value(std::string text) : Value(std::string_view(text)) {}
    // For a reader that makes many values at once: their long texts and their containers with their items take
    // room in a few blocks of the pool instead of an allocation each. The blocks live while anything in them does,
    // and go together.
    class Pool;
    Value(std::string_view text, Pool& pool) : storage_(Storage::of(Kind::String)) {
        if (text.size() <= kInPlaceCapacity) holdInPlace(text);
        else holdShared(text, &pool);
    }

    Value(const Value& other) noexcept : storage_(other.storage_) {
        if (pointsToBlock()) {
            storage_.inPlace = kSharedBlock;  // a copy of a pool container's item holds the pool's blocks itself
            retain();
        }
    }
    Value(Value&& other) noexcept : storage_(other.storage_) { other.storage_ = Storage::of(Kind::Absent); }
    Value& operator=(const Value& other) noexcept {
        Value(other).swap(*this);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        Value(std::move(other)).swap(*this);
        return *this;
    }
    ~Value() {
        if (isShared()) release();
    }

    static Value null() { return Value(nullptr); }
    static Value date(double secondsSince1970) {
        Value v;
        v.storage_ = Storage::of(Kind::Date);
        v.store(secondsSince1970);
        return v;
    }
    static Value bytes(Bytes data);
    static Value array(std::initializer_list<Value> items = {});
    static Value array(Array items);
    static Value dictionary(std::initializer_list<Member> members = {});
    static Value dictionary(Members members);  // a later duplicate key replaces the earlier one
    // These take (move) the given items into the pool.
    static Value array(std::span<Value> items, Pool& pool);
    static Value dictionary(std::span<Member> members, Pool& pool);
    // These take items the pool already has room for (Pool::items, Pool::members) as they are.
    static Value array(Array&& items, Pool& pool);
    static Value dictionary(Members&& members, Pool& pool);

    Kind kind() const noexcept { return storage_.kind; }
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

    // The bytes a reader's pool took for the value it made (the room of its long texts and containers, used or
    // set aside); 0 for a value not made in a pool.
    std::size_t poolBytes() const noexcept;

private:
    // A text of up to this many bytes is held in the value itself; a longer one, bytes, arrays and dictionaries
    // live in a shared block that counts its holders.
    static constexpr std::size_t kInPlaceCapacity = 22;
    static constexpr std::uint8_t kSharedBlock = 0xFF;  // storage_.inPlace when the payload points at a shared block
    // storage_.inPlace of an item of a pool's container: it points into the pool's blocks but holds nothing, since its
    // container's holders keep them. So a reply is freed whole without visiting its values.
    static constexpr std::uint8_t kHeldByContainer = 0xFE;
    struct SharedBlock;
    struct Arena;
    struct SharedPart;
    struct SharedText;
    template <typename T>
    struct Shared;

    template <typename T>
    T load() const noexcept {
        T value;
        std::memcpy(&value, storage_.payload.data(), sizeof value);
        return value;
    }
    template <typename T>
    void store(T value) noexcept {
        std::memcpy(storage_.payload.data(), &value, sizeof value);
    }
    void swap(Value& other) noexcept { std::swap(storage_, other.storage_); }
    bool isShared() const noexcept { return storage_.inPlace == kSharedBlock; }  // holds its block
    bool pointsToBlock() const noexcept { return storage_.inPlace >= kHeldByContainer; }
    SharedBlock* counter() const noexcept;  // the block that counts this value's holders
    void retain() const noexcept;
    void release() noexcept;
    void hold(Kind kind, SharedBlock* block) noexcept;  // of a value that holds no block yet
    // Of a text that fits: copied as at most three overlapping pieces of fixed size, which take no call, since
    // most texts of a reply are short.
    void holdInPlace(std::string_view text) noexcept {
        char* to = storage_.payload.data();
        const char* from = text.data();
        const std::size_t size = text.size();
        const auto copyPiece = [](char* at, const char* source, auto piece) { std::memcpy(at, source, sizeof piece); };
        if (size >= 8) {
            copyPiece(to, from, std::uint64_t{});
            if (size > 16) copyPiece(to + 8, from + 8, std::uint64_t{});
            copyPiece(to + size - 8, from + size - 8, std::uint64_t{});
        } else if (size >= 4) {
            copyPiece(to, from, std::uint32_t{});
            copyPiece(to + size - 4, from + size - 4, std::uint32_t{});
        } else if (size > 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
        storage_.inPlace = static_cast<std::uint8_t>(size);
    }
    void holdShared(std::string_view text, Pool* pool);  // of a longer text, in the pool when there is one
    static SharedText* ownText(std::string_view text);  // a long text in a block of its own
    template <typename T>
    T* detached(Kind kind);
    std::string_view text() const noexcept;  // empty unless a text
    Array* mutableArray();
    Members* mutableMembers();
    const Value* find(std::string_view key) const noexcept;
    static bool sameName(const Name& a, const Name& b) noexcept;
    static std::uint64_t nameHash(const Name& name) noexcept;
    static bool hasRepeatedNames(std::span<const Member> members);
    static void dropRepeats(Members& members);
    template <typename T>
    static Value madeInPool(Kind kind, T made, bool holdsOutside, Pool& pool);
    static void* itemsRoom(Pool* pool, std::size_t bytes);
    static void freeItems(bool inPool, void* items) noexcept;

    // Plain bytes, so that a value moves and swaps as one copy.
    struct Storage {
        // A number, a pointer to a shared block, or the bytes of a short text (whose length inPlace holds).
        alignas(8) std::array<char, kInPlaceCapacity> payload;
        std::uint8_t inPlace;
        Kind kind;

        // Written as whole words: zeroing member by member may become a slow block fill.
        static Storage of(Kind kind) noexcept {
            static_assert(sizeof(Storage) == 24 && offsetof(Storage, kind) == 23);
            std::array<std::uint8_t, 8> last{};
            last[7] = static_cast<std::uint8_t>(kind);
            const std::array<std::uint64_t, 3> words{0, 0, std::bit_cast<std::uint64_t>(last)};
            Storage made;
            std::memcpy(&made, words.data(), sizeof made);
            return made;
        }
    };
    Storage storage_{};  // all zero: absent
};

// The name of a dictionary's member, held like a text value: in place when short, else shared (in a reader's pool
// with its long texts). Reads as a std::string_view and converts to a std::string.
class Value::Name {
public:
    Name(const char* name) : text_(name) {}
    Name(std::string_view name) : text_(name) {}
    Name(const std::string& name) : text_(std::string_view(name)) {}
    Name(std::string_view name, Pool& pool) : text_(name, pool) {}

    operator std::string_view() const noexcept { return text_.text(); }
    operator std::string() const { return std::string(text_.text()); }
    friend bool operator==(const Name& name, std::string_view text) noexcept { return std::string_view(name) == text; }
    friend auto operator<=>(const Name& name, std::string_view text) noexcept {
        return std::string_view(name) <=> text;
    }

private:
    friend class Value;
    Value text_;  // always a text
};

class Value::Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();

    // Empty containers whose items take room in the pool, first for as many as `expected`: a reader adds the items
    // of a container straight into it when it can tell about how many there will be. More may follow. Each is made a
    // value (Value::array, Value::dictionary) while the pool lives, since its room goes with the pool's blocks.
    Array items(std::size_t expected);
    Members members(std::size_t expected);

private:
    friend class Value;
    // Blocks grow from the first to the largest size, so that a small reply keeps little room unused.
    static constexpr std::size_t kFirstBlockBytes = 256;
    static constexpr std::size_t kBlockBytes = 16384;
    static constexpr std::size_t kLargestRoom = kBlockBytes / 4;  // anything larger takes a piece of its own
    void* room(std::size_t bytes);  // aligned for anything
    void startBlock(std::size_t bytes);
    bool namesAreUnique(std::span<const Member> members);
    bool adopt(Value& item) noexcept;

    // The names of larger dictionaries found without a repeat, by their count: a reply's objects of one kind
    // mostly have the same names in the same order, which is quicker to compare than to look up one by one.
    std::array<std::vector<Name>, 16> uniqueNames_;

    Arena* arena_ = nullptr;  // of the blocks, made with the first
    std::size_t blockBytes_ = 0;  // of the block being filled
    // Holds of the blocks handed to the values made, less those given back by values that went into a container.
    // It may wrap below zero (a copy of a value made also gives its hold back there): only the total counts.
    std::size_t handedOut_ = 0;
    char* free_ = nullptr;
    char* end_ = nullptr;
};

// The items of a container made by a pool take room in its blocks; a copy of them lives on its own. A container
// of the pool's is never changed in place (a change first copies it), so its items never need more room from a
// pool that may be gone by then.
template <typename T>
class Value::Allocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    constexpr Allocator() noexcept = default;
    template <typename U>
    constexpr Allocator(const Allocator<U>& other) noexcept : pool_(other.pool_) {}

    T* allocate(std::size_t count) { return static_cast<T*>(Value::itemsRoom(pool_, count * sizeof(T))); }
    void deallocate(T* items, std::size_t) noexcept { Value::freeItems(pool_ != nullptr, items); }
    Allocator select_on_container_copy_construction() const noexcept { return {}; }
    friend bool operator==(const Allocator& a, const Allocator& b) noexcept { return a.pool_ == b.pool_; }

private:
    friend class Value;
    template <typename>
    friend class Allocator;
    explicit Allocator(Pool& pool) noexcept : pool_(&pool) {}

    Pool* pool_ = nullptr;
};

}  // namespace ns
