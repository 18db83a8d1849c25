/*
 * Exercises the credential store on real files in the Library folder: round trips, removal by
 * prefix, damaged files and concurrent writers. Besides the store's own answers, the tests look at
 * the raw bytes, sizes and permission bits on disk. The damage test expects that no store has been
 * moved aside in that folder before, since it counts the file name suffixes from the first one.
 */
#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

namespace {

// The mask drops the file type and keeps the permission bits. If stat fails, the zeroed struct
// gives 0, which can't pass for 0600.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Starts with the prefix that the removal test below deletes by.
const std::string kService = "SINAANALYSISACCESSTOKEN_6000000001";

TEST(CredentialStore, RoundTripKeptApartAndPrivate) {
    auto& store = ns::CredentialStore::shared();
    const std::string secret = "{\"access_token\":\"2.00abcdefSECRET\"}";
    ASSERT_TRUE(store.set(kService, "pilot", secret));
    // The explicit length, 6 + 1 + 6 = 13, is needed because a plain literal would end at the NUL.
    // It shows that secrets may be binary.
    ASSERT_TRUE(store.set(kService, "copilot", std::string("binary\0secret", 13)));
    ASSERT_TRUE(store.set("HFAccount_2.0", "pilot", "pa55word"));
    EXPECT_EQ(store.get(kService, "pilot"), secret);
    EXPECT_EQ(store.get(kService, "copilot"), std::string("binary\0secret", 13));
    EXPECT_EQ(store.get("HFAccount_2.0", "pilot"), "pa55word");
    EXPECT_EQ(store.get("HFAccount_2.0", "copilot"), std::nullopt);

    ASSERT_TRUE(store.set(kService, "pilot", "replaced"));
    ASSERT_TRUE(store.remove("HFAccount_2.0", "pilot"));
    // The second removal finds nothing and still reports success.
    EXPECT_TRUE(store.remove("HFAccount_2.0", "pilot"));
    // A fresh instance reads the same file: nothing lives only in memory.
    ns::CredentialStore again(ns::libraryFolder());
    EXPECT_EQ(again.get(kService, "pilot"), "replaced");
    EXPECT_EQ(again.get("HFAccount_2.0", "pilot"), std::nullopt);

    EXPECT_EQ(ns::deleteLastPathComponent(store.storePath()), ns::libraryFolder());
    EXPECT_EQ(modeOf(store.storePath()), 0600u);
    EXPECT_EQ(modeOf(store.keyPath()), 0600u);
    EXPECT_EQ(ns::fileSize(store.keyPath()), 32u);
    const std::string bytes = *ns::readFile(store.storePath());
    // Service and account names are searched for as well as secrets, since the file is enciphered
    // as a whole.
    for (const char* clear : {"replaced", "2.00abcdef", "binary", "SINAANALYSIS", "copilot"})
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
    EXPECT_TRUE(ns::folderContents(ns::preferencesFolder()).empty());
    EXPECT_TRUE(ns::folderContents(ns::cachesFolder()).empty());
}

TEST(CredentialStore, RemovingByServicePrefixKeepsEveryOtherService) {
    auto& store = ns::CredentialStore::shared();
    ASSERT_TRUE(store.set(kService, "a", "1"));
    ASSERT_TRUE(store.set("SINAANALYSISACCESSTOKEN_7", "b", "2"));
    ASSERT_TRUE(store.set("HFAccount_2.0", "pilot", "3"));
    ASSERT_TRUE(store.removeServicesWithPrefix("SINAANALYSISACCESSTOKEN_"));
    EXPECT_EQ(store.get(kService, "a"), std::nullopt);
    EXPECT_EQ(store.get("SINAANALYSISACCESSTOKEN_7", "b"), std::nullopt);
    EXPECT_EQ(store.get("HFAccount_2.0", "pilot"), "3");
    // Nothing matches any more, which is still a success.
    EXPECT_TRUE(store.removeServicesWithPrefix("SINAANALYSISACCESSTOKEN_"));
}

TEST(CredentialStore, DamagedFileOrKeyGivesNoItemAndIsMovedAside) {
    ns::CredentialStore store(ns::libraryFolder());
    ASSERT_TRUE(store.set(kService, "pilot", "token-1"));
    std::string bytes = *ns::readFile(store.storePath());

    int attempt = 0;
    // The first byte lies in the nonce, the middle one in the ciphertext and the last one in the
    // tag, so each part of the sealed file is shown to be protected.
    for (const std::size_t at : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] ^= 0x20;
        ASSERT_TRUE(ns::writeFileAtomically(store.storePath(), changed));
        // Reading is what moves the damaged file aside, so the next round can write a new one in
        // its place.
        EXPECT_EQ(store.get(kService, "pilot"), std::nullopt) << "byte " << at;
        // The names run ".unreadable", ".unreadable-2", ".unreadable-3".
        const std::string aside = store.storePath() + ".unreadable" + (++attempt == 1 ? "" : "-" + std::to_string(attempt));
        EXPECT_EQ(ns::readFile(aside), changed) << aside;
    }
    // Ten bytes are fewer than the 12-byte nonce and 16-byte tag together, so this is refused
    // before any deciphering.
    ASSERT_TRUE(ns::writeFileAtomically(store.storePath(), bytes.substr(0, 10)));
    EXPECT_EQ(store.get(kService, "pilot"), std::nullopt);

    // A lost key: the old file can never open again and the store starts afresh with a new key.
    ASSERT_TRUE(ns::writeFileAtomically(store.storePath(), bytes));
    const std::string oldKey = *ns::readFile(store.keyPath());
    ASSERT_TRUE(ns::removeItem(store.keyPath()));
    // This read moves the store aside but makes no key; the set that follows creates the new one.
    EXPECT_EQ(store.get(kService, "pilot"), std::nullopt);
    ASSERT_TRUE(store.set(kService, "pilot", "token-2"));
    EXPECT_EQ(store.get(kService, "pilot"), "token-2");
    EXPECT_NE(*ns::readFile(store.keyPath()), oldKey);
}

TEST(CredentialStore, ConcurrentWritersKeepEveryItem) {
    auto& store = ns::CredentialStore::shared();
    std::atomic<int> done{0};
    for (int w = 0; w < 4; ++w)
        ns::startWorker([&, w] {
            // Each set reads, changes and rewrites the whole file. Unless the lock covers all
            // three steps, one writer would overwrite another's item and some of the 4 × 10 would
            // be missing.
            for (int i = 0; i < 10; ++i) store.set("svc", std::to_string(w) + "-" + std::to_string(i), "s");
            ++done;
        });
    // The workers use `done` and the store by reference, so the test waits for all four before it
    // reads.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done == 4; }, 60));
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(store.get("svc", std::to_string(w) + "-" + std::to_string(i)), "s");
}

}  // namespace
