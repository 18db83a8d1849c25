#include "Classes/Menu/Sent/SentPicture.h"

#include <gtest/gtest.h>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"

#include <memory>

namespace {

ns::Bytes photo(int width, int height) {
    return gfx::Image::fromPixels(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFF3060C0u))
        ->jpegData(0.9);
}

void setQuality(int width, int height) {
    OverallData::sharedOverallData()->setNPicQuality_width(width);
    OverallData::sharedOverallData()->setNPicQuality_height(height);
}

TEST(UploadForms, APictureAttachedAheadIsFoundBySameBytesAndQualityWhileItsHandleLives) {
    setQuality(3000, 3000);
    const ns::Bytes picture = photo(80, 60);
    auto attached = UploadForms::prepareAhead(picture);
    auto found = UploadForms::of(picture);
    EXPECT_EQ(found, attached);
    ASSERT_TRUE(found->image());
    EXPECT_EQ(found->image()->pixelWidth(), 80);
    for (const auto& decoded : {gfx::Image::decode(found->jpeg()), gfx::Image::decode(std::span(found->png()))}) {
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), 80);
        EXPECT_EQ(decoded->pixelHeight(), 60);
    }

    EXPECT_NE(UploadForms::of(photo(60, 80)), attached);  // another picture
    setQuality(40, 40);                                    // a lower picture quality chosen meanwhile
    const auto smaller = UploadForms::of(picture);
    EXPECT_NE(smaller, attached);
    ASSERT_TRUE(smaller->image());
    EXPECT_LE(smaller->image()->pixelWidth(), 40);
    setQuality(3000, 3000);

    const std::string file = found->pngFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ns::readFile(file), std::string(found->png().begin(), found->png().end()));

    const std::weak_ptr<UploadForms> released = attached;
    attached.reset();
    found.reset();
    // The composer let its picture go: once the worker that prepared the forms has ended, nothing keeps them.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return released.expired(); }, 30));
    EXPECT_FALSE(ns::fileExists(file));
}

TEST(UploadForms, DataThatIsNoPictureHasNoForms) {
    const std::string text = "no picture at all";
    const auto forms = UploadForms::prepareAhead(ns::Bytes(text.begin(), text.end()));
    EXPECT_FALSE(forms->image());
    EXPECT_TRUE(forms->jpeg().empty());
    EXPECT_TRUE(forms->png().empty());
    EXPECT_TRUE(forms->pngFile().empty());
}


TEST(SentPicture, ALibraryAddressGivesItsPathAsTheLibraryHasIt) {
    const std::string host = BuildSettings::shared().string("product_image_host");
    const struct {
        std::string address;
        std::optional<std::string> path;
    } cases[] = {
        {host + "/attachment/weibo/2027/a.jpg", "weibo/2027/a.jpg"},
        {host + "/attachment/weibo/a%20b.jpg", "weibo/a b.jpg"},
        {host + "/attachment/weibo/%E6%98%A5%E5%A4%A9.jpg", "weibo/春天.jpg"},
        {host + "/attachment/weibo/100%25.jpg", "weibo/100%.jpg"},
        {host + "/attachment/weibo/%2E%2E/x.jpg", std::nullopt},
        {host + "/attachment/weibo//x.jpg", std::nullopt},
        {host + "/attachment/", std::nullopt},
        {"http://elsewhere.test/attachment/weibo/a.jpg", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SentPicture::libraryPath(c.address), c.path) << c.address;
}

}  // namespace
