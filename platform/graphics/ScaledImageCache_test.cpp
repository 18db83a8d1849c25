#include "graphics/ScaledImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/Context.h"

namespace gfx {
namespace {

// A picture with detail in every pixel, so a wrong scaling or offset shows.
Image::Ptr busyPicture(int w, int h, Orientation orientation = Orientation::Up) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int i = 0; i < w * h; ++i) px[i] = 0xff000000u | ((std::uint32_t(i) * 2654435761u) & 0x00ffffffu);
    return Image::fromPixels(w, h, std::move(px), 1, orientation);
}

Image::Ptr drawn(const Image& image, const Rect& rect) {
    Context context({60, 60}, 2);
    context.drawImage(image, rect);
    return context.image();
}

int largestDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a.pixels()[i] >> shift) & 0xff) - int((b.pixels()[i] >> shift) & 0xff)));
    return worst;
}

// Drawing from the kept copy looks like drawing the picture itself, for every size and orientation it is drawn at,
// including a size that changes after a copy was kept.
TEST(ScaledImageCache, DrawingFromTheCopyLooksLikeDrawingThePicture) {
    struct Case {
        Orientation orientation;
        std::vector<Rect> draws;
    };
    const Case cases[] = {
        {Orientation::Up, {Rect(5, 5, 50, 50), Rect(5, 5, 50, 50), Rect(5, 5, 50, 50)}},
        {Orientation::Right, {Rect(3.5, 2, 40, 30), Rect(3.5, 2, 40, 30), Rect(0, 0, 25, 20), Rect(0, 0, 25, 20)}},
        {Orientation::Up, {Rect(0, 0, 45, 45), Rect(0, 0, 45, 45), Rect(0, 0, 30, 50), Rect(0, 0, 30, 50)}},
    };
    for (const Case& c : cases) {
        const auto image = busyPicture(180, 150, c.orientation);
        for (const Rect& rect : c.draws) {
            ScaledImageCache::shared().removeAll();
            const auto direct = drawn(*image, rect);
            // The direct draw asked for this size once; asking again makes the copy the next draw uses.
            ScaledImageCache::shared().copyOf(*image, int(rect.width() * 2), int(rect.height() * 2));
            ASSERT_TRUE(ScaledImageCache::shared().copyOf(*image, int(rect.width() * 2), int(rect.height() * 2)));
            EXPECT_LE(largestDifference(*direct, *drawn(*image, rect)), 1) << rect.width() << "x" << rect.height();
        }
    }
}

TEST(ScaledImageCache, KeepsCopiesOnlyOfPicturesDrawnSmallerTwiceAtOneSize) {
    auto& cache = ScaledImageCache::shared();
    cache.removeAll();
    const auto image = busyPicture(100, 80);
    EXPECT_FALSE(cache.copyOf(*image, 100, 80));  // its own size
    EXPECT_FALSE(cache.copyOf(*image, 200, 160));  // larger
    EXPECT_FALSE(cache.copyOf(*image, 50, 40));  // first time at this size
    EXPECT_FALSE(cache.copyOf(*image, 60, 40));  // the size moved on, as in an animation
    const auto copy = cache.copyOf(*image, 60, 40);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixelWidth(), 60);
    EXPECT_EQ(copy->pixelHeight(), 40);
    EXPECT_EQ(cache.copyOf(*image, 60, 40), copy);
    // Another picture never gets this one's copy.
    const auto other = busyPicture(100, 80);
    EXPECT_FALSE(cache.copyOf(*other, 60, 40));
}

}  // namespace
}  // namespace gfx
