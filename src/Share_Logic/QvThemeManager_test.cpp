/*
 * Checks how the stored theme name decides the manager's starting state and how picture paths fall
 * back. The manager reads the store when it is created, so a test has to prepare the store before
 * first asking for it. The first two tests also rely on the bundled configuration and pictures.
 */
#include "Share_Logic/QvThemeManager.h"

#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

// Each test gets a fresh shared theme manager, made from the store the test prepares.
namespace {

TEST(QvThemeManager, FirstLaunchStoresAndUsesTheNormalTheme) {
    auto& defaults = ns::UserDefaults::standard();
    // Guards the premise: with a name already stored, the default would not be written.
    ASSERT_TRUE(defaults.objectForKey("theme_used").isAbsent());
    auto& manager = QvThemeManager::sharedThemeManager();
    EXPECT_EQ(manager.currentTheme(), "normal");
    EXPECT_EQ(manager.currentThemeIndex(), 0);
    EXPECT_EQ(defaults.stringForKey("theme_used"), "normal");
    EXPECT_EQ(manager.themeDictionary()["night"], ns::Value("ThemeNight"));
    EXPECT_EQ(manager.pathForThemeFile("pop.png"),
              ns::appendPathComponent(ns::resourcesFolder(), "ThemeNormal/pop.png"));
}

TEST(QvThemeManager, AnyOtherStoredNameMeansNight) {
    // "dark" is not a theme of its own; it shows that the name is not matched against "night".
    ns::UserDefaults::standard().setObject("theme_used", ns::Value("dark"));
    auto& manager = QvThemeManager::sharedThemeManager();
    EXPECT_EQ(manager.currentTheme(), "night");
    EXPECT_EQ(manager.currentThemeIndex(), 1);
    EXPECT_EQ(manager.pathForThemeFile("pop.png"),
              ns::appendPathComponent(ns::resourcesFolder(), "ThemeNight/pop.png"));
}

TEST(QvThemeManager, MissingThemeFolderOrFileFallsBackToTheNormalTheme) {
    auto& manager = QvThemeManager::sharedThemeManager();
    const std::string resources = ns::resourcesFolder();
    manager.setCurrentTheme("night");
    // The night entry exists but its file does not, so the lookup moves on to the normal folder.
    manager.setThemeDictionary(ns::Value::dictionary({{"normal", "ThemeNormal"}, {"night", "NoSuchFolder"}}));
    EXPECT_EQ(manager.pathForThemeFile("pop.png"), ns::appendPathComponent(resources, "ThemeNormal/pop.png"));

    // With no folder for either theme, only the resource folder is left, and that path is returned
    // whether or not the file is there.
    manager.setThemeDictionary(ns::Value::dictionary());
    EXPECT_EQ(manager.pathForThemeFile("pop.png"), ns::appendPathComponent(resources, "pop.png"));
}

}  // namespace
