#include "foundation/ProcessMemory.h"

#include <gtest/gtest.h>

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

}  // namespace
