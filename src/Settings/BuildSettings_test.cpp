#include "Settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = std::string(std::getenv("HFPILOT_HOME")) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(BuildSettings, OverrideFileReplacesEntryByEntry) {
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
    BuildSettings missing(R"({"host":"http://x"})", "/nonexistent/file.json");
    EXPECT_EQ(missing.string("host"), "http://x");
}

TEST(BuildSettings, MasksSecrets) {
    BuildSettings s(R"({"sina_app_secret":"s3cr3t","cipher_key":"k","host":"h"})", "");
    for (const auto& [key, value] : s.maskedEntries()) {
        if (key == "host") EXPECT_EQ(value, "h");
        else EXPECT_EQ(value, "********") << key;
    }
}

}  // namespace
