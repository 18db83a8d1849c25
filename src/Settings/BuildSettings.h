#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The settings of the build: compiled in from settings/build_settings.json, each entry
// replaced by the JSON file that HFPILOT_SETTINGS names, when there is one.
class BuildSettings {
public:
    // Read at the first use (in tests: the first use in each test).
    static const BuildSettings& shared();
    // Read now: the compiled settings and the file HFPILOT_SETTINGS names at this moment.
    static BuildSettings load();

    // Builds from a compiled JSON text and an optional override file (for tests).
    BuildSettings(const std::string& compiledJson, const std::string& overridePath);

    std::string string(const std::string& key) const;  // "" when absent
    std::int64_t integer(const std::string& key) const;  // 0 when absent or not a number
    bool has(const std::string& key) const;

    // Every entry as text, secrets masked, in key order: what `hfpilot --settings` prints.
    std::vector<std::pair<std::string, std::string>> maskedEntries() const;
    static bool isSecretKey(const std::string& key);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};
