#include "foundation/Value.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include <locale.h>
#include <new>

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

struct Value::SharedBlock {
    std::atomic<std::size_t> holders{1};
    bool isArena = false;

    // Whether the holder that lets go was the last. A sole holder skips the atomic decrement: no other holder is
    // left to copy the block meanwhile.
    bool letGo() noexcept {
        return holders.load(std::memory_order_acquire) == 1 || holders.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
};

// The blocks of a pool and the pieces too large for them, which count the holders of everything in them together
// and are freed together. The items of its containers hold nothing of it, so freeing it visits no value: only its
// containers with an item that holds something outside it are destroyed first.
struct Value::Arena : SharedBlock {
    struct Piece {
        Piece* next;
    };
    struct Container {
        Container* next;
        void (*destroy)(SharedPart*);
        SharedPart* part;
    };
    static constexpr std::size_t kPieceHeader = alignof(std::max_align_t);  // keeps what follows aligned
    static_assert(sizeof(Piece) <= kPieceHeader);

    Piece* pieces = nullptr;
    Container* toDestroy = nullptr;
    std::size_t bytes = 0;  // of all pieces

    // Of `bytes` bytes after its header, which links it to the others.
    char* newPiece(std::size_t bytes) {
        this->bytes += kPieceHeader + bytes;
        auto* piece = static_cast<Piece*>(::operator new(kPieceHeader + bytes));
        piece->next = pieces;
        pieces = piece;
        return reinterpret_cast<char*>(piece) + kPieceHeader;
    }

    static void free(Arena* arena) noexcept {
        for (Container* c = arena->toDestroy; c; c = c->next) c->destroy(c->part);
        // The arena itself lives in its first piece, the last of the list.
        for (Piece* piece = arena->pieces; piece;) ::operator delete(std::exchange(piece, piece->next));
    }
};

// A shared part of bytes, an array or a dictionary: an allocation of its own, counting its own holders, or room in a
// pool's arena, which counts them.
struct Value::SharedPart : SharedBlock {
    Arena* arena = nullptr;
};

template <typename T>
struct Value::Shared : SharedPart {
    explicit Shared(T made) : value(std::move(made)) {}
    T value;

    static void destroyInArena(SharedPart* part) noexcept { static_cast<Shared*>(part)->~Shared(); }
};

// A long text, its bytes right after it, in a block of its own or in a pool's arena, which counts its holders.
struct Value::SharedText {
    SharedBlock* block;
    std::size_t size;
    char* letters() { return reinterpret_cast<char*>(this + 1); }
    const char* letters() const { return reinterpret_cast<const char*>(this + 1); }

