/*
 * Checks the loaders against the real resource files: groups that load once keep the same objects,
 * themed groups follow the theme, and caps reach the pictures. The groups live in one shared
 * instance, so the first case relies on the menu group not having been loaded before it.
 */
#include "Share_Logic/OVerallimage.h"

#include "Share_Logic/QvThemeManager.h"
#include "foundation/Paths.h"
#include "graphics/NamedImages.h"

#include <gtest/gtest.h>

namespace {

// Reads a theme's file directly, past the theme manager and the catalogue, to give an independent
// expected picture.
gfx::Image::Ptr themeFile(const char* folder, const char* file) {
    return gfx::imageWithContentsOfFile(
        ns::appendPathComponent(ns::appendPathComponent(ns::resourcesFolder(), folder), file));
}

TEST(OVerallimage, GroupsThatLoadOnceKeepTheirPictures) {
    auto& images = OVerallimage::sharedOVerallimage();
    EXPECT_FALSE(images.mnu_skipImage());
    EXPECT_FALSE(images.mnu_myweibo());
    images.getMenuImage();
    const auto skip = images.mnu_skipImage();
    const auto myweibo = images.mnu_myweibo();
    ASSERT_TRUE(skip && myweibo);
    EXPECT_TRUE(images.mnu_beijingImage());  // the one JPEG of the catalogue
    images.getMenuImage();
    // Compares pointers, not pixels: the second call must leave the very same objects in place.
    EXPECT_EQ(images.mnu_skipImage(), skip);
    EXPECT_EQ(images.mnu_myweibo(), myweibo);

    // Every group fills every one of its pictures from the resources.
    images.getAccountImage();
    images.getTopicImage();
    images.getMyWeibo();
    EXPECT_TRUE(images.log_image());
    EXPECT_TRUE(images.changAccount_tencentLogImage() == nullptr);  // its group was not loaded
    EXPECT_TRUE(images.tp_editsureImage());
    EXPECT_TRUE(images.mwb_home_commentButton());
}

TEST(OVerallimage, ThemedGroupsReloadOnEveryCallAndFollowTheTheme) {
    auto& images = OVerallimage::sharedOVerallimage();
    auto& theme = QvThemeManager::sharedThemeManager();
    images.getSourcesImage();
    images.getMenuImage();
    // The old pointer keeps the normal picture alive for the comparison after the slot has been
    // filled again.
    const auto normalButton = images.sd_Mainbtn();
    const auto menuPicture = images.mnu_skipImage();
    ASSERT_TRUE(normalButton);
    EXPECT_EQ(normalButton->pixels(), themeFile("ThemeNormal", "sd_Mainbtn.png")->pixels());

    theme.setCurrentTheme("night");
    theme.setCurrentThemeIndex(1);
    images.getSourcesImage();
    images.getMenuImage();
    ASSERT_TRUE(images.sd_Mainbtn());
    EXPECT_EQ(images.sd_Mainbtn()->pixels(), themeFile("ThemeNight", "sd_Mainbtn.png")->pixels());
    EXPECT_NE(images.sd_Mainbtn()->pixels(), normalButton->pixels());
    // The menu group was asked to load again too, but it loads once, so its object outlasts the
    // theme change.
    EXPECT_EQ(images.mnu_skipImage(), menuPicture);
}

TEST(OVerallimage, ReplyBubbleAndCellBackgroundAreStretchable) {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    images.getSourcesImage();
    const auto bubble = images.capReply_BgImage();
    const auto cell = images.sd_Cell_backgorund();
    ASSERT_TRUE(bubble && cell);
    ASSERT_TRUE(bubble->capInsets() && cell->capInsets());
    EXPECT_EQ(bubble->capInsets()->left, 30);
    EXPECT_EQ(bubble->capInsets()->top, 20);
    // One column between the caps is left to stretch, so the right cap is the width less 30 and
    // less 1.
    EXPECT_EQ(bubble->capInsets()->right, bubble->size().width - 31);
    EXPECT_EQ(cell->capInsets()->left, 10);
    EXPECT_EQ(cell->capInsets()->top, 20);
    EXPECT_FALSE(images.broad_LogImage()->capInsets());
}

}  // namespace
