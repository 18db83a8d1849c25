#include "ui/ScreenPainter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/PictureDecoder.h"
#include "graphics/testing/GifWriting.h"
#include "ui/DisplayLink.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace gfx {
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
}  // namespace gfx

namespace {

namespace t = ui::testing;

constexpr double kScale = 2;

gfx::Image::Ptr playingPicture() {
    const auto gif = gfx::testing::ordinaryAnimation(120, 90, 12);
    gfx::Image::Ptr picture;
    const auto ticket = gfx::PictureDecoder::shared().decodeLater(
        std::make_shared<const std::string>(gif.begin(), gif.end()), {},
        [&](gfx::PictureDecoder::Result result) { picture = result.image; });
    EXPECT_TRUE(t::waitFor([&] { return picture != nullptr; }));
    return picture;
}

// A screen as a host shows it: a title, and a scroll view holding a playing GIF under a half-covering badge, drawn
// by a display link into a kept picture. Each frame's painted rectangles are kept.
struct PaintedScreen : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::Label> title = std::make_shared<ui::Label>(gfx::Rect(10, 30, 300, 30));
    std::shared_ptr<ui::ScrollView> scroll = std::make_shared<ui::ScrollView>(gfx::Rect(0, 100, 320, 300));
    std::shared_ptr<ui::ImageView> gif = std::make_shared<ui::ImageView>(gfx::Rect(20, 40, 120, 90));
    std::shared_ptr<ui::View> badge = std::make_shared<ui::View>(gfx::Rect(100, 110, 80, 40));
    ui::ScreenPainter painter{kScale};
    std::vector<std::vector<gfx::Rect>> frames;
    ui::DisplayLink link{[this](const ui::Damage& damage) { frames.push_back(painter.paint(damage)); }};

    PaintedScreen() {
        title->setText("首页 GIF");
        window->setBackgroundColor(gfx::Color::white());
        window->addSubview(title);
        scroll->setContentSize({320, 1000});
        scroll->setBackgroundColor(gfx::Color::rgb(0.9, 0.9, 1));
        window->addSubview(scroll);
        gif->setImage(playingPicture());
        scroll->addSubview(gif);
        badge->setBackgroundColor(gfx::Color::rgb(1, 0, 0).withAlpha(0.5));
        badge->layer().setCornerRadius(6);
        scroll->addSubview(badge);
        t::settle();
        t::advance(0.05);  // what settling laid out, drawn
    }

    // Whether the kept picture is what painting the whole screen afresh gives.
    bool asPaintedAfresh() const {
        ui::ScreenPainter fresh(kScale);
        ui::Damage all;
        all.addAll();
        fresh.paint(all);
        const gfx::Context& kept = painter.picture();
        const gfx::Context& whole = fresh.picture();
        const auto rowBytes = static_cast<std::size_t>(kept.pixelWidth()) * 4;
        for (int y = 0; y < kept.pixelHeight(); ++y)
            if (std::memcmp(kept.pixelData() + std::ptrdiff_t(y) * kept.pixelStride(),
                            whole.pixelData() + std::ptrdiff_t(y) * whole.pixelStride(), rowBytes) != 0)
                return false;
        return true;
    }

    // The frames painted while the GIF shows its next `count` frames, each made on a worker before its turn.
    std::vector<std::vector<gfx::Rect>> playFrames(int count) {
        frames.clear();
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(t::waitForWorkers());
            t::advance(0.1);
            EXPECT_TRUE(asPaintedAfresh()) << "GIF frame " << i;
        }
        return frames;
    }

    static gfx::Rect pixels(const gfx::Rect& points) {
        return {points.x() * kScale, points.y() * kScale, points.width() * kScale, points.height() * kScale};
    }
    static std::vector<gfx::Rect> wholeScreen() { return {pixels({0, 0, 320, 480})}; }
};

