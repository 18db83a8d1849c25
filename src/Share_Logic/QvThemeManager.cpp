/*
 * Keeps the theme in use and turns a picture's file name into a path in that theme's folder. On
 * first use the shared manager loads the folder names from a property list and derives the theme
 * from user defaults. Lookups then work from those in-memory values, which the setters can replace
 * without touching the stored choice.
 */
#include "Share_Logic/QvThemeManager.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/TestingReset.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"

#include <vector>

namespace {

constexpr const char* kThemeKey = "theme_used";

ns::Value loadThemeConfiguration() {
    const std::string path = ns::appendPathComponent(ns::resourcesFolder(), "NightThemeConfig.plist");
    const auto bytes = ns::readFile(path);
    auto config = bytes ? ns::parsePropertyList(*bytes) : std::nullopt;
    // An empty dictionary stands in for a bad configuration, so lookups find no theme folder and
    // end at the resource folder.
    if (!config || !config->isDictionary()) {
        ns::log::warn("theme configuration missing or unreadable: {}", path);
        return ns::Value::dictionary();
    }
    return *config;
}

}  // namespace

QvThemeManager& QvThemeManager::sharedThemeManager() {
    static ns::SharedInstance<QvThemeManager> instance(
        [] { return std::unique_ptr<QvThemeManager>(new QvThemeManager); });
    return instance.get();
}

QvThemeManager::QvThemeManager() : themeDictionary_(loadThemeConfiguration()) {
    // Any stored name but "normal" becomes "night" here, while the store keeps its own spelling.
    // Index and name are set together only here; their setters are independent.
    const bool night = isNightTheme(storedTheme());
    currentThemeIndex_ = night ? 1 : 0;
    currentTheme_.set(night ? "night" : "normal");
}

std::string QvThemeManager::storedTheme() {
    auto& defaults = ns::UserDefaults::standard();
    if (const auto theme = defaults.objectForKey(kThemeKey).asString()) return *theme;
    defaults.setObject(kThemeKey, ns::Value("normal"));
    return "normal";
}

gfx::Image::Ptr QvThemeManager::themeImage(std::string_view fileName) const {
    return gfx::imageWithContentsOfFile(pathForThemeFile(fileName));
}

std::string QvThemeManager::pathForThemeFile(std::string_view fileName) const {
    const std::string resources = ns::resourcesFolder();
    const ns::Value config = themeDictionary();
    const std::string theme = currentTheme();
    std::vector<std::string> themes{theme};
    // Skipped for the normal theme, which would otherwise be searched twice.
    if (theme != "normal") themes.emplace_back("normal");
    for (const std::string& name : themes) {
        const auto folder = config[name].asString();
        // An empty folder name would make the path point at the resource folder before the normal
        // theme had been tried.
        if (!folder || folder->empty()) continue;
        const std::string path = ns::appendPathComponent(ns::appendPathComponent(resources, *folder), fileName);
        if (ns::fileExists(path)) return path;
        ns::log::warn("theme picture missing: {}", path);
    }
    // The last resort is returned without checking that the file exists.
    return ns::appendPathComponent(resources, fileName);
}
