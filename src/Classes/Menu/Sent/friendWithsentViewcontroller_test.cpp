// Where the mention picker puts a mention: after the text in the composer, in front of it in the repost composer.
#include <gtest/gtest.h>

#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"

namespace {

TEST(friendWithsentViewcontroller, AddsTheMentionAfterOrInFrontOfThePendingText) {
    const struct {
        const char* pending;
        bool inFront;
        const char* expected;
    } cases[] = {{"", false, "@张伟 "},
                 {"周末见", false, "周末见@张伟 "},
                 {"", true, "@张伟 "},
                 {"//@林小雨:好看", true, "@张伟 //@林小雨:好看"}};
    for (const auto& c : cases)
        EXPECT_EQ(friendWithsentViewcontroller::mentioned(c.pending, "张伟", c.inFront), c.expected) << c.pending;
}

}  // namespace
