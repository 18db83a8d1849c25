#pragma once

#include <cstdint>

namespace gfx {

// One account, for the whole process, of the memory that work on pictures holds beside the pictures it gives:
// decodes in flight and playing animations. Past its budget no playing starts, and a playing that would pass it
// stops where it is. On any thread.
class PictureMemory {
public:
    // The most that decodes in flight and playings together may hold: as much as one decode may.
    static const std::uint64_t kBudget;

    // Work that held at least this much hands what it freed back to the system as it ends.
    static constexpr std::uint64_t kLargeBytes = 1u << 20;

    static std::uint64_t held();
    // Hands the memory the process freed back to the system from a worker: at once on a worker, else on one started
    // for it unless one is on its way already.
    static void returnFreed();

    // One holder's part of the account, given back at its end.
    class Share {
    public:
        Share() = default;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { force(0); }
        // Holds `bytes` from now on, unless growing to them would pass the budget: then false, holding what it held.
        bool resize(std::uint64_t bytes);
        // Holds `bytes` from now on, whatever the budget: for work bounded on its own (a decode).
        void force(std::uint64_t bytes);
        std::uint64_t bytes() const { return bytes_; }

    private:
        std::uint64_t bytes_ = 0;
    };
};

}  // namespace gfx