    // The room a text of `size` bytes takes in a block, so that the next one is aligned.
    static constexpr std::size_t room(std::size_t size) {
        return (sizeof(SharedText) + size + alignof(SharedText) - 1) / alignof(SharedText) * alignof(SharedText);
    }
    static SharedText* make(SharedBlock* block, void* at, std::string_view text) {
        auto* made = new (at) SharedText{block, text.size()};
        std::memcpy(made->letters(), text.data(), text.size());
        return made;
    }
};

Value::SharedText* Value::ownText(std::string_view text) {
    auto* raw = static_cast<char*>(::operator new(sizeof(SharedBlock) + SharedText::room(text.size())));
    return SharedText::make(new (raw) SharedBlock, raw + sizeof(SharedBlock), text);
}

void Value::holdShared(std::string_view text, Pool* pool) {
    storage_.inPlace = kSharedBlock;
    if (pool) {
        void* at = pool->room(SharedText::room(text.size()));  // first: it may start the arena
        store(SharedText::make(pool->arena_, at, text));
        ++pool->handedOut_;
    } else {
        store(ownText(text));
    }
}

void Value::hold(Kind kind, SharedBlock* block) noexcept {
    storage_.kind = kind;
    storage_.inPlace = kSharedBlock;
    store(block);
}

Value::SharedBlock* Value::counter() const noexcept {
    if (storage_.kind == Kind::String) return load<SharedText*>()->block;
    auto* part = load<SharedPart*>();
    if (part->arena) return part->arena;
    return part;
}

std::size_t Value::poolBytes() const noexcept {
    if (!isShared()) return 0;
    const SharedBlock* block = counter();
    return block->isArena ? static_cast<const Arena*>(block)->bytes : 0;
}

void Value::retain() const noexcept { counter()->holders.fetch_add(1, std::memory_order_relaxed); }

void Value::release() noexcept {
    SharedBlock* block = counter();
    if (!block->letGo()) return;
    if (block->isArena) {
        Arena::free(static_cast<Arena*>(block));
        return;
    }
    switch (storage_.kind) {
    case Kind::String: ::operator delete(block); break;  // texts need no destruction
    case Kind::Bytes: delete static_cast<Shared<Bytes>*>(block); break;
    case Kind::Array: delete static_cast<Shared<Array>*>(block); break;
    case Kind::Dictionary: delete static_cast<Shared<Members>*>(block); break;
    default: break;
    }
}

// The arena is charged at its start with more holders than anything can take, so making a value needs no atomic
// increment; the pool gives back the charge its values did not take when it goes.
namespace {
constexpr std::size_t kArenaCharge = std::size_t{1} << 62;
}

Value::Pool::~Pool() {
    const std::size_t unused = kArenaCharge - handedOut_;
    if (arena_ && arena_->holders.fetch_sub(unused, std::memory_order_acq_rel) == unused) Arena::free(arena_);
}

void* Value::itemsRoom(Pool* pool, std::size_t bytes) { return pool ? pool->room(bytes) : ::operator new(bytes); }

void Value::freeItems(bool inPool, void* items) noexcept {
    if (!inPool) ::operator delete(items);  // a pool's go with its arena
}

void* Value::Pool::room(std::size_t bytes) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (static_cast<std::size_t>(end_ - free_) < bytes) {
        if (bytes <= kLargestRoom) {
            startBlock(bytes);
        } else {
            if (!arena_) startBlock(0);
            return arena_->newPiece(bytes);
        }
    }
    void* at = free_;
    free_ += bytes;
    return at;
}

