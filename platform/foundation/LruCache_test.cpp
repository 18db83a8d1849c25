/*
 * Fills a cache of ten bytes and follows its byte count through eviction, replacement, refusal,
 * erasing and clearing, each step building on the entries the last one left.
 */
#include "foundation/LruCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LruCache, KeepsWithinItsBudgetByLettingTheLeastRecentlyUsedGo) {
    ns::LruCache<std::string, int> cache(10);
    cache.insert("a", 1, 4);
    cache.insert("b", 2, 4);
    ASSERT_TRUE(cache.find("a"));  // "b" is now the least recently used
    // 4 + 4 + 4 = 12 passes 10, so the entry at the back goes and 8 remain.
    cache.insert("c", 3, 4);
    EXPECT_FALSE(cache.find("b"));
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(cache.bytes(), 8u);

    // The old 4 comes off before the 2 is added: 8 - 4 + 2 = 6.
    cache.insert("a", 10, 2);  // replacing counts the new size only
    EXPECT_EQ(*cache.find("a"), 10);
    EXPECT_EQ(cache.bytes(), 6u);
    cache.insert("huge", 4, 11);
    EXPECT_FALSE(cache.find("huge")) << "larger than the whole budget: not kept";
    EXPECT_EQ(cache.size(), 2u) << "and nothing else was let go for it";
    cache.erase("a");
    EXPECT_EQ(cache.bytes(), 4u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
