/*
 * Checks the defaults store against real files: what it stores, how it reads it back, and what is
 * left after concurrent writers, a killed process, a damaged file and a folder that cannot be
 * written. The tests share one path, and most write through one store and then open a second on
 * that path. A store loads its file only once, so only a new one shows what reached the disk.
 */
#include "foundation/UserDefaults.h"
#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string storePath() { return ns::preferencesFolder() + "/" + ns::configuration().identifier + ".plist"; }

TEST(UserDefaults, StoredKindsSurviveAFreshStartAndReadAsThePlatformReadsThem) {
    auto& defaults = ns::UserDefaults::standard();
    EXPECT_EQ(defaults.path(), storePath());
    const ns::Value pinned = ns::Value::array({ns::Value::array({"1", "新闻"}), ns::Value::array({"7", "搞笑"})});
    const ns::Value downloads = ns::Value::array({ns::Value::dictionary({{"id", 12}, {"name", "pack"}})});
    ASSERT_TRUE(defaults.setObject("fondsize", "17"));
    ASSERT_TRUE(defaults.setObject("pinned", pinned));
    ASSERT_TRUE(defaults.setObject("sourcedownloadlist", downloads));
    ASSERT_TRUE(defaults.setInteger("nextNumber", 41));
    ASSERT_TRUE(defaults.setBool("isFirst", true));
    ASSERT_TRUE(defaults.setDouble("interval", 2.5));
    ASSERT_TRUE(defaults.setObject("gone", "x"));
    ASSERT_TRUE(defaults.removeObject("gone"));
    ASSERT_TRUE(defaults.setObject("alsoGone", "x"));
    ASSERT_TRUE(defaults.setObject("alsoGone", nullptr));
    EXPECT_TRUE(defaults.synchronize());

    // Has its own empty memory, so the values below come from the file and not from what the first
    // store still holds.
    ns::UserDefaults reread(defaults.path());
    EXPECT_EQ(reread.integerForKey("fondsize"), 17);
    EXPECT_EQ(reread.stringForKey("fondsize"), "17");
    // Stored as an integer, 41 comes back as text, just as the text "17" above comes back as a
    // number.
    EXPECT_EQ(reread.stringForKey("nextNumber"), "41");
    EXPECT_EQ(reread.integerForKey("nextNumber"), 41);
    EXPECT_TRUE(reread.boolForKey("isFirst"));
    EXPECT_DOUBLE_EQ(reread.doubleForKey("interval"), 2.5);
    EXPECT_EQ(reread.objectForKey("pinned"), pinned);
    EXPECT_EQ(reread.objectForKey("sourcedownloadlist"), downloads);
    EXPECT_TRUE(reread.objectForKey("gone").isAbsent());
    EXPECT_TRUE(reread.objectForKey("alsoGone").isAbsent());
    EXPECT_EQ(reread.stringForKey("pinned"), std::nullopt);
    EXPECT_EQ(reread.integerForKey("missing"), 0);
    EXPECT_FALSE(reread.boolForKey("missing"));
}

TEST(UserDefaults, ConcurrentWritersFromWorkersLoseNothing) {
    auto& defaults = ns::UserDefaults::standard();
    std::atomic<int> done{0};
    for (int w = 0; w < 4; ++w)
        ns::startWorker([&, w] {
            for (int i = 0; i < 25; ++i) {
                // Four workers with 25 keys each give 100 distinct keys, and each call rewrites
                // the whole file. A writer that saved a stale dictionary would drop keys of the
                // others.
                defaults.setInteger("w" + std::to_string(w) + "-" + std::to_string(i), i);
                defaults.objectForKey("w0-0");
            }
            ++done;
        });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done == 4; }, 60));
    ns::UserDefaults reread(defaults.path());
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reread.integerForKey("w" + std::to_string(w) + "-" + std::to_string(i)), i);
}

