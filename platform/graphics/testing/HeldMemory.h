#pragma once

// The most memory a piece of work holds at once beyond what was held before it, every allocation of the process
// counted (the C libraries' too) through the sanitizers' allocator hooks. A build without a sanitizer counts
// nothing.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HF_HELD_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HF_HELD_MEMORY 1
#endif
#endif

#ifdef HF_HELD_MEMORY
// The sanitizers' allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace gfx::testing {

class HeldMemory {
public:
    // The peak held while `work` runs; nothing in a build that cannot count.
    template <class Work>
    static std::optional<std::uint64_t> peakWhile(const Work& work) {
#ifdef HF_HELD_MEMORY
        if (!hooksInstalled()) return std::nullopt;
        const std::int64_t start = held_.load();
        peak_ = start;
        work();
        return std::uint64_t(std::max<std::int64_t>(0, peak_.load() - start));
#else
        work();
        return std::nullopt;
#endif
    }

private:
#ifdef HF_HELD_MEMORY
    // Once a process: a hook installed twice counts each allocation twice.
    static bool hooksInstalled() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
        return installed;
    }
    static void allocated(const volatile void*, std::size_t size) {
        const std::int64_t now = held_ += std::int64_t(size);
        for (std::int64_t peak = peak_.load(); now > peak && !peak_.compare_exchange_weak(peak, now);) {
        }
    }
    static void freed(const volatile void* p) {
        held_ -= std::int64_t(__sanitizer_get_allocated_size(p));
    }
    static inline std::atomic<std::int64_t> held_{0};
    static inline std::atomic<std::int64_t> peak_{0};
#endif
};

}  // namespace gfx::testing
