/*
 * Merges the compiled settings with an optional override file into one sorted list of text pairs
 * and answers lookups from it. Both JSON texts pass through mergeInto into the same map, the
 * override second so that its entries win, and the map's key order becomes the order of entries_.
 * The binary search in string() depends on that order, and integer() parses whatever string()
 * returns.
 */
#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/TestingReset.h"
#include "foundation/Text.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

extern const char* const kCompiledSettings;

namespace {

// Texts as they stand; any other value as its JSON text, so a port written as a number still reads.
void mergeInto(std::map<std::string, std::string>& into, const std::optional<ns::Value>& object) {
    if (!object) return;
    for (const auto& [key, value] : object->members())
        into[key] = value.isString() ? value.stringValue() : value.isNull() ? "" : ns::toJson(value);
}

}  // namespace

BuildSettings::BuildSettings(const std::string& compiledJson, const std::string& overridePath) {
    std::map<std::string, std::string> merged;
    mergeInto(merged, ns::parseJson(compiledJson));
    if (!overridePath.empty()) {
        const auto text = ns::readFile(overridePath);
        // A missing file gives no text and so no value; after the warning mergeInto returns at
        // once and the compiled entries stand alone.
        const auto parsed = text ? ns::parseJson(*text) : std::nullopt;
        if (!parsed || !parsed->isDictionary())
            std::cerr << "hfpilot: settings file " << overridePath << " is unreadable; using the compiled settings\n";
        mergeInto(merged, parsed);
    }
    entries_.assign(merged.begin(), merged.end());
}

const BuildSettings& BuildSettings::shared() {
    static ns::SharedInstance<BuildSettings> settings([] { return std::make_unique<BuildSettings>(load()); });
    return settings.get();
}

BuildSettings BuildSettings::load() {
    const char* overridePath = std::getenv("HFPILOT_SETTINGS");
    // getenv gives null for an unset variable, which a std::string must not be built from; the
    // empty path makes the constructor skip the override without a warning.
    return BuildSettings(kCompiledSettings, overridePath ? overridePath : "");
}

std::string BuildSettings::string(const std::string& key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    // lower_bound stops at the first key not below the wanted one, which may be a different key or
    // the end, so both are ruled out.
    return it != entries_.end() && it->first == key ? it->second : std::string();
}

std::int64_t BuildSettings::integer(const std::string& key) const {
    const std::string text = string(key);
    char* end = nullptr;
    // Reads the leading number and ignores the rest, so "80x" gives 80; a number too large for the
    // type is clamped to its limit. `end` stays at the start when no digits were found.
    const long long v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : v;
}

bool BuildSettings::has(const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
}

bool BuildSettings::isSecretKey(const std::string& key) {
    // Decided by the name's last word, a trailing number left aside: "tencent_token_host" names a host and an
    // application key ("app_key") is sent in the clear with every request, while "cipher_key" is a secret.
    std::vector<std::string> words = ns::splitText(key, "_");
    auto isNumber = [](const std::string& word) {
        return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    };
    while (words.size() > 1 && isNumber(words.back())) words.pop_back();
    if (words.empty()) return false;
    const std::string& last = words.back();
    if (last == "secret" || last == "password" || last == "token" || last == "verifier") return true;
    // "statistics_app_key_2" loses its "2", ends in "key" after "app" and is public; a bare "key"
    // has no word before it and counts as secret.
    return last == "key" && (words.size() < 2 || words[words.size() - 2] != "app");
}

std::vector<std::pair<std::string, std::string>> BuildSettings::maskedEntries() const {
    auto out = entries_;
    // An empty secret stays empty, so the output still shows that it has no value.
    for (auto& [key, value] : out)
        if (isSecretKey(key) && !value.empty()) value = "********";
    return out;
}
