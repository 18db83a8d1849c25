#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace ns {

// Values kept by key within a budget of bytes: once the values' sizes pass it, the least recently used go first.
// A value larger than the whole budget is not kept. Not synchronised: its owner guards it.
template <class Key, class Value>
class LruCache {
public:
    explicit LruCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // The kept value, now the most recently used; null when there is none.
    Value* find(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->value;
    }

    // Keeps `value`, which holds `bytes`, in place of any value kept under the key.
    void insert(const Key& key, Value value, std::size_t bytes) {
        erase(key);
        if (bytes > budget_) return;
        entries_.push_front({key, std::move(value), bytes});
        index_.emplace(key, entries_.begin());
        bytes_ += bytes;
        while (bytes_ > budget_) eraseEntry(std::prev(entries_.end()));
    }

    void erase(const Key& key) {
        if (const auto found = index_.find(key); found != index_.end()) eraseEntry(found->second);
    }

    void clear() {
        entries_.clear();
        index_.clear();
        bytes_ = 0;
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
    };
    using Position = typename std::list<Entry>::iterator;

    void eraseEntry(Position position) {
        bytes_ -= position->bytes;
        index_.erase(position->key);
        entries_.erase(position);
    }

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, Position> index_;
};

}  // namespace ns
