/*
 * Checks that a lock excludes a second holder until the first is destroyed, and that a symbolic
 * link is refused.
 */
#include "foundation/FileLock.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(FileLock, OneHolderAtATimeAndNoLinkFollowed) {
    const std::string path = ns::appendPathComponent(ns::temporaryFolder(), "app.lock");
    auto held = ns::FileLock::tryLock(path);
    ASSERT_NE(held, nullptr);
    std::string error;
    // `flock` belongs to the open file, not the process, so a second open here conflicts just as
    // one in another process would.
    EXPECT_EQ(ns::FileLock::tryLock(path, &error), nullptr) << "a second holder";
    EXPECT_NE(error.find("another process"), std::string::npos) << error;
    held.reset();
    EXPECT_NE(ns::FileLock::tryLock(path), nullptr) << "let go with its holder";

    const std::string target = ns::appendPathComponent(ns::documentsFolder(), "kept");
    ASSERT_TRUE(ns::writeFileAtomically(target, std::string_view("a user's file")));
    const std::string link = ns::appendPathComponent(ns::temporaryFolder(), "linked.lock");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // The link's target exists, so only the refusal to follow links makes this fail.
    EXPECT_EQ(ns::FileLock::tryLock(link, &error), nullptr);
    EXPECT_FALSE(error.empty());
}
