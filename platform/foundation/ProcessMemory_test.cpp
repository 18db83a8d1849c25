#include "foundation/ProcessMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The block is measured against itself, touched and then given back, not against the process before it: memory
// the process gives back meanwhile (what earlier tests let go of) only widens the gap. It is mapped afresh rather
// than allocated, so it cannot be memory freed before and still resident.
TEST(ProcessMemory, MemoryTouchedShowsInTheResidentSizeAndItsPeak) {
    constexpr std::size_t kBlock = 32u << 20;
    void* mapped = ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* block = static_cast<char*>(mapped);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < kBlock; at += page) block[at] = 1;
    const std::size_t touched = ns::residentBytes();
    // Its pages are dropped, the mapping stays: what falls is what the block held, not the address space.
    ASSERT_EQ(::madvise(block, kBlock, MADV_DONTNEED), 0);
    const std::size_t givenBack = ns::residentBytes();
    EXPECT_GE(touched, givenBack + kBlock / 2);
    EXPECT_GE(ns::peakResidentBytes(), givenBack + kBlock / 2) << "the peak keeps what the block held";
    ::munmap(block, kBlock);
}

// Where a sanitizer stands in for malloc, the system allocator is set up by the first trim of the process, which
// it does unguarded: workers that give memory back at once, first in the process, must not break it (nor end the
// process at their exit). Each try is a process of its own, as only the first trims meet that.
TEST(ProcessMemory, WorkersGivingMemoryBackAtOnceFirstInTheProcessLeaveItWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kWorkers = 8;
    for (int attempt = 0; attempt < 10; ++attempt) {
        EXPECT_EXIT(
            {
                // They spin rather than sleep until all are there, so that they wake closer together.
                std::atomic<int> there = 0;
                std::vector<std::thread> workers;
                for (int i = 0; i < kWorkers; ++i)
                    workers.emplace_back([&there] {
                        for (++there; there < kWorkers;) {
                        }
                        ns::returnFreedMemory();
                    });
                for (auto& worker : workers) worker.join();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
