#include "foundation/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ProcessMemory, MemoryTouchedShowsInTheResidentSizeAndItsPeak) {
    const std::size_t before = ns::residentBytes();
    EXPECT_GT(before, 0u);
    constexpr std::size_t kBlock = 32u << 20;
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), 1, kBlock);
    const std::size_t now = ns::residentBytes();
    EXPECT_GE(now, before + kBlock / 2);
    EXPECT_GE(ns::peakResidentBytes(), now);
    EXPECT_EQ(block[kBlock - 1], 1);
}

}  // namespace
