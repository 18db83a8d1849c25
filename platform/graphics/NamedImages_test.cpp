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
    ns::removeItem(folder + "/tile.png");
    EXPECT_EQ(gfx::imageNamed("tile.png"), first) << "kept for the whole run";
    EXPECT_EQ(gfx::imageNamed("missing.png"), nullptr);
    EXPECT_EQ(gfx::imageNamed("../tile.png"), nullptr);
}

}  // namespace
