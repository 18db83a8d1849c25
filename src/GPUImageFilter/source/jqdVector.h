#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

// The engine's growable array: doubles its capacity when full (5 from empty), never shrinks unless cleared.
template <class T>
class jqdVector {
public:
    explicit jqdVector(std::uint32_t capacity = 0) : capacity_(capacity), items_(capacity ? new T[capacity] : nullptr) {}

    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    T& operator[](std::uint32_t index) { return items_[index]; }
    const T& operator[](std::uint32_t index) const { return items_[index]; }

    void append(T item) {
        if (count_ == capacity_) {
            capacity_ = capacity_ == 0 ? 5 : capacity_ * 2;
            std::unique_ptr<T[]> grown(new T[capacity_]);
            std::copy(items_.get(), items_.get() + count_, grown.get());
            items_ = std::move(grown);
        }
        items_[count_++] = item;
    }

    void remove(std::uint32_t index) {
        if (index >= count_) return;
        std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
        --count_;
    }

    // Frees the items: empty, capacity 0.
    void clear() {
        items_.reset();
        count_ = capacity_ = 0;
    }

    // The first position holding the item, or count() when there is none.
    std::uint32_t indexOf(const T& item) const {
        return static_cast<std::uint32_t>(std::find(items_.get(), items_.get() + count_, item) - items_.get());
    }

private:
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::unique_ptr<T[]> items_;
};
