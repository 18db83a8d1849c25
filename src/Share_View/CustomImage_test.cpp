/*
 * Renders bars with different tags off screen and compares them with the same pictures drawn
 * directly into a context, so the expected result follows whatever theme is loaded.
 */
#include "Share_View/CustomImage.h"

#include <gtest/gtest.h>

#include <memory>

#include "Share_Logic/OVerallimage.h"
#include "graphics/Context.h"
#include "ui/NavigationBar.h"
#include "ui/Renderer.h"
#include "ui/testing/Driver.h"

namespace {

constexpr double kWidth = 320, kHeight = 44;

gfx::Image::Ptr barWithTag(int tag) {
    auto bar = std::make_shared<ui::NavigationBar>(gfx::Rect{0, 0, kWidth, kHeight});
    bar->setTag(tag);
    return ui::renderToImage(*bar, 1);
}

// The pictures as the rule draws them, alone on a transparent bar.
gfx::Image::Ptr drawn(bool withLogo) {
    auto& images = OVerallimage::sharedOVerallimage();
    // Called before the pictures are read, in the same order as the drawer itself.
    images.getNavImage();
    gfx::Context context({kWidth, kHeight});
    context.drawImage(*images.nav_backImage(), {0, 0, kWidth, kHeight});
    if (withLogo) context.drawImage(*images.nav_logImage(), {0, 0, 320, 44});
    return context.image();
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    // Compares a grid of 6 rows by 29 columns, 174 points, instead of every pixel.
    for (int y = 2; y < kHeight; y += 7)
        for (int x = 3; x < kWidth; x += 11)
            if (!(a.pixelAt(x, y) == b.pixelAt(x, y))) return false;
    return true;
}

TEST(CustomImage, ABarDrawsTheThemeBackgroundTheMenuBarAddsTheLogoAndTagMinusOneDrawsNothing) {
    ui::testing::startApplication();
    CustomImage::install();

    EXPECT_TRUE(samePixels(*barWithTag(0), *drawn(false)));
    // Tag 7 stands for any tag without a rule of its own.
    EXPECT_TRUE(samePixels(*barWithTag(7), *drawn(false)));
    const auto menu = barWithTag(CustomImage::kMenuBarTag);
    EXPECT_TRUE(samePixels(*menu, *drawn(true)));
    // Shows that the logo changes at least one sampled point; otherwise the match above would
    // prove nothing about it.
    EXPECT_FALSE(samePixels(*menu, *drawn(false))) << "the logo shows";

    const auto plain = barWithTag(CustomImage::kPlainBarTag);
    for (int y = 2; y < kHeight; y += 7)
        for (int x = 3; x < kWidth; x += 11) ASSERT_EQ(plain->pixelAt(x, y).a, 0) << x << "," << y;
}

}  // namespace
