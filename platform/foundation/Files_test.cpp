/*
 * Runs the path and file helpers against a real file system below the configured home and checks
 * what is left on disk: names, permission bits, bytes and ages. Several path tests first change
 * the configuration or the environment, from which the helpers take their answer. The file tests
 * write into the folders those helpers return, then read back the file and often its folder, so a
 * stray temporary file shows. Two of them compare the documents folder's whole content and need it
 * empty when they start.
 */
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/testing/ConfigurationChange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A failed stat is reported with its path, and the zeroed struct then gives mode 0. The mask keeps
// the nine permission bits and drops the file type.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(Paths, DataFoldersLiveUnderTheHomeAndArePrivate) {
    const std::string home = ns::configuration().homeFolder;
    EXPECT_EQ(ns::homeFolder(), home);
    EXPECT_EQ(ns::preferencesFolder(), home + "/Library/Preferences");
    EXPECT_EQ(ns::cachesFolder(), home + "/Library/Caches");
    EXPECT_EQ(ns::documentsFolder(), home + "/Documents");
    EXPECT_EQ(ns::temporaryFolder(), home + "/tmp");
    // The test itself creates none of these folders: they have to exist once their paths were
    // asked for.
    for (const auto& folder : {ns::libraryFolder(), ns::preferencesFolder(), ns::cachesFolder(),
                               ns::documentsFolder(), ns::temporaryFolder()}) {
        EXPECT_TRUE(ns::isFolder(folder));
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
}

TEST(Paths, NoDataFolderWithoutAConfiguredHome) {
    // Joining onto an empty home would give "/Library/Caches", a path outside any home, so the
    // helpers throw instead.
    const ns::test::ConfigurationChange homeless([](ns::Configuration& c) { c.homeFolder.clear(); });
    EXPECT_THROW(ns::homeFolder(), std::logic_error);
    EXPECT_THROW(ns::cachesFolder(), std::logic_error);
}

