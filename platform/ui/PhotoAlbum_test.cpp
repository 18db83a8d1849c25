/*
 * Saves small one-colour pictures and checks the file names, the listing order and the completion
 * calls. Both tests count on an album folder that holds no pictures at the start, and both must
 * run the main run loop before a result arrives.
 */
#include "ui/PhotoAlbum.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using ui::PhotoAlbum;

gfx::Image::Ptr solid(int w, int h, std::uint32_t argb) {
    return gfx::Image::fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

TEST(PhotoAlbum, SavedPicturesComeBackInTheOrderSaved) {
    // Something else already in the folder: listed after the album's own, non-pictures left out.
    ns::writeFileAtomically(ns::appendPathComponent(PhotoAlbum::folder(), "notes.txt"), "x");
    // The upper-case suffix checks that case is ignored, and the name would come before "IMG_" in
    // plain alphabetical order, yet is expected last.
    ASSERT_TRUE(solid(2, 2, 0xff00ff00)->writeFile(ns::appendPathComponent(PhotoAlbum::folder(), "A.PNG")));

    std::vector<std::string> results;
    PhotoAlbum::saveImage(solid(40, 30, 0xffff0000), [&](const std::string& e) {
        EXPECT_TRUE(ns::isMainThread());
        results.push_back(e);
    });
    PhotoAlbum::saveImage(solid(10, 20, 0xff0000ff), [&](const std::string& e) { results.push_back(e); });
    EXPECT_TRUE(results.empty()) << "the completion comes later, from the run loop";
    // The completions write to locals by reference, so they must run before the test returns.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::string>{"", ""}));

    const auto paths = PhotoAlbum::picturePaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(ns::lastPathComponent(paths[0]), "IMG_0001.jpg");
    EXPECT_EQ(ns::lastPathComponent(paths[1]), "IMG_0002.jpg");
    EXPECT_EQ(ns::lastPathComponent(paths[2]), "A.PNG");
    const auto first = gfx::Image::fromFile(paths[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (gfx::Size{40, 30}));
    // JPEG is lossy, so the red at the centre is compared with a margin.
    EXPECT_GT(first->pixelAt(20, 15).r, 0.9);
}

TEST(PhotoAlbum, NothingToSaveIsReportedAsAFailure) {
    std::string error;
    PhotoAlbum::saveImage(nullptr, [&](const std::string& e) { error = e; });
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(PhotoAlbum::picturePaths().empty());
}

}  // namespace
