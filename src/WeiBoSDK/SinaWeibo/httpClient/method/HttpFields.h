#pragma once

#include <string>
#include <utility>
#include <vector>

// A dictionary of text fields (headers, form or query parameters) that keeps the order in
// which entries were first set, so requests go out in a predictable order.
class HttpFields {
public:
    using Entry = std::pair<std::string, std::string>;

    HttpFields() = default;
    HttpFields(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries) set(key, value);
    }

    // Replaces the value of an existing key in place, or appends a new entry.
    void set(const std::string& key, std::string value) {
        for (auto& entry : entries_)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries_.emplace_back(key, std::move(value));
    }

    const std::string* find(const std::string& key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