void Value::Pool::startBlock(std::size_t bytes) {
    constexpr std::size_t kArenaRoom = (sizeof(Arena) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                       alignof(std::max_align_t);
    const std::size_t header = arena_ ? 0 : kArenaRoom;  // the first block holds the arena
    blockBytes_ = std::max(std::min(blockBytes_ * 2, kBlockBytes), std::max(kFirstBlockBytes, header + bytes));
    if (!arena_) {
        // The arena's first piece is made before it exists, then linked to it.
        auto* first = static_cast<Arena::Piece*>(::operator new(Arena::kPieceHeader + blockBytes_));
        free_ = reinterpret_cast<char*>(first) + Arena::kPieceHeader;
        arena_ = new (free_) Arena;
        arena_->isArena = true;
        arena_->bytes = Arena::kPieceHeader + blockBytes_;
        arena_->holders.store(kArenaCharge, std::memory_order_relaxed);
        first->next = nullptr;
        arena_->pieces = first;
        free_ += header;
        end_ = free_ - header + blockBytes_;
        return;
    }
    free_ = arena_->newPiece(blockBytes_);
    end_ = free_ + blockBytes_;
}

// An item moved into one of the pool's containers: one that holds the pool's arena gives its hold back, as the
// container's holders keep the arena. Whether it holds anything else, so that the container must be destroyed when
// the arena goes.
bool Value::Pool::adopt(Value& item) noexcept {
    if (!item.isShared()) return false;
    if (item.counter() != arena_) return true;
    item.storage_.inPlace = kHeldByContainer;
    --handedOut_;
    return false;
}

std::string_view Value::text() const noexcept {
    if (storage_.kind != Kind::String) return {};
    if (!pointsToBlock()) return {storage_.payload.data(), storage_.inPlace};
    const auto* shared = load<const SharedText*>();
    return {shared->letters(), shared->size};
}

Value Value::bytes(Bytes data) {
    Value v;
    v.hold(Kind::Bytes, new Shared<Bytes>(std::move(data)));
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return array(Array(items)); }

Value Value::array(Array items) {
    Value v;
    v.hold(Kind::Array, new Shared<Array>(std::move(items)));
    return v;
}

// A container of the pool's, in its arena. One whose items hold something outside the arena is destroyed when the
// arena goes, so that they let go of it.
template <typename T>
Value Value::madeInPool(Kind kind, T made, bool holdsOutside, Pool& pool) {
    auto* part = new (pool.room(sizeof(Shared<T>))) Shared<T>(std::move(made));
    part->arena = pool.arena_;  // known once room was taken
    if (holdsOutside) {
        pool.arena_->toDestroy = new (pool.room(sizeof(Arena::Container)))
            Arena::Container{pool.arena_->toDestroy, &Shared<T>::destroyInArena, part};
    }
    ++pool.handedOut_;
    Value v;
    v.hold(kind, part);
    return v;
}

Value Value::array(std::span<Value> items, Pool& pool) {
    return array(Array(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
                       Allocator<Value>(pool)),
                 pool);
}

Value Value::array(Array&& items, Pool& pool) {
    // Items in other room than the pool's are let go of when the arena goes.
    bool holdsOutside = items.get_allocator() != Allocator<Value>(pool);
    for (Value& item : items) holdsOutside |= pool.adopt(item);
    return madeInPool(Kind::Array, std::move(items), holdsOutside, pool);
}

Value::Array Value::Pool::items(std::size_t expected) {
    Array made(Allocator<Value>(*this));
    made.reserve(expected);
    return made;
}

Value::Members Value::Pool::members(std::size_t expected) {
    Members made(Allocator<Member>(*this));
    made.reserve(expected);
    return made;
}

Value Value::dictionary(std::initializer_list<Member> members) { return dictionary(Members(members)); }

namespace {

std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ULL;

// A quick hash of a long name (longer than a word), a word at a time.
std::uint64_t textHash(std::string_view name) {
    const char* p = name.data();
    const std::size_t size = name.size();
    std::uint64_t hash = size;
    for (std::size_t i = 0; i + 8 < size; i += 8) hash = (hash ^ loadWord(p + i)) * kHashMultiplier;
    return (hash ^ loadWord(p + size - 8)) * kHashMultiplier;  // the last word, overlapping the one before
}

}  // namespace

// A short name is held in place with its unused bytes zero, so two short names are the same exactly when their
// storage is, as are two holders of the same long text.
inline bool Value::sameName(const Name& a, const Name& b) noexcept {
    const Value& x = a.text_;
    const Value& y = b.text_;
    if (std::memcmp(&x.storage_, &y.storage_, sizeof x.storage_) == 0) return true;
    return x.pointsToBlock() && y.pointsToBlock() && x.text() == y.text();
}

// Its high bits are the ones to use.
inline std::uint64_t Value::nameHash(const Name& name) noexcept {
    const Value& text = name.text_;
    if (text.pointsToBlock()) return textHash(text.text());
    std::array<std::uint64_t, 3> words;
    std::memcpy(words.data(), &text.storage_, sizeof words);
    return ((words[0] * kHashMultiplier) ^ words[1] ^ (words[2] << 1)) * kHashMultiplier;
}

// Each name is hashed once into a table of at least twice as many slots, so only names of the same slot are compared
// and an object with many members costs no more than its size. A slot holds a member's index + 1, 0 when free.
bool Value::hasRepeatedNames(std::span<const Member> members) {
    const std::size_t count = members.size();
    if (count <= 8) {
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (sameName(members[i].first, members[j].first)) return true;
            }
        }
        return false;
    }
    const auto hasRepeats = [&members, count](auto* table, std::size_t slots) {
        std::memset(table, 0, slots * sizeof *table);
        const int shift = 64 - std::countr_zero(slots);
        for (std::size_t i = 0; i < count; ++i) {
            const Name& name = members[i].first;
            std::size_t slot = nameHash(name) >> shift;
            for (; table[slot] != 0; slot = (slot + 1) & (slots - 1)) {
                if (sameName(members[table[slot] - 1].first, name)) return true;
            }
            table[slot] = static_cast<std::remove_reference_t<decltype(*table)>>(i + 1);
        }
        return false;
    };
    const std::size_t slots = std::bit_ceil(count * 2);
    if (slots <= 256) {
        // The usual objects: byte slots on the stack (at most 128 members, whose index + 1 fits a byte).
        std::array<std::uint8_t, 256> table;
        return hasRepeats(table.data(), slots);
    }
    std::vector<std::size_t> table(slots);
    return hasRepeats(table.data(), slots);
}

