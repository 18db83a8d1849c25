#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "graphics/AnimationPlayer.h"
#include "graphics/GifCodec.h"
#include "graphics/PictureDecoder.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/Playing.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;

// A 40 × 30 animation of twelve frames, each a bar of one colour at its own place over what the frames before left,
// played for ever.
std::string twelveFrameGif() {
    std::vector<gfx::testing::GifFrame> frames;
    frames.push_back({.width = 40, .height = 30, .index = [](int, int) { return 3; }});
    for (int i = 1; i < 12; ++i)
        frames.push_back({.left = i * 3, .top = 0, .width = 3, .height = 30, .index = [i](int, int) { return i % 3; }});
    const auto gif = gfx::testing::animatedGif(40, 30, frames, 0);
    return {gif.begin(), gif.end()};
}

gfx::Image::Ptr decodedOnAWorker(const std::string& bytes) {
    gfx::Image::Ptr picture;
    const auto ticket = gfx::PictureDecoder::shared().decodeLater(
        std::make_shared<const std::string>(bytes), {}, [&](gfx::PictureDecoder::Result result) {
            picture = result.image;
        });
    EXPECT_TRUE(t::waitFor([&] { return picture != nullptr; }));
    return picture;
}

// An animated picture in an image view on screen plays every frame in turn, each for its duration, with the main
// loop driving it: each frame is made on a decoder worker while the one before shows, never on the main thread. Off
// the screen it stops and lets go of what playing held.
TEST(ImageView, AnAnimatedPictureOnScreenPlaysEveryFrameMadeOnAWorker) {
    auto window = t::startApplication();
    std::atomic<int> onMain = 0, made = 0;
    gfx::PictureDecoder::setDecodeHookForTesting([&](bool main) {
        onMain += main;
        ++made;
    });
    const std::string gif = twelveFrameGif();
    const auto picture = decodedOnAWorker(gif);
    ASSERT_TRUE(picture && picture->isAnimated());
    const gfx::testing::Played expected = gfx::testing::playedOnce(picture);
    ASSERT_EQ(expected.frames.size(), 12u);

    auto view = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 40, 30));
    view->setImage(picture);
    EXPECT_FALSE(view->animationPlayer()) << "plays only on screen";
    window->addSubview(view);
    ASSERT_TRUE(view->animationPlayer());
    std::vector<std::size_t> shown;
    for (int step = 0; step < 30; ++step) {
        // The next frame is made before its turn comes.
        ASSERT_TRUE(t::waitForWorkers());
        const std::size_t index = view->animationPlayer()->currentIndex();
        shown.push_back(index);
        EXPECT_EQ(view->currentImage()->pixels(), expected.frames[index]->pixels()) << "frame " << index;
        // The canvas, the frame being made, the one showing and one made before its turn; and the pass's twelve
        // frames, which it keeps as it makes them, small as they are.
        EXPECT_LE(view->animationPlayer()->bytesHeld(),
                  40 * 30 * 4 * 4 + 12 * (40 * 30 * 4 + gfx::codec::kKeptGifFrameOverhead));
        t::advance(0.1);
    }
    for (std::size_t step = 0; step < shown.size(); ++step) EXPECT_EQ(shown[step], step % 12) << step;
    EXPECT_GE(made, 30);
    EXPECT_EQ(onMain, 0);

    view->removeFromSuperview();
    EXPECT_FALSE(view->animationPlayer());
    EXPECT_EQ(view->currentImage(), picture);
    gfx::PictureDecoder::setDecodeHookForTesting({});
}

// Views of one picture share one playing, and each is told of each of its frames.
TEST(ImageView, ViewsOfOnePictureShareOnePlaying) {
    auto window = t::startApplication();
    const auto picture = decodedOnAWorker(twelveFrameGif());
    ASSERT_TRUE(picture);
    std::atomic<int> made = 0;
    gfx::PictureDecoder::setDecodeHookForTesting([&](bool) { ++made; });
    std::vector<gfx::Rect> painted;
    ui::View::setDisplayObserver([&](const std::optional<gfx::Rect>& area) {
        if (area) painted.push_back(*area);
    });
    auto one = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 40, 30));
    auto other = std::make_shared<ui::ImageView>(gfx::Rect(100, 200, 40, 30));
    for (const auto& view : {one, other}) {
        view->setImage(picture);
        window->addSubview(view);
    }
    ASSERT_TRUE(one->animationPlayer());
    EXPECT_EQ(one->animationPlayer(), other->animationPlayer());
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(t::waitForWorkers());
        painted.clear();
        t::advance(0.1);
        ASSERT_TRUE(t::waitForWorkers());
        EXPECT_EQ(one->animationPlayer()->currentIndex(), std::size_t(step));
        for (const auto& view : {one, other})
            EXPECT_TRUE(std::any_of(painted.begin(), painted.end(),
                                    [&](const gfx::Rect& area) { return area.intersects(view->frame()); }))
                << "step " << step;
    }
    EXPECT_EQ(made, 5 + 1) << "each frame made once, and the next one made while the last shows";

    one->removeFromSuperview();
    painted.clear();
    t::advance(0.1);
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(other->animationPlayer()->currentIndex(), 6u) << "the other view's playing goes on";
    EXPECT_FALSE(std::any_of(painted.begin(), painted.end(),
                             [&](const gfx::Rect& area) { return area.intersects(one->frame()); }));
    ui::View::setDisplayObserver({});
    gfx::PictureDecoder::setDecodeHookForTesting({});
}

// A frame made late shows as it comes, for its whole duration: no frame is passed over while a worker is slow.
TEST(ImageView, AFrameMadeLateShowsWhenItComes) {
    auto window = t::startApplication();
    const auto picture = decodedOnAWorker(twelveFrameGif());
    ASSERT_TRUE(picture);
    std::atomic<bool> held = true;
    gfx::PictureDecoder::setDecodeHookForTesting([&](bool) {
        while (held) std::this_thread::yield();
    });
    auto view = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 40, 30));
    window->addSubview(view);
    view->setImage(picture);
    t::advance(1.0);
    EXPECT_EQ(view->animationPlayer()->currentIndex(), 0u);
    held = false;
    ASSERT_TRUE(t::waitFor([&] { return view->animationPlayer()->currentIndex() == 1; }));
    t::advance(0.09);
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(view->animationPlayer()->currentIndex(), 1u);
    t::advance(0.02);
    EXPECT_EQ(view->animationPlayer()->currentIndex(), 2u);
    gfx::PictureDecoder::setDecodeHookForTesting({});
}

}  // namespace