// A GIF's frame paints its own rectangle again and nothing else, under the badge that covers part of it, and cut
// where its scroll view clips it; in a hidden scroll view it paints nothing.
TEST_F(PaintedScreen, AGifFramePaintsOnlyTheRectangleItShowsIn) {
    ASSERT_TRUE(gif->animationPlayer());
    const auto before = painter.paintedPixels();
    const auto played = playFrames(10);

    ASSERT_GE(played.size(), 9u);
    for (const auto& painted : played) EXPECT_EQ(painted, std::vector<gfx::Rect>{pixels({20, 140, 120, 90})});
    EXPECT_EQ(painter.paintedPixels() - before, played.size() * 240 * 180);

    // Scrolled so that only its lowest 30 points show at the scroll view's top.
    frames.clear();
    scroll->setContentOffset({0, 100});
    t::advance(0.05);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), wholeScreen()) << "scrolling paints everything";
    EXPECT_TRUE(asPaintedAfresh());
    for (const auto& painted : playFrames(5)) EXPECT_EQ(painted, std::vector<gfx::Rect>{pixels({20, 100, 120, 30})});

    scroll->setHidden(true);
    t::advance(0.05);
    EXPECT_EQ(playFrames(5).size(), 0u) << "a GIF nobody sees paints nothing";
}

// Every other change paints the whole screen as before, whatever the GIF paints between: each leaves the kept
// picture as painting everything afresh gives it.
TEST_F(PaintedScreen, EveryOtherChangeStillPaintsTheScreenAsAWholePaintWould) {
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"scrolled", [&] { scroll->setContentOffset({0, 20}); }},
        {"moved", [&] { gif->setFrame({60, 10, 120, 90}); }},
        {"faded", [&] { gif->setAlpha(0.5); }},
        {"badge hidden", [&] { badge->setHidden(true); }},
        {"badge shown over it", [&] { badge->setHidden(false); }},
        {"brought to front", [&] { scroll->bringSubviewToFront(gif.get()); }},
        {"title changed", [&] { title->setText("消息"); }},
        {"covered", [&] { window->addSubview(std::make_shared<ui::View>(gfx::Rect(0, 200, 320, 40))); }},
        {"badge removed", [&] { badge->removeFromSuperview(); }},
        {"resized", [&] { gif->setFrame({0, 0, 60, 45}); }},
        {"removed", [&] { gif->removeFromSuperview(); }},
    };
    for (const auto& [name, change] : changes) {
        frames.clear();
        change();
        t::advance(0.02);
        ASSERT_FALSE(frames.empty()) << name;
        EXPECT_EQ(frames.front(), wholeScreen()) << name;
        EXPECT_TRUE(asPaintedAfresh()) << name;
        playFrames(2);
    }
}

TEST(Damage, OverlappingRectanglesJoinAndManyBecomeTheirBoundingBox) {
    ui::Damage damage;
    EXPECT_TRUE(damage.isEmpty());
    damage.add({0, 0, 10, 10});
    damage.add({20, 0, 10, 10});
    damage.add({5, 5, 20, 2});  // joins both
    EXPECT_EQ(damage.rects(), std::vector<gfx::Rect>{gfx::Rect(0, 0, 30, 10)});
    damage.add({0, 0, 0, 5});
    EXPECT_EQ(damage.rects().size(), 1u) << "an empty rectangle adds nothing";

    damage.clear();
    for (int i = 0; i <= int(ui::Damage::kMostRects); ++i) damage.add({i * 20.0, i * 20.0, 10, 10});
    EXPECT_EQ(damage.rects(), std::vector<gfx::Rect>{gfx::Rect(0, 0, ui::Damage::kMostRects * 20.0 + 10,
                                                               ui::Damage::kMostRects * 20.0 + 10)});
    damage.addAll();
    EXPECT_TRUE(damage.isAll());
    EXPECT_TRUE(damage.rects().empty());
    damage.add({0, 0, 5, 5});
    EXPECT_TRUE(damage.rects().empty()) << "all holds every part already";
}

}  // namespace