TEST(UserDefaults, WriterKilledMidWriteLosesNothingAlreadyStored) {
    const std::string path = storePath();
    {
        ns::UserDefaults defaults(path);
        ASSERT_TRUE(defaults.setObject("HFAccount_2.0", ns::Value::dictionary({{"name", "pilot"}})));
        ASSERT_TRUE(defaults.setObject("padding", std::string(200000, 'p')));  // makes each write take a while
    }
    // The writer reports each stored write through a pipe, so it is killed after five whatever the machine's load.
    int stored[2];
    ASSERT_EQ(::pipe(stored), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(stored[0]);
        ns::UserDefaults writer(path);
        // A byte goes into the pipe only after setInteger reported a stored write, so n bytes read
        // mean the file has held counter n. The child leaves through _exit, which skips the exit
        // handlers it inherited from the test process.
        for (std::int64_t i = 1;; ++i)
            if (!writer.setInteger("counter", i) || ::write(stored[1], "w", 1) != 1) ::_exit(1);
    }
    ::close(stored[1]);
    // The parent has closed its copy of the write end, so if the child dies early read returns 0
    // and the loop ends instead of hanging.
    int reported = 0;
    char byte;
    while (reported < 5 && ::read(stored[0], &byte, 1) == 1) ++reported;
    ::close(stored[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(reported, 5);

    ns::UserDefaults after(path);
    EXPECT_EQ(after.objectForKey("HFAccount_2.0")["name"].stringValue(), "pilot");
    // Not exactly 5: the child may store more between its fifth report and the kill.
    EXPECT_GE(after.integerForKey("counter"), 5);
    // A half-written file would have failed to parse on load and been moved here.
    EXPECT_FALSE(ns::fileExists(path + ".unreadable"));
}

TEST(UserDefaults, UnreadableFileIsMovedAsideNotOverwritten) {
    const std::string path = storePath();
    const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>half";
    ASSERT_TRUE(ns::writeFileAtomically(path, garbage));
    ns::UserDefaults defaults(path);
    // The constructor does not touch the file; this first read loads it and moves it aside.
    EXPECT_TRUE(defaults.objectForKey("anything").isAbsent());
    EXPECT_EQ(ns::readFile(path + ".unreadable"), garbage);
    ASSERT_TRUE(defaults.setObject("theme", "night"));
    EXPECT_EQ(ns::UserDefaults(path).stringForKey("theme"), "night");

    // Well-formed this time, but an array at the top is treated like damage. The first aside name
    // is still taken, so this one gets "-2" and the earlier copy survives.
    ASSERT_TRUE(ns::writeFileAtomically(path, std::string("<plist><array/></plist>")));  // not a dictionary
    EXPECT_TRUE(ns::UserDefaults(path).objectForKey("theme").isAbsent());
    EXPECT_EQ(ns::readFile(path + ".unreadable"), garbage);
    EXPECT_EQ(ns::readFile(path + ".unreadable-2"), "<plist><array/></plist>");
}

TEST(UserDefaults, WhatAWriteCouldNotStoreIsWrittenOnceTheFileCanBeWrittenAgain) {
    const std::string path = storePath();
    ns::UserDefaults defaults(path);
    ASSERT_TRUE(defaults.setObject("kept", "yes"));
    ASSERT_TRUE(defaults.setObject("gone", "soon"));
    // The store's folder becomes a file: nothing can be written.
    const std::string folder = ns::preferencesFolder();
    // The store has already loaded, so it keeps both values in memory while its file is gone.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(ns::writeFileAtomically(ns::libraryFolder() + "/Preferences", std::string("in the way")));
    EXPECT_FALSE(defaults.removeObject("gone"));
    EXPECT_FALSE(defaults.synchronize());
    // The failed call above did take the key out of memory, so this one finds nothing to do and
    // attempts no write.
    EXPECT_TRUE(defaults.removeObject("gone")) << "nothing left to remove";
    EXPECT_FALSE(defaults.synchronize()) << "the file still lacks the removal";

    std::filesystem::remove(folder);
    ns::preferencesFolder();
    // The last write is still marked as failed, so this saves the dictionary from memory, with
    // "kept" in it and "gone" left out.
    EXPECT_TRUE(defaults.synchronize());
    ns::UserDefaults reread(path);
    EXPECT_EQ(reread.stringForKey("kept"), "yes");
    EXPECT_TRUE(reread.objectForKey("gone").isAbsent());
}

}  // namespace