bool Value::Pool::namesAreUnique(std::span<const Member> members) {
    constexpr std::size_t kComparedInPairs = 8;  // fewer are quicker to compare with each other
    if (members.size() <= kComparedInPairs) return !hasRepeatedNames(members);
    std::vector<Name>& known = uniqueNames_[members.size() % uniqueNames_.size()];
    const auto sameAsKnown = [](const Member& member, const Name& name) { return sameName(member.first, name); };
    if (std::equal(members.begin(), members.end(), known.begin(), known.end(), sameAsKnown)) return true;
    if (hasRepeatedNames(members)) return false;
    known.clear();
    for (const Member& member : members) known.push_back(member.first);
    return true;
}

// Each name once, in its first place with its last value. Each name is looked up once, so an object with many
// members and a repeated name costs no more than its size; the members move only towards the front, so their
// room is never given back and need not grow.
void Value::dropRepeats(Members& members) {
    if (!hasRepeatedNames(members)) return;
    std::unordered_map<std::string_view, std::size_t> at;  // of names in their final place
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (const auto found = at.find(members[i].first); found != at.end()) {
            members[found->second].second = std::move(members[i].second);
            continue;
        }
        if (kept != i) members[kept] = std::move(members[i]);
        at.emplace(members[kept].first, kept);
        ++kept;
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
}

Value Value::dictionary(Members members) {
    dropRepeats(members);
    Value v;
    v.hold(Kind::Dictionary, new Shared<Members>(std::move(members)));
    return v;
}

Value Value::dictionary(std::span<Member> members, Pool& pool) {
    return dictionary(Members(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()),
                              Allocator<Member>(pool)),
                      pool);
}

Value Value::dictionary(Members&& members, Pool& pool) {
    if (!pool.namesAreUnique(members)) dropRepeats(members);
    // Members in other room than the pool's are let go of when the arena goes.
    bool holdsOutside = members.get_allocator() != Allocator<Member>(pool);
    for (auto& [name, value] : members) {
        // Both are adopted whatever the first answers.
        const bool nameOutside = pool.adopt(name.text_);
        const bool valueOutside = pool.adopt(value);
        holdsOutside = holdsOutside || nameOutside || valueOutside;
    }
    return madeInPool(Kind::Dictionary, std::move(members), holdsOutside, pool);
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
    for (const auto& member : members()) result.emplace_back(member.first);
    return result;
}

const Value::Array& Value::items() const noexcept {
    if (storage_.kind == Kind::Array) return static_cast<const Shared<Array>*>(load<SharedBlock*>())->value;
    return kNoItems;
}

const Value::Members& Value::members() const noexcept {
    if (storage_.kind == Kind::Dictionary) return static_cast<const Shared<Members>*>(load<SharedBlock*>())->value;
    return kNoMembers;
}

std::optional<std::string> Value::asString() const {
    if (isString()) return std::string(text());
    return std::nullopt;
}

std::optional<std::string> Value::textOrNumber() const {
    if (isString() || isNumber()) return stringValue();
    return std::nullopt;
}

