#include "kits/AnimatedImageView.h"

#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kit::AnimatedImageView;

// A 1 × 1 GIF of two frames, red for 0.2 s then green for 0.5 s, looping.
std::string twoFrameGif() {
    using namespace std::string_literals;
    const std::string header = "GIF89a\x01\x00\x01\x00\x80\x00\x00"s + "\xff\x00\x00\x00\xff\x00"s;
    const std::string loop = "\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"s;
    auto frame = [](char delayHundredths, char pixelCodes) {
        return "\x21\xf9\x04\x00"s + delayHundredths + "\x00\x00\x00"s + "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"s +
               "\x02\x02"s + pixelCodes + "\x01\x00"s;
    };
    return header + loop + frame(20, '\x44') + frame(50, '\x4c') + "\x3b";
}

std::string pngBytes() {
    const auto png = gfx::Image::fromPixels(1, 1, {0xff0000ff})->pngData();
    return {png.begin(), png.end()};
}

std::shared_ptr<const std::string> shared(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

std::uint32_t shownPixel(const AnimatedImageView& view) { return view.currentImage()->pixels().at(0); }

// Gives the view bytes and waits until it has decoded them: the reason they make no picture, or nothing.
std::string load(AnimatedImageView& view, std::string data) {
    std::optional<std::string> told;
    view.loadData(shared(std::move(data)), [&told](const std::string& error) { told = error; });
    EXPECT_TRUE(ui::testing::waitFor([&] { return told.has_value(); }, 20));
    return told.value_or("never told");
}

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

TEST(AnimatedImageView, RecognisesGifsByTheirFirstFourBytes) {
    struct Case {
        std::string data;
        bool gif;
    };
    for (const Case& c : std::vector<Case>{{"", false},
                                           {"GIF", false},
                                           {"GIF8", true},
                                           {"GIF87a", true},
                                           {"gif89a", false},
                                           {"\x89PNG\r\n", false},
                                           {" GIF89a", false}})
        EXPECT_EQ(AnimatedImageView::isGIF(c.data), c.gif) << c.data;
}

// Each frame is made on a worker while the one before shows: the test lets it come before moving time on.
TEST(AnimatedImageView, PlaysEachFrameForItsOwnDelayInVirtualTime) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<AnimatedImageView>(gfx::Rect(0, 0, 80, 80));
    window->addSubview(view);
    ASSERT_EQ(load(*view, twoFrameGif()), "");
    ASSERT_TRUE(view->isPlaying());
    EXPECT_EQ(shownPixel(*view), kRed);

    struct Step {
        double advance;
        std::uint32_t pixel;
        std::size_t frame;
    };
    for (const Step& step : std::vector<Step>{{0.19, kRed, 0}, {0.01, kGreen, 1}, {0.49, kGreen, 1},
                                              {0.01, kRed, 0}, {0.2, kGreen, 1}}) {
        ASSERT_TRUE(ui::testing::waitForWorkers());
        ui::testing::advance(step.advance);
        EXPECT_EQ(shownPixel(*view), step.pixel);
        EXPECT_EQ(view->currentFrameIndex(), step.frame);
    }

    // A still picture ends the animation.
    ASSERT_EQ(load(*view, pngBytes()), "");
    EXPECT_FALSE(view->isPlaying());
    ui::testing::advance(1.0);
    EXPECT_EQ(shownPixel(*view), kBlue);
}

// The viewer and a post's page give the view the bytes they downloaded: the animation plays from those very bytes,
// and lets go of them when another picture takes its place.
TEST(AnimatedImageView, AnAnimationPlaysFromTheVeryBytesItWasGiven) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<AnimatedImageView>(gfx::Rect(0, 0, 80, 80));
    window->addSubview(view);
    const auto gif = shared(twoFrameGif());
    view->loadData(gif);
    ASSERT_TRUE(ui::testing::waitFor([&] { return view->isPlaying(); }, 20));
    ASSERT_TRUE(ui::testing::waitForWorkers());
    EXPECT_GT(gif.use_count(), 1);
    ui::testing::advance(0.2);
    EXPECT_EQ(shownPixel(*view), kGreen);

    ASSERT_EQ(load(*view, pngBytes()), "");
    ASSERT_TRUE(ui::testing::waitForWorkers());
    EXPECT_EQ(gif.use_count(), 1);
}

TEST(AnimatedImageView, BytesThatMakeNoPictureLeaveTheViewAsItWas) {
    ui::testing::startApplication();
    auto placeholder = gfx::Image::blank(2, 2);
    auto view = std::make_shared<AnimatedImageView>(placeholder);
    const std::string gif = twoFrameGif();
    struct Case {
        std::string data;
        std::string errorStart;
    };
    for (const Case& c : std::vector<Case>{{"", "not a picture"},
                                           {"hello", "not a picture"},
                                           {"GIF8", "unreadable GIF"},
                                           {"GIF89a" + std::string(40, '\xff'), "unreadable GIF"},
                                           {gif.substr(0, 30), "unreadable GIF"}}) {
        const std::string error = load(*view, c.data);
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
        EXPECT_EQ(view->image(), placeholder);
    }
}

TEST(AnimatedImageView, LoadedBytesShowOnceDecodedOnAWorkerAndLaterBytesWin) {
    auto window = ui::testing::startApplication();
    auto placeholder = gfx::Image::blank(2, 2);
    auto view = std::make_shared<AnimatedImageView>(placeholder);
    window->addSubview(view);
    view->loadData(shared(twoFrameGif()));
    EXPECT_EQ(view->image(), placeholder) << "never decoded inside the call";
    ASSERT_TRUE(ui::testing::waitFor([&] { return view->isPlaying(); }, 20));
    EXPECT_EQ(shownPixel(*view), kRed);

    // Bytes given while a decode runs replace what it would show; bytes that make no picture change nothing.
    view->loadData(shared(pngBytes()));
    view->loadData(shared(twoFrameGif()));
    EXPECT_NE(load(*view, "hello"), "");
    ASSERT_TRUE(ui::testing::waitForWorkers(20));
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(shownPixel(*view), kRed);
}

}  // namespace