TEST(Paths, HelpersAreInTheConfiguredFolderElseBesideTheRunningProgram) {
    {
        const ns::test::ConfigurationChange named([](ns::Configuration& c) { c.helpersFolder = "/opt/pilot/libexec"; });
        EXPECT_EQ(ns::helpersFolder(), "/opt/pilot/libexec");
    }
    const ns::test::ConfigurationChange unnamed([](ns::Configuration& c) { c.helpersFolder.clear(); });
    // /proc/self/exe links to the running program; canonical follows it to the real path, whose
    // parent is the expected folder.
    EXPECT_EQ(ns::helpersFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

// What is placed in the runtime folder is kept from other users only when nobody else may enter the folder.
TEST(Paths, TheRuntimeFolderIsTakenOnlyWhenItIsThisUsersAlone) {
    const std::string folder = ns::appendPathComponent(ns::temporaryFolder(), "runtime");
    const std::string file = ns::appendPathComponent(ns::temporaryFolder(), "file");
    ASSERT_TRUE(ns::createFolder(folder));
    ASSERT_TRUE(ns::writeFileAtomically(file, "x"));
    // The mode is given to the folder in each row, whatever the value names. The rows with other
    // values use 0700, so their refusal has to come from the value: a plain file, a relative path,
    // a missing folder, an empty text or no variable. 0750 lets the group in and 0701 lets
    // everyone else pass through.
    const struct {
        const char* value;  // nothing: unset
        mode_t mode;
        bool taken;
    } cases[] = {
        {folder.c_str(), 0700, true},   {folder.c_str(), 0750, false},      {folder.c_str(), 0701, false},
        {file.c_str(), 0700, false},    {"runtime", 0700, false},           {"/no/such/folder", 0700, false},
        {"", 0700, false},              {nullptr, 0700, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.value) {
            ::setenv("XDG_RUNTIME_DIR", c.value, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        // A refusal is an empty string. The null value is never turned into a string, since only
        // the chosen side of the conditional is evaluated.
        EXPECT_EQ(ns::privateRuntimeFolder(), c.taken ? std::string(c.value) : std::string());
    }
    // Another user's folder, however private.
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // Only root can give the folder away, so other users skip this check. The last row left the
    // mode at 0700, so the owner is the one thing wrong.
    if (::geteuid() == 0 && ::chown(folder.c_str(), 65534, 65534) == 0) {
        EXPECT_EQ(ns::privateRuntimeFolder(), "");
    }
}

TEST(Paths, ComponentHelpers) {
    // A join puts one slash between the parts, whichever side already has one, and an empty part
    // adds none. A trailing slash does not count as a component: "/a/b/" ends in "b" and its
    // parent is "/a". The root is its own last component and parent, and a bare name has an empty
    // parent.
    struct Case { std::string path, component, appended, last, parent; };
    const Case cases[] = {
        {"/a/b", "c.png", "/a/b/c.png", "b", "/a"},
        {"/a/b/", "/c", "/a/b/c", "b", "/a"},
        {"", "c", "c", "", ""},
        {"/", "c", "/c", "/", "/"},
        {"name.jpg", "", "name.jpg", "name.jpg", ""},
        {"/top", "x/y", "/top/x/y", "top", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::appendPathComponent(c.path, c.component), c.appended) << c.path;
        EXPECT_EQ(ns::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(ns::deleteLastPathComponent(c.path), c.parent) << c.path;
    }
    ::setenv("HOME", "/home/pilot", 1);
    EXPECT_EQ(ns::expandTilde("~"), "/home/pilot");
    // The tilde counts only at the start, alone or before a slash; "~other" is left as it is.
    EXPECT_EQ(ns::expandTilde("~/Documents/x"), "/home/pilot/Documents/x");
    EXPECT_EQ(ns::expandTilde("/abs/~/x"), "/abs/~/x");
    EXPECT_EQ(ns::expandTilde("~other"), "~other");
}

TEST(Files, AtomicWriteReplacesWholeFileWithTheGivenModeAndLeavesNoTemporaries) {
    const std::string folder = ns::documentsFolder();
    const std::string path = folder + "/drafts.plist";
    ASSERT_TRUE(ns::writeFileAtomically(path, std::string("first version")));
    // The length is given because a plain literal would end at its NUL: 6 + 1 + 6 = 13 bytes.
    ASSERT_TRUE(ns::writeFileAtomically(path, std::string("second\0binary", 13), 0640));
    EXPECT_EQ(ns::readFile(path), std::string("second\0binary", 13));
    EXPECT_EQ(modeOf(path), 0640u);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    // Without a mode the file gets 0600, not the 0640 of the file it replaces.
    ASSERT_TRUE(ns::writeFileAtomically(path, bytes));
    EXPECT_EQ(ns::readFile(path), std::string("\1\2\3"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(ns::folderContents(folder), std::vector<std::string>{"drafts.plist"});
    EXPECT_EQ(ns::fileSize(path), 3u);

    // A scratch file is written and replaced the same way, only not waited for on the disk.
    const std::string scratch = folder + "/upload.png";
    ASSERT_TRUE(ns::writeScratchFile(scratch, std::vector<std::uint8_t>{4, 5}));
    ASSERT_TRUE(ns::writeScratchFile(scratch, bytes));
    EXPECT_EQ(ns::readFile(scratch), std::string("\1\2\3"));
    EXPECT_EQ(modeOf(scratch), 0600u);
    EXPECT_EQ(ns::folderContents(folder), (std::vector<std::string>{"drafts.plist", "upload.png"}));
    EXPECT_FALSE(ns::writeScratchFile(folder + "/no/such/folder/file", bytes));
}

TEST(Files, FailedWriteKeepsTheOldFileAndReportsFailure) {
    EXPECT_FALSE(ns::writeFileAtomically(ns::homeFolder() + "/no/such/folder/file", std::string("x")));
    const std::string path = ns::documentsFolder() + "/kept";
    ASSERT_TRUE(ns::writeFileAtomically(path, std::string("old")));
    // A folder at the destination lets the write get as far as its last step and fail there. The
    // folder listing below then shows that the failed attempt left no temporary file.
    ASSERT_TRUE(ns::createFolder(path + ".d"));
    EXPECT_FALSE(ns::writeFileAtomically(path + ".d", std::string("over a folder")));  // rename refuses
    EXPECT_EQ(ns::readFile(path), "old");
    EXPECT_EQ(ns::folderContents(ns::documentsFolder()), (std::vector<std::string>{"kept", "kept.d"}));
    EXPECT_EQ(ns::readFile(ns::documentsFolder() + "/missing"), std::nullopt);
}

TEST(Files, AReadStopsPastItsMostBytes) {
    const std::string path = ns::documentsFolder() + "/three";
    ASSERT_TRUE(ns::writeFileAtomically(path, std::string("abc")));
    EXPECT_EQ(ns::readFile(path, 3), "abc");
    // Too long a file gives nothing, not its first two bytes.
    EXPECT_EQ(ns::readFile(path, 2), std::nullopt);
    // The device never ends, so the limit has to stop the reading itself.
    EXPECT_EQ(ns::readFile("/dev/zero", 100000), std::nullopt);
}

TEST(Files, ReaderNeverSeesAPartialFileWhileAWriterIsKilled) {
    const std::string path = ns::documentsFolder() + "/big";
    // Each text is one letter repeated for 1 MiB, so a short or mixed read equals neither.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    ASSERT_TRUE(ns::writeFileAtomically(path, a));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never leaves this loop, so it cannot run on into the remaining tests. SIGKILL
        // cannot be caught and may strike at any step of a write.
        for (int i = 0;; ++i) ns::writeFileAtomically(path, i % 2 ? a : b);
    }
    for (int i = 0; i < 50; ++i) {
        const auto seen = ns::readFile(path);
        // A moment without the file would fail here too, since an empty result equals neither
        // text.
        ASSERT_TRUE(seen == a || seen == b);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto last = ns::readFile(path);
    EXPECT_TRUE(last == a || last == b);
}

TEST(Files, FolderHelpersAndUniqueTemporaryNames) {
    const std::string deep = ns::cachesFolder() + "/DataCache/x/y";
    ASSERT_TRUE(ns::createFolder(deep));
    EXPECT_EQ(modeOf(deep), 0700u);
    EXPECT_TRUE(ns::fileExists(deep));
    EXPECT_TRUE(ns::removeItem(ns::cachesFolder() + "/DataCache"));
    EXPECT_FALSE(ns::fileExists(deep));
    // Removing what is not there counts as success.
    EXPECT_TRUE(ns::removeItem(ns::cachesFolder() + "/never-there"));

    const std::string one = ns::uniqueTemporaryPath("sohu-", ".png");
    EXPECT_NE(one, ns::uniqueTemporaryPath("sohu-", ".png"));
    EXPECT_EQ(ns::deleteLastPathComponent(one), ns::temporaryFolder());
    EXPECT_TRUE(ns::lastPathComponent(one).starts_with("sohu-"));
    EXPECT_TRUE(one.ends_with(".png"));
    // Only a name is handed out; creating the file is left to the caller.
    EXPECT_FALSE(ns::fileExists(one));
}

// What a run that ended midway left: the temporary files of its unfinished writes anywhere below the home, and the
// files it named in the temporary folder. Only files changed before the start go; links are not followed.
TEST(Files, LeftoversOfARunThatEndedAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    // Taken from the file clock, so it compares directly with modification times.
    const auto start = fs::file_time_type::clock::now();
    const std::string deep = ns::appendPathComponent(ns::cachesFolder(), "UnsendList");
    ASSERT_TRUE(ns::createFolder(deep));
    // The process id keeps two runs at once from sharing this folder, which lies outside the home.
    const std::string outside = ns::appendPathComponent(::testing::TempDir(), "outside-" + std::to_string(::getpid()));
    ASSERT_TRUE(ns::createFolder(outside));
    // Named like a leftover, so only its place protects it.
    const std::string outsideFile = ns::appendPathComponent(outside, ".kept.AbC123");
    ASSERT_TRUE(ns::writeFileAtomically(outsideFile, std::string_view("not the home's")));
    ASSERT_EQ(::symlink(outside.c_str(), ns::appendPathComponent(ns::documentsFolder(), "linked").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFile.c_str(), ns::appendPathComponent(ns::documentsFolder(), ".link.XyZ789").c_str()), 0);
    const std::string picture = "picture-" + std::string(32, 'a') + ".png";
    // An unfinished write is named with a leading dot, the file's name, another dot and six
    // letters or digits: "AbC12" is one short and "list.plist.AbC123" lacks the first dot, so both
    // stay. A picture needs 32 characters of the right kind: 31 are too few and 'g' does not
    // qualify. The same picture name stays when it is in the documents folder.
    const struct {
        std::string path;
        bool old;
        bool removed;
    } files[] = {
        {ns::appendPathComponent(ns::preferencesFolder(), ".defaults.plist.AbC123"), true, true},
        {ns::appendPathComponent(deep, ".list.plist.0aZ9bY"), true, true},
        {ns::appendPathComponent(ns::homeFolder(), ".top.q1w2e3"), true, true},
        {ns::appendPathComponent(deep, ".being-written.plist.AbC123"), false, false},
        {ns::appendPathComponent(deep, ".list.plist.AbC12"), true, false},
        {ns::appendPathComponent(deep, "list.plist.AbC123"), true, false},
        {ns::appendPathComponent(deep, ".plist"), true, false},
        {ns::appendPathComponent(ns::temporaryFolder(), picture), true, true},
        {ns::appendPathComponent(ns::temporaryFolder(), "picture-" + std::string(32, 'b') + ".png"), false, false},
        {ns::appendPathComponent(ns::temporaryFolder(), "picture-" + std::string(31, 'a') + ".png"), true, false},
        {ns::appendPathComponent(ns::temporaryFolder(), "picture-" + std::string(32, 'g') + ".png"), true, false},
        {ns::appendPathComponent(ns::temporaryFolder(), "photo-" + std::string(32, 'a') + ".png"), true, false},
        {ns::appendPathComponent(ns::documentsFolder(), picture), true, false},
    };
    for (const auto& file : files) {
        ASSERT_TRUE(ns::writeFileAtomically(file.path, std::string_view("x"))) << file.path;
        // Set after the write, which gives the file the present time.
        if (file.old) fs::last_write_time(file.path, start - std::chrono::hours(1));
    }
    // Aged as well, so that a late date is not what saves it.
    fs::last_write_time(outsideFile, start - std::chrono::hours(1));

    ns::removeUnfinishedWrites(ns::homeFolder(), start);
    ns::removeTemporaryFiles("picture-", ".png", start);
    for (const auto& file : files) EXPECT_EQ(ns::fileExists(file.path), !file.removed) << file.path;
    EXPECT_TRUE(ns::fileExists(outsideFile)) << "links are not followed out of the home";
    // Judged by its target, the link would have a matching name and an old date. is_symlink looks
    // at the link itself.
    EXPECT_TRUE(fs::is_symlink(ns::appendPathComponent(ns::documentsFolder(), ".link.XyZ789")));
    fs::remove_all(outside);
}

}  // namespace
