#include "Share_View/HeadImage.h"

#include <gtest/gtest.h>

#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "ui/Application.h"
#include "ui/testing/KeptBytes.h"

namespace {

std::string redSquarePng() {
    const auto png = gfx::Image::fromPixels(80, 80, std::vector<std::uint32_t>(80 * 80, 0xFFFF0000u))->pngData();
    return {png.begin(), png.end()};
}

// Rounded 50 × 50: a clear corner and a red middle.
bool showsRoundedAvatar(const HeadImage& view) {
    const auto& image = view.image();
    return image && image->pixelWidth() == 50 && image->pixelHeight() == 50 && image->pixelAt(0, 0).a == 0 &&
           image->pixelAt(25, 25).r > 0.9;
}

// Asks for an address after a view did: the one fetch answers both, the view first.
struct Probe : kit::DataCacheDelegate {
    bool answered = false;
    void dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>&, bool) override {
        answered = true;
    }
    void dataDownloadDidFail(const std::string&) override { answered = true; }
};

// Waits for the answer and for every avatar drawn from it.
bool waitForAnswer(const std::string& url) {
    auto probe = std::make_shared<Probe>();
    kit::DataCache::shared().requestURL(url, probe);
    return ns::RunLoop::main().runUntil([&] { return probe->answered && ns::runningWorkers() == 0; }, 20);
}

}  // namespace

TEST(HeadImage, ShowsThePlaceholderThenTheRoundedAvatarAndAKeptOneAtOnce) {
    ns::test::TestHttpServer server;
    server.script("/avatar", {200, {}, redSquarePng()});
    const auto placeholder = gfx::Image::blank(8, 8);
    auto first = std::make_shared<HeadImage>(gfx::Rect{10, 10, 40, 40});
    first->downloadWithURL_placeholderImage(server.url("/avatar"), placeholder);
    EXPECT_EQ(first->image(), placeholder);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return first->image() != placeholder; }, 20));
    EXPECT_TRUE(showsRoundedAvatar(*first));
    EXPECT_EQ(first->frame(), (gfx::Rect{10, 10, 40, 40}));

    auto second = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    second->downloadWithURL_placeholderImage(server.url("/avatar"), placeholder);
    EXPECT_TRUE(showsRoundedAvatar(*second)) << "a drawn avatar is shown inside the call";
    EXPECT_EQ(server.requests().size(), 1u);

    // A memory warning lets go of the drawn avatars: the next view draws its avatar again.
    ui::Application::shared().receiveMemoryWarning();
    auto third = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    third->downloadWithURL_placeholderImage(server.url("/avatar"), placeholder);
    EXPECT_EQ(third->image(), placeholder);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return third->image() != placeholder; }, 20));
    EXPECT_TRUE(showsRoundedAvatar(*third));
}

TEST(HeadImage, BytesAreDecodedOnAWorkerAndShownOnlyWhileTheViewWaitsForTheirAddress) {
    const auto placeholder = gfx::Image::blank(8, 8);
    const std::string url = "http://127.0.0.1:1/kept", other = "http://127.0.0.1:1/other";
    auto view = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    view->downloadWithURL_placeholderImage(url, placeholder);
    view->webDataManager_didFinishWithData_isCache(url, std::make_shared<const std::string>(redSquarePng()), true);
    EXPECT_EQ(view->image(), placeholder) << "never decoded inside the call";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return view->image() != placeholder; }, 20));
    EXPECT_TRUE(showsRoundedAvatar(*view));

    // A reused row's view gets another address before the earlier avatar is drawn: that one is not shown.
    auto reused = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    reused->downloadWithURL_placeholderImage(other, placeholder);
    reused->webDataManager_didFinishWithData_isCache(other, std::make_shared<const std::string>(redSquarePng()), true);
    reused->downloadWithURL_placeholderImage(other + "2", placeholder);
    ASSERT_TRUE(waitForAnswer(other + "2"));
    EXPECT_EQ(reused->image(), placeholder);
}

TEST(HeadImage, AFailedFetchOrBytesThatAreNoPictureLeaveThePlaceholder) {
    ns::test::TestHttpServer server;
    server.script("/missing", {.status = 404, .body = "no", .repeat = true});
    server.script("/garbage", {200, {}, "not a picture"});
    server.script("/garbage", {.body = redSquarePng(), .repeat = true});
    const auto placeholder = gfx::Image::blank(8, 8);
    for (const char* path : {"/missing", "/garbage"}) {
        auto view = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
        view->downloadWithURL_placeholderImage(server.url(path), placeholder);
        ASSERT_TRUE(waitForAnswer(server.url(path)));
        EXPECT_EQ(view->image(), placeholder) << path;
    }
    // The unusable bytes were not kept: the next avatar view fetches them again and gets the picture.
    auto again = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    again->downloadWithURL_placeholderImage(server.url("/garbage"), placeholder);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return again->image() != placeholder; }, 20));
    EXPECT_TRUE(showsRoundedAvatar(*again));

    auto gone = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    gone->downloadWithURL_placeholderImage(server.url("/never-answered"), placeholder);
    gone.reset();  // the fetch still runs; its answer must find nobody
    ASSERT_TRUE(waitForAnswer(server.url("/never-answered")));
}

// An avatar whose bytes are cut short shows as far as they go, but neither they nor the avatar drawn are kept: the
// next view fetches them again.
TEST(HeadImage, AnAvatarCutShortShowsAndIsFetchedAgain) {
    ns::test::TestHttpServer server;
    const std::string png = redSquarePng();
    server.script("/avatar", {200, {}, png.substr(0, png.size() - 12)});  // all but its end chunk
    server.script("/avatar", {.body = png, .repeat = true});
    const auto placeholder = gfx::Image::blank(8, 8);
    for (std::size_t fetches = 1; fetches <= 2; ++fetches) {
        auto view = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
        view->downloadWithURL_placeholderImage(server.url("/avatar"), placeholder);
        EXPECT_EQ(view->image(), placeholder);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return view->image() != placeholder; }, 20));
        EXPECT_TRUE(showsRoundedAvatar(*view));
        EXPECT_EQ(server.requests().size(), fetches);
    }
}

TEST(HeadImage, TheAvatarReachesTheDecoderAsTheBytesTheCacheKeeps) {
    ns::test::TestHttpServer server;
    server.script("/avatar", {200, {}, redSquarePng()});
    const ui::testing::KeptBytesAtDecode kept(server.url("/avatar"));
    ASSERT_TRUE(kept.kept());
    const auto placeholder = gfx::Image::blank(8, 8);
    auto view = std::make_shared<HeadImage>(gfx::Rect{0, 0, 40, 40});
    view->downloadWithURL_placeholderImage(server.url("/avatar"), placeholder);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return view->image() != placeholder; }, 20));
    EXPECT_TRUE(kept.reachedTheDecoder());
}
