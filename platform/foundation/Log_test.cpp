/*
 * Checks which keys count as sensitive, how addresses, forms and nested values are redacted, which
 * levels each configured name lets through, and that a full standard error costs a line rather
 * than a wait. The redaction tests only compare returned values, while the other two act on the
 * one logger the process shares: one on its level, one on the standard error it writes to.
 */
#include "foundation/Log.h"

#include "foundation/RunLoop.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/PointedStandardError.h"
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(Log, SensitiveKeysAreRedacted) {
    struct Case { const char* key; bool sensitive; };
    // Some words match anywhere in the lowercased key, others only as the whole key:
    // "oauth_token_secret" contains "token", while "longtext" merely starts with "long" and stays
    // readable.
    const Case cases[] = {
        {"password", true}, {"PassWord", true}, {"oauth_token", true}, {"access_token", true},
        {"oauth_token_secret", true}, {"oauth_verifier", true}, {"oauth_signature", true}, {"pwd", true},
        {"lat", true}, {"long", true}, {"latitude", true}, {"Cookie", true}, {"Authorization", true},
        {"status", false}, {"user_id", false}, {"longtext", false}, {"count", false}, {"source", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::log::isSensitiveKey(c.key), c.sensitive) << c.key;
        EXPECT_EQ(ns::log::redactValue(c.key, "v"), c.sensitive ? "***" : "v") << c.key;
    }
}

TEST(Log, UrlFormAndValueRedaction) {
    EXPECT_EQ(ns::log::redactUrl("https://api.example/2/statuses/update.json?access_token=abc&status=hi"),
              "https://api.example/2/statuses/update.json?***");
    EXPECT_EQ(ns::log::redactUrl("http://h/p?a=1#frag"), "http://h/p?***#frag");
    EXPECT_EQ(ns::log::redactUrl("http://h/p#frag"), "http://h/p#frag");
    EXPECT_EQ(ns::log::redactForm("username=pilot&password=s3cret&lat=31.2&status=%E4%BD%A0"),
              "username=pilot&password=***&lat=***&status=%E4%BD%A0");
    EXPECT_EQ(ns::log::redactForm(""), "");
    // A pair without "=" is copied as it is, and a sensitive key is masked even when its value is
    // empty, so the stars don't tell whether there was one.
    EXPECT_EQ(ns::log::redactForm("flag&token="), "flag&token=***");

    const ns::Value reply = ns::Value::dictionary(
        {{"user", ns::Value::dictionary({{"name", "pilot"}, {"access_token", "t0k3n"}})},
         {"geo", ns::Value::array({ns::Value::dictionary({{"lat", 31.2}, {"long", 121.5}})})},
         {"text", "hello"}});
    const ns::Value redacted = ns::log::redact(reply);
    EXPECT_EQ(redacted["user"]["name"].stringValue(), "pilot");
    EXPECT_EQ(redacted["user"]["access_token"].stringValue(), "***");
    // The number 31.2 comes back as the string "***", since the key alone decides, whatever the
    // type of its value.
    EXPECT_EQ(redacted["geo"][0]["lat"].stringValue(), "***");
    EXPECT_EQ(redacted["geo"][0]["long"].stringValue(), "***");
    EXPECT_EQ(redacted["text"].stringValue(), "hello");
    // Redaction builds a new tree, so the reply itself must still hold its token for the program
    // to use.
    EXPECT_EQ(reply["user"]["access_token"].stringValue(), "t0k3n");
}

TEST(Log, WarningsByDefaultMoreOrLessWhenConfigured) {
    struct Case { const char* level; bool debug, info, warn, error; };
    const Case cases[] = {{"", false, false, true, true},      {"warn", false, false, true, true},
                          {"debug", true, true, true, true},   {"info", false, true, true, true},
                          {"error", false, false, false, true}, {"off", false, false, false, false},
                          {"loud", false, false, true, true}};
    for (const Case& c : cases) {
        const ns::test::ConfigurationChange level([&](ns::Configuration& changed) { changed.logLevel = c.level; });
        EXPECT_EQ(ns::log::enabled(ns::log::Level::debug), c.debug) << c.level;
        EXPECT_EQ(ns::log::enabled(ns::log::Level::info), c.info) << c.level;
        EXPECT_EQ(ns::log::enabled(ns::log::Level::warn), c.warn) << c.level;
        EXPECT_EQ(ns::log::enabled(ns::log::Level::error), c.error) << c.level;
    }
}

// A line standard error cannot take at once, as when it is a pipe nobody reads, is dropped rather than waited for, and
// the next line that goes says so.
TEST(Log, ALineStandardErrorCannotTakeIsDroppedNotWaitedFor) {
    ns::test::PointedStandardError full;
    std::atomic<bool> logged = false;
    std::thread logging([&] {
        ns::log::warn("a line nobody reads");
        logged = true;
    });
    // The limit keeps a logger that waits from hanging the test; the outcome is kept and checked
    // only after the thread is joined and standard error restored.
    const bool returned = ns::RunLoop::main().runUntil([&] { return logged.load(); }, 30);
    // Emptied whatever happened, so that a logger that waits goes on.
    full.drain();
    logging.join();
    // The count of dropped lines goes out only ahead of a later line, so a second warning is
    // needed once the drain has made room.
    ns::log::warn("a line read");
    const std::string read = full.drain();
    full.restore();
    EXPECT_TRUE(returned);
    EXPECT_NE(read.find("[lines of the log dropped here, as standard error took no more: 1]\n"), std::string::npos) << read;
    EXPECT_NE(read.find("a line read"), std::string::npos) << read;
}

}  // namespace
