#include "graphics/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "graphics/GifCodec.h"
#include "graphics/PictureMemory.h"
#include "graphics/testing/GatedFrames.h"
#include "graphics/testing/GifWriting.h"

namespace gfx {
namespace {

bool settled() {
    const bool done = ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, 30);
    ns::RunLoop::main().runUntilIdle();
    return done;
}

Image::Ptr decodedOnAWorker(const std::vector<std::uint8_t>& gif) {
    Image::Ptr picture;
    const auto ticket = PictureDecoder::shared().decodeLater(std::make_shared<const std::string>(gif.begin(), gif.end()),
                                                             {{320, 480}}, [&](PictureDecoder::Result result) {
                                                                 picture = result.image;
                                                                 EXPECT_TRUE(picture) << result.error;
                                                             });
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return picture != nullptr; }, 30));
    return picture;
}

// Three frames of a pixel each on a screen of 2800 × 2800 pixels.
Image::Ptr pixelsOnALargeScreen() {
    return decodedOnAWorker(testing::animatedGif(2800, 2800, {{}, {.left = 5, .top = 5}, {.left = 9, .top = 9}}));
}

// Twelve 40 × 30 frames.
Image::Ptr twelveFrames() { return decodedOnAWorker(testing::ordinaryAnimation(40, 30, 12)); }

// An animation whose every playing makes its frames only while the gate is open, each costing `cost` on the gate's
// clock and holding `heldEach` bytes more, and whose header says a playing may hold `estimated` bytes.
class GatedAnimation : public Animation {
public:
    explicit GatedAnimation(std::shared_ptr<testing::GatedFrames::Gate> gate, double cost = 0,
                            std::uint64_t estimated = 0, std::uint64_t heldEach = 0)
        : gate_(std::move(gate)), cost_(cost), estimated_(estimated), heldEach_(heldEach) {}
    double firstDuration() const override { return 0.1; }
    std::size_t keptBytes() const override { return 0; }
    std::unique_ptr<AnimationFrames> play() const override {
        auto frames = std::make_unique<testing::GatedFrames>(gate_, cost_);
        frames->estimated = estimated_;
        frames->heldEach = heldEach_;
        return frames;
    }

private:
    std::shared_ptr<testing::GatedFrames::Gate> gate_;
    double cost_;
    std::uint64_t estimated_;
    std::uint64_t heldEach_;
};

// However large the screen its frames are placed on, what playings hold is counted, stays within the budget, and is
// given back, all of it, when they end.
TEST(AnimationPlayer, PlayingsAreCountedAndGiveWhatTheyHeldBack) {
    const auto picture = pixelsOnALargeScreen();
    ASSERT_TRUE(picture && picture->isAnimated());
    ASSERT_TRUE(settled());
    const std::uint64_t before = PictureMemory::held();
    std::vector<std::unique_ptr<AnimationPlayer>> players;
    for (int i = 0; i < 4; ++i) players.push_back(std::make_unique<AnimationPlayer>(picture));
    std::uint64_t most = 0;
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(settled());
        std::uint64_t playersHold = 0;
        for (const auto& player : players) playersHold += player->bytesCounted();
        EXPECT_EQ(PictureMemory::held(), before + playersHold);
        most = std::max(most, PictureMemory::held());
        ns::RunLoop::main().advance(0.1);
    }
    EXPECT_LE(most, PictureMemory::kBudget);
    EXPECT_LT(most, 100u << 20);
    players.clear();
    ASSERT_TRUE(settled());
    EXPECT_EQ(PictureMemory::held(), before);
}

