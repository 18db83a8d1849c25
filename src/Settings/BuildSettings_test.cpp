/*
 * Checks how an override file is laid over compiled settings and which entries are masked. Each
 * test builds its own BuildSettings from literal JSON, so neither the compiled settings nor
 * HFPILOT_SETTINGS plays a part.
 */
#include "Settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

// HFPILOT_HOME must be set by the test run, since a std::string cannot be built from a null getenv
// result. The temporary stream closes at the end of its statement, so the text is in the file
// before the path is returned.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = std::string(std::getenv("HFPILOT_HOME")) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(BuildSettings, OverrideFileReplacesEntryByEntry) {
    // The port is a JSON number here: it is stored as the text "5000" and turned back into a
    // number by integer().
    const auto path = writeFile("s.json", R"({"host":"http://127.0.0.1:5000","port":5000})");
    BuildSettings s(R"({"host":"http://x","cipher_key":"abc","other":"kept"})", path);
    EXPECT_EQ(s.string("host"), "http://127.0.0.1:5000");
    EXPECT_EQ(s.integer("port"), 5000);
    EXPECT_EQ(s.string("other"), "kept");
    EXPECT_EQ(s.string("absent"), "");
    EXPECT_FALSE(s.has("absent"));
}

TEST(BuildSettings, GarbageOverrideKeepsCompiledValues) {
    const auto path = writeFile("bad.json", "{not json");
    BuildSettings s(R"({"host":"http://x"})", path);
    EXPECT_EQ(s.string("host"), "http://x");
    // A file that does not exist takes the same way as one that does not parse.
    BuildSettings missing(R"({"host":"http://x"})", "/nonexistent/file.json");
    EXPECT_EQ(missing.string("host"), "http://x");
}

TEST(BuildSettings, MasksSecretsAndNothingElse) {
    BuildSettings s(R"({"sina_app_secret":"s3cr3t","sina_app_secret_2":"s","cipher_key":"k","admin_password":"p",
                            "access_token":"t","tencent_token_host":"http://t","sina_app_key":"public",
                            "statistics_app_key_2":"public","host":"h","empty_secret":""})",
                        "");
    const std::map<std::string, std::string> expected{
        {"sina_app_secret", "********"}, {"sina_app_secret_2", "********"}, {"cipher_key", "********"},
        {"admin_password", "********"},  {"access_token", "********"},      {"tencent_token_host", "http://t"},
        {"sina_app_key", "public"},      {"statistics_app_key_2", "public"}, {"host", "h"},
        {"empty_secret", ""}};
    const auto entries = s.maskedEntries();
    // As a map the entries compare by key, whatever order the expected list is written in.
    const std::map<std::string, std::string> masked(entries.begin(), entries.end());
    EXPECT_EQ(masked, expected);
}

}  // namespace
