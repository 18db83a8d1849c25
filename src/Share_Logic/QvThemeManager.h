#pragma once

#include "foundation/Guarded.h"
#include "foundation/Value.h"
#include "graphics/Image.h"

#include <atomic>
#include <string>
#include <string_view>

// Which theme is in use ("normal" or "night", kept under the user-defaults key "theme_used") and in which
// resource folder each theme keeps its pictures (the property list "NightThemeConfig").
class QvThemeManager {
public:
    static QvThemeManager& sharedThemeManager();

    // The stored theme name; when none is stored, "normal" is stored and returned.
    static std::string storedTheme();
    // Whether a stored theme name means the night theme: anything but "normal" does.
    static bool isNightTheme(std::string_view themeName) { return themeName != "normal"; }

    ns::Value themeDictionary() const { return themeDictionary_.get(); }
    void setThemeDictionary(ns::Value dictionary) { themeDictionary_.set(std::move(dictionary)); }
    long currentThemeIndex() const { return currentThemeIndex_; }
    void setCurrentThemeIndex(long index) { currentThemeIndex_ = index; }
    std::string currentTheme() const { return currentTheme_.get(); }
    void setCurrentTheme(std::string theme) { currentTheme_.set(std::move(theme)); }

    // The path of a theme picture: from the current theme's folder, else the normal theme's, else the
    // resource folder itself, so a missing theme folder or file never leaves a screen without its picture.
    std::string pathForThemeFile(std::string_view fileName) const;
    // The picture of that path, read anew (so it follows a theme change).
    gfx::Image::Ptr themeImage(std::string_view fileName) const;

private:
    QvThemeManager();

    ns::Guarded<ns::Value> themeDictionary_;
    std::atomic<long> currentThemeIndex_{0};
    ns::Guarded<std::string> currentTheme_;
};