std::optional<bool> Value::asBool() const noexcept {
    if (storage_.kind == Kind::Bool) return load<bool>();
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInt64() const noexcept {
    if (storage_.kind == Kind::Integer) return load<std::int64_t>();
    return std::nullopt;
}

std::optional<std::uint64_t> Value::asUInt64() const noexcept {
    if (storage_.kind == Kind::Integer) {
        const auto n = load<std::int64_t>();
        if (n >= 0) return static_cast<std::uint64_t>(n);
        return std::nullopt;
    }
    if (storage_.kind == Kind::Unsigned) return load<std::uint64_t>();
    return std::nullopt;
}

std::optional<double> Value::asDouble() const noexcept {
    switch (storage_.kind) {
    case Kind::Bool: return load<bool>() ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(load<std::int64_t>());
    case Kind::Unsigned: return static_cast<double>(load<std::uint64_t>());
    case Kind::Real: return load<double>();
    default: return std::nullopt;
    }
}

std::optional<double> Value::asDate() const noexcept {
    if (storage_.kind == Kind::Date) return load<double>();
    return std::nullopt;
}

const Bytes* Value::asBytes() const noexcept {
    if (storage_.kind == Kind::Bytes) return &static_cast<const Shared<Bytes>*>(load<SharedBlock*>())->value;
    return nullptr;
}

std::int64_t Value::longLongValue() const noexcept {
    switch (storage_.kind) {
    case Kind::Bool: return load<bool>() ? 1 : 0;
    case Kind::Integer: return load<std::int64_t>();
    case Kind::Unsigned: return std::numeric_limits<std::int64_t>::max();  // only values above int64 max
    case Kind::Real: return clampReal<std::int64_t>(load<double>());
    case Kind::String: return toInt64(leadingInteger(text()));
    default: return 0;
    }
}

int Value::intValue() const noexcept {
    const std::int64_t n = isReal() ? clampReal<int>(load<double>()) : longLongValue();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

std::uint64_t Value::unsignedLongLongValue() const noexcept {
    switch (storage_.kind) {
    case Kind::Unsigned: return load<std::uint64_t>();
    case Kind::Real: return clampReal<std::uint64_t>(load<double>());
    case Kind::String: {
        const auto n = leadingInteger(text());
        return n.negative ? 0 : n.magnitude;
    }
    default: {
        const std::int64_t n = longLongValue();
        return n < 0 ? 0 : static_cast<std::uint64_t>(n);
    }
    }
}

double Value::doubleValue() const noexcept {
    if (isString()) return leadingDouble(text());
    return asDouble().value_or(0.0);
}

bool Value::boolValue() const noexcept {
    if (isString()) {
        std::string_view digits = skipBlanks(text());
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
        while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
        if (digits.empty()) return false;
        const char c = digits.front();
        return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
    }
    const double d = asDouble().value_or(0.0);
    return d != 0.0 && !std::isnan(d);
}

std::string Value::stringValue() const {
    switch (storage_.kind) {
    case Kind::String: return std::string(text());
    case Kind::Bool: return load<bool>() ? "1" : "0";
    case Kind::Integer: return std::to_string(load<std::int64_t>());
    case Kind::Unsigned: return std::to_string(load<std::uint64_t>());
    case Kind::Real: return realText(load<double>());
    default: return {};
    }
}

// The container to change, made this value's own first so that no other holder sees the change.
template <typename T>
T* Value::detached(Kind kind) {
    if (storage_.kind != kind) return nullptr;
    auto* block = static_cast<Shared<T>*>(load<SharedBlock*>());
    // A pool's container is copied too: its items have room for no more.
    if (block->holders.load(std::memory_order_acquire) != 1 || block->arena) {
        auto* copy = new Shared<T>(block->value);
        release();
        store<SharedBlock*>(copy);
        block = copy;
    }
    return &block->value;
}

Value::Array* Value::mutableArray() {
    if (isAbsent() || isNull()) hold(Kind::Array, new Shared<Array>(Array()));
    return detached<Array>(Kind::Array);
}

Value::Members* Value::mutableMembers() {
    if (isAbsent() || isNull()) hold(Kind::Dictionary, new Shared<Members>(Members()));
    return detached<Members>(Kind::Dictionary);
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
    case Kind::String: return a.text() == b.text();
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
