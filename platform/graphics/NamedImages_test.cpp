/*
 * Runs the lookups by name and by path against real PNG files, written to a folder that is made
 * the resources folder for the test. The pictures are blank and differ in pixel size, so the size
 * that comes back tells which file was read.
 */
#include "graphics/NamedImages.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/testing/ConfigurationChange.h"

#include <gtest/gtest.h>

namespace {

TEST(NamedImages, ReadsOnceAndKeepsThePicture) {
    const std::string folder = ns::appendPathComponent(ns::homeFolder(), "bundle");
    ns::createFolder(folder);
    const ns::test::ConfigurationChange bundle([&](ns::Configuration& c) { c.resourcesFolder = folder; });
    auto png = gfx::Image::blank(3, 2)->pngData();
    ASSERT_TRUE(ns::writeFileAtomically(folder + "/tile.png", std::span<const std::uint8_t>(png)));

    auto first = gfx::imageNamed("tile.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 3);
    // With the file gone, only the kept picture can answer the second lookup.
    ns::removeItem(folder + "/tile.png");
    EXPECT_EQ(gfx::imageNamed("tile.png"), first) << "kept for the whole run";
    EXPECT_EQ(gfx::imageNamed("missing.png"), nullptr);
    EXPECT_EQ(gfx::imageNamed("../tile.png"), nullptr);
}

TEST(NamedImages, PrefersTheDoubleDensityPicture) {
    const std::string folder = ns::appendPathComponent(ns::homeFolder(), "bundle");
    ns::createFolder(folder);
    const ns::test::ConfigurationChange bundle([&](ns::Configuration& c) { c.resourcesFolder = folder; });
    auto write = [&](const std::string& name, int w, int h) {
        const auto png = gfx::Image::blank(w, h)->pngData();
        ASSERT_TRUE(ns::writeFileAtomically(folder + "/" + name, std::span<const std::uint8_t>(png)));
    };
    write("icon.png", 3, 2);
    write("icon@2x.png", 6, 4);
    write("plain.png", 5, 5);

    // Both lookups are given the plain name and must come back with the "@2x" file: 6 by 4 pixels
    // at scale 2 measure 3 by 2 points, as the plain file would.
    for (const auto& image : {gfx::imageNamed("icon.png"), gfx::imageWithContentsOfFile(folder + "/icon.png")}) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 6);
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->size(), (gfx::Size{3, 2}));
    }
    const auto plain = gfx::imageWithContentsOfFile(folder + "/plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_EQ(plain->size(), (gfx::Size{5, 5}));
    EXPECT_EQ(gfx::imageWithContentsOfFile(folder + "/none.png"), nullptr);
}

}  // namespace
