#include "kits/ImageCache.h"

#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/Playing.h"
#include "services/DataCache.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/testing/Driver.h"
#include "ui/testing/KeptBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::ImageCache;
using ns::test::TestHttpServer;

std::string pngOf(std::uint32_t argb) {
    const auto png = gfx::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, argb))->pngData();
    return {png.begin(), png.end()};
}

std::uint32_t argbOf(const gfx::Image::Ptr& image) { return image ? image->pixels().at(0) : 0; }

bool runUntil(const std::function<bool()>& done) { return ns::RunLoop::main().runUntil(done, 20); }

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00;

// A view showing the address's picture through the cache, once it shows; nothing when it never does.
std::shared_ptr<ui::ImageView> shownThroughTheCache(const std::string& url) {
    const auto placeholder = gfx::Image::blank(1, 1);
    auto view = std::make_shared<ui::ImageView>();
    ImageCache::shared().setImageWithURL(*view, url, placeholder);
    return runUntil([&] { return view->image() != placeholder; }) ? view : nullptr;
}

TEST(ImageCache, AKeptPictureShowsWithoutASecondRequestEvenAfterAMemoryWarning) {
    TestHttpServer server;
    server.script("/avatar.png", {200, {}, pngOf(kRed)});
    const std::string url = server.url("/avatar.png");
    auto& cache = ImageCache::shared();
    auto placeholder = gfx::Image::blank(1, 1);

    auto first = std::make_shared<ui::ImageView>();
    cache.setImageWithURL(*first, url, placeholder);
    EXPECT_EQ(first->image(), placeholder) << "the placeholder shows while the picture loads";
    ASSERT_TRUE(runUntil([&] { return first->image() != placeholder; }));
    EXPECT_EQ(argbOf(first->image()), kRed);

    auto second = std::make_shared<ui::ImageView>();
    cache.setImageWithURL(*second, url, placeholder);
    EXPECT_EQ(argbOf(second->image()), kRed) << "a picture in memory shows inside the call";

    ui::Application::shared().receiveMemoryWarning();
    EXPECT_FALSE(cache.isInMemory(url));
    auto button = std::make_shared<ui::Button>();
    cache.setImageWithURL(*button, url, placeholder, ui::ControlStateHighlighted);
    EXPECT_EQ(button->imageForState(ui::ControlStateHighlighted), placeholder) << "nothing is decoded inside the call";
    ASSERT_TRUE(runUntil([&] { return button->imageForState(ui::ControlStateHighlighted) != placeholder; }));
    EXPECT_EQ(argbOf(button->imageForState(ui::ControlStateHighlighted)), kRed) << "the disk copy, decoded";
    EXPECT_TRUE(cache.isInMemory(url));
    EXPECT_EQ(server.requests().size(), 1u);
}

// The timeline's rows, the library and the posts' pages show pictures through the cache: its picture reaches the
// decoder as the bytes the data cache keeps.
TEST(ImageCache, APictureReachesTheDecoderAsTheBytesTheDataCacheKeeps) {
    TestHttpServer server;
    server.script("/picture.png", {200, {}, pngOf(kGreen)});
    const std::string url = server.url("/picture.png");
    const ui::testing::KeptBytesAtDecode kept(url);
    ASSERT_TRUE(kept.kept());
    const auto view = shownThroughTheCache(url);
    ASSERT_TRUE(view);
    EXPECT_EQ(argbOf(view->image()), kGreen);
    EXPECT_TRUE(kept.reachedTheDecoder());
}

// An animated picture the cache keeps plays from the very bytes the data cache keeps, rather than a copy of them.
TEST(ImageCache, AnAnimatedPicturePlaysFromTheBytesTheDataCacheKeeps) {
    TestHttpServer server;
    const auto gif = gfx::testing::ordinaryAnimation(16, 16, 3);
    server.script("/animated.gif", {200, {}, std::string(gif.begin(), gif.end())});
    const std::string url = server.url("/animated.gif");
    const ui::testing::KeptBytesAtDecode kept(url);
    ASSERT_TRUE(kept.kept());
    const auto view = shownThroughTheCache(url);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ui::testing::waitForWorkers());
    ASSERT_TRUE(view->image()->isAnimated());
    EXPECT_EQ(gfx::testing::playedOnce(view->image()).frames.size(), 3u);

    const long holders = kept.bytes().use_count();
    view->setImage(nullptr);
    ui::Application::shared().receiveMemoryWarning();
    EXPECT_EQ(kept.bytes().use_count(), holders - 1) << "the picture held the very bytes";
}

struct Receiver : kit::WebImageManagerDelegate {
    std::vector<gfx::Image::Ptr> images;
    std::vector<std::string> failed;
    void webImageManager_didFinishWithImage(ImageCache&, const gfx::Image::Ptr& image) override {
        images.push_back(image);
    }
    void webImageManager_didFailWithURL(ImageCache&, const std::string& url) override { failed.push_back(url); }
};