// A picture whose playing may come to hold more than the budget leaves shows its first frame still, and no frame is
// made; a playing whose frames would pass it stops at the frame it shows and lets go of the rest.
TEST(AnimationPlayer, PastTheBudgetAPictureStaysStill) {
    const auto gif = twelveFrames();
    ASSERT_TRUE(gif && gif->isAnimated());
    const std::uint64_t gifPlaying = gif->animation()->play()->bytesEstimated();
    ASSERT_GT(gifPlaying, 0u);
    auto gate = std::make_shared<testing::GatedFrames::Gate>();
    // Its header says its playing holds nothing, but each frame it makes holds a megabyte more.
    const auto gated = Image::animated(Image::blank(4, 4), std::make_shared<GatedAnimation>(gate, 0, 0, 1u << 20));
    ASSERT_TRUE(settled());
    struct Case {
        const char* name;
        Image::Ptr picture;
        std::uint64_t room;
        int made;
    };
    for (const Case& c : {Case{"no room", gif, 0, 0}, Case{"less than its playing may hold", gif, gifPlaying - 1, 0},
                          Case{"what its header says, not what it holds", gated, 1u << 10, 1}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> made = 0;
        PictureDecoder::setDecodeHookForTesting([&](bool) { ++made; });
        {
            PictureMemory::Share others;
            others.force(PictureMemory::kBudget - PictureMemory::held() - c.room);
            AnimationPlayer player(c.picture);
            ns::RunLoop::main().advance(1);
            ASSERT_TRUE(settled());
            EXPECT_EQ(player.current(), c.picture);
            EXPECT_EQ(made, c.made);
            EXPECT_EQ(player.bytesCounted(), 0u);
        }
        PictureDecoder::setDecodeHookForTesting({});
    }
}

// A playing that keeps its first pass's frames holds them alone once that pass is over, each counted once, though
// the player shows one of them and makes another.
TEST(AnimationPlayer, AKeptPassIsCountedOnce) {
    const auto picture = twelveFrames();
    ASSERT_TRUE(picture && picture->isAnimated());
    ASSERT_TRUE(settled());
    const std::uint64_t before = PictureMemory::held();
    {
        AnimationPlayer player(picture);
        bool secondPass = false;
        for (int step = 0; step < 40 && !secondPass; ++step) {
            ns::RunLoop::main().advance(0.1);
            ASSERT_TRUE(settled());
            secondPass |= player.currentIndex() == 0 && step > 0;
        }
        ASSERT_TRUE(secondPass);
        for (int step = 0; step < 5; ++step) {
            ns::RunLoop::main().advance(0.1);
            ASSERT_TRUE(settled());
            EXPECT_EQ(player.bytesHeld(), 12 * (40 * 30 * 4 + codec::kKeptGifFrameOverhead))
                << player.currentIndex();
            EXPECT_EQ(player.bytesCounted(), player.bytesHeld()) << "the pass kept is all it may come to hold";
            EXPECT_EQ(PictureMemory::held(), before + player.bytesCounted());
        }
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(PictureMemory::held(), before);
}

// Playings side by side for ten seconds, their frames costing what each case says on the frame clock and each showing
// a tenth of a second: those whose frames cost no more than their part of the share show each frame for its own
// duration, the costly ones come late, and all together take no more than the share.
TEST(AnimationPlayer, EachPlayingRestsByItsOwnCost) {
    struct Case {
        const char* name;
        std::vector<double> costs;
        std::vector<bool> keepPace;
    };
    const Case cases[] = {
        {"a costly playing beside a cheap one", {0.1, 0.001}, {false, true}},
        {"two costly playings beside a cheap one", {0.1, 0.001, 0.1}, {false, true, false}},
        {"cheap playings", {0.001, 0.002, 0.001, 0.004}, {true, true, true, true}},
    };
    constexpr double kSeconds = 10, kDuration = 0.1;
    constexpr int kSteps = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<testing::GatedFrames::Gate>();
        PictureDecoder::setFrameClockForTesting([] { return testing::GatedFrames::threadClock(); });
        std::vector<std::unique_ptr<AnimationPlayer>> players;
        std::vector<AnimationPlayer::Watch> watches;
        std::vector<std::vector<double>> changes(c.costs.size());
        for (std::size_t i = 0; i < c.costs.size(); ++i) {
            players.push_back(std::make_unique<AnimationPlayer>(
                Image::animated(Image::blank(4, 4), std::make_shared<GatedAnimation>(gate, c.costs[i]))));
            watches.push_back(players.back()->watch([&changes, i] { changes[i].push_back(ns::RunLoop::main().now()); }));
        }
        const double start = ns::RunLoop::main().now();
        for (int step = 0; step < kSteps; ++step) {
            ns::RunLoop::main().advance(kSeconds / kSteps);
            ASSERT_TRUE(settled());
        }
        players.clear();
        ASSERT_TRUE(settled());
        PictureDecoder::setFrameClockForTesting({});
        // Each playing's last frame may have begun just before the end.
        const double lastFrames = std::accumulate(c.costs.begin(), c.costs.end(), 0.0);
        EXPECT_LE(gate->clock.load(), PictureDecoder::kFrameShare * kSeconds + lastFrames);
        for (std::size_t i = 0; i < c.costs.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "playing " << i);
            ASSERT_FALSE(changes[i].empty());
            if (!c.keepPace[i]) {
                EXPECT_LT(changes[i].size(), kSeconds / kDuration / 2);
                continue;
            }
            EXPECT_NEAR(changes[i].front() - start, kDuration, 1e-9);
            for (std::size_t k = 1; k < changes[i].size(); ++k)
                ASSERT_NEAR(changes[i][k] - changes[i][k - 1], kDuration, 1e-9) << "change " << k;
            EXPECT_GE(changes[i].size(), kSeconds / kDuration - 1);
        }
    }
}

// A player's end stops its playing: the frame being made gives up at once.
TEST(AnimationPlayer, ItsEndStopsTheFrameBeingMade) {
    auto gate = std::make_shared<testing::GatedFrames::Gate>();
    gate->set(false);
    const auto picture = Image::animated(Image::blank(4, 4), std::make_shared<GatedAnimation>(gate));
    ASSERT_TRUE(settled());
    auto player = std::make_unique<AnimationPlayer>(picture);
    ASSERT_EQ(ns::runningWorkers(), 1) << "the second frame is being made";
    player.reset();
    EXPECT_TRUE(settled());
    gate->set(true);
}

}  // namespace
}  // namespace gfx