// What loads of these addresses asked for earlier do is done once a delegate asking for them now has heard: one
// fetch answers everyone waiting for its address, and each decode of the same bytes ends alike (a load cancelled
// meanwhile hears nothing). No waiting for a time that is enough.
bool waitForEarlierLoadsOf(const std::vector<std::string>& urls) {
    std::vector<std::shared_ptr<Receiver>> witnesses;
    for (const auto& url : urls) {
        witnesses.push_back(std::make_shared<Receiver>());
        ImageCache::shared().downloadWithURL(url, witnesses.back());
    }
    return runUntil([&] {
        return std::all_of(witnesses.begin(), witnesses.end(),
                           [](const auto& w) { return !w->images.empty() || !w->failed.empty(); });
    });
}

TEST(ImageCache, ThePlaceholderStaysWhenTheLoadFails) {
    TestHttpServer server;
    server.script("/missing.png", {404, {}, "not found"});
    server.script("/page.png", {200, {}, "<html>no picture</html>", 0, false, false, true});
    auto placeholder = gfx::Image::blank(1, 1);
    auto& cache = ImageCache::shared();

    const std::vector<std::string> urls{server.url("/missing.png"), server.url("/page.png"), "file:///etc/passwd",
                                        "javascript:alert(1)", ""};
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (const auto& url : urls) {
        views.push_back(std::make_shared<ui::ImageView>());
        cache.setImageWithURL(*views.back(), url, placeholder);
    }
    ASSERT_TRUE(waitForEarlierLoadsOf({urls[0], urls[1]}));
    for (std::size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(views[i]->image(), placeholder) << urls[i];
    EXPECT_EQ(server.requests().size(), 2u) << "only http and https addresses are asked for";

    // Bytes that were no picture are not kept: the next view asks again.
    cache.setImageWithURL(*views[1], urls[1], placeholder);
    EXPECT_EQ(views[1]->image(), placeholder);
    EXPECT_TRUE(runUntil([&] { return server.requests().size() == 3; }));
}

TEST(ImageCache, ANewAddressCancelsTheViewsPendingLoad) {
    TestHttpServer server;
    server.script("/slow.png", {200, {}, pngOf(kRed), 0.3});
    server.script("/fast.png", {200, {}, pngOf(kGreen)});
    auto view = std::make_shared<ui::ImageView>();
    auto& cache = ImageCache::shared();
    cache.setImageWithURL(*view, server.url("/slow.png"));
    cache.setImageWithURL(*view, server.url("/fast.png"));
    ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
    ASSERT_TRUE(waitForEarlierLoadsOf({server.url("/slow.png")}));
    EXPECT_EQ(argbOf(view->image()), kGreen);
}

TEST(ImageCache, DelegatesHearOfLoadsAndKeptPicturesAlike) {
    TestHttpServer server;
    server.script("/p.png", {200, {}, pngOf(kGreen)});
    auto receiver = std::make_shared<Receiver>();
    auto& cache = ImageCache::shared();
    cache.downloadWithURL(server.url("/p.png"), receiver);
    EXPECT_TRUE(receiver->images.empty());
    ASSERT_TRUE(runUntil([&] { return receiver->images.size() == 1; }));
    cache.downloadWithURL(server.url("/p.png"), receiver);
    ASSERT_EQ(receiver->images.size(), 2u) << "kept: answered inside the call";
    EXPECT_EQ(argbOf(cache.cachedImage(server.url("/p.png"))), kGreen);

    cache.downloadWithURL("ftp://x/y.png", receiver);
    EXPECT_EQ(receiver->failed, std::vector<std::string>{"ftp://x/y.png"});
}

// A picture is kept decoded no larger than the screen's pixels (640 × 960), whatever its size; bytes cut short are
// forgotten by the caches, so that the next load fetches them again: cut in the header, they are no picture, and
// cut after it, they show meanwhile as far as they go.
TEST(ImageCache, PicturesAreDecodedNoLargerThanTheScreenAndCutOnesAreForgotten) {
    TestHttpServer server;
    const auto wide = gfx::Image::fromPixels(1280, 100, std::vector<std::uint32_t>(1280 * 100, kRed))->pngData();
    const std::string green = pngOf(kGreen);
    server.script("/wide.png", {200, {}, std::string(wide.begin(), wide.end())});
    server.script("/cut.png", {200, {}, green.substr(0, 30)});
    server.script("/short.png", {200, {}, green.substr(0, green.size() - 12)});
    auto receiver = std::make_shared<Receiver>();
    auto& cache = ImageCache::shared();
    cache.downloadWithURL(server.url("/wide.png"), receiver);
    ASSERT_TRUE(runUntil([&] { return receiver->images.size() == 1; }));
    EXPECT_EQ(receiver->images[0]->pixelWidth(), 640);
    EXPECT_EQ(receiver->images[0]->pixelHeight(), 50);

    cache.downloadWithURL(server.url("/cut.png"), receiver);
    ASSERT_TRUE(runUntil([&] { return receiver->failed.size() == 1; }));
    EXPECT_FALSE(kit::DataCache::shared().disk().hasKey(server.url("/cut.png")));

    cache.downloadWithURL(server.url("/short.png"), receiver);
    ASSERT_TRUE(runUntil([&] { return receiver->images.size() == 2; }));
    EXPECT_EQ(argbOf(receiver->images[1]), kGreen);
    EXPECT_FALSE(cache.cachedImage(server.url("/short.png")));
    EXPECT_FALSE(kit::DataCache::shared().disk().hasKey(server.url("/short.png")));
}

}  // namespace
