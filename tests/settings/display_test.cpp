// The display and picture settings seen where they act, as a person would: the home timeline, already open, lays its
// rows out again with the chosen font and without pictures once the user comes back to it, and a photo posted from
// its composer goes out at the chosen upload quality.
#include <gtest/gtest.h>

#include <string_view>

#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "composer/ComposerFixture.h"
#include "graphics/Image.h"
#include "settings/SettingsFixture.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"

using settingstest::Settings;
namespace t = ui::testing;

namespace {

struct Row {
    double height = 0;
    double nameFontSize = 0;  // the author's name
    int pictures = 0;         // 80 × 80 thumbnails
};

// How a row of the home timeline looks now.
Row look(HomeweiboViewController& home, int row) {
    auto& table = *home.table_list;
    table.scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    t::settle();
    Row seen;
    seen.height = table.rectForRowAtIndexPath({0, row}).height();
    auto cell = table.cellForRowAtIndexPath({0, row});
    if (!cell) return seen;
    const auto post = home.postAt(static_cast<std::size_t>(row));
    const std::string name = post && post->user ? post->user->screen_name.value_or("") : "";
    for (auto* label : t::findAll<ui::Label>(cell->contentView()))
        if (!name.empty() && label->text() == name) seen.nameFontSize = label->font().pointSize();
    for (auto* view : t::findAll<ui::ImageView>(cell->contentView()))
        if (view->frame().size.width == 80 && view->frame().size.height == 80) ++seen.pictures;
    return seen;
}

// The picture of a multipart request as the service received it.
gfx::Image::Ptr uploadedPicture(const std::string& request) {
    const auto named = request.find("filename=");
    if (named == std::string::npos) return nullptr;
    const auto start = request.find("\r\n\r\n", named);
    const auto end = request.find("\r\n--", start);
    if (start == std::string::npos || end == std::string::npos) return nullptr;
    return gfx::Image::decode(std::string_view(request).substr(start + 4, end - start - 4));
}

}  // namespace

TEST(DisplaySettings, TheOpenTimelineAndTheComposerFollowTheNewFontPicturesAndQuality) {
    ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value("1850000001"));
    Settings settings;
    auto& app = *settings.shell.app;
    app.addOperateViewController(1);
    t::advance(1.0);
    auto homeStack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->viewControllers()[0]);
    ASSERT_TRUE(homeStack);
    auto home = std::dynamic_pointer_cast<HomeweiboViewController>(homeStack->viewControllers()[0]);
    ASSERT_TRUE(home);
    ASSERT_TRUE(t::waitFor([&] { return !home->isLoading() && home->postCount() > 0; }));
    t::settle();

    // One post with a picture of its own and one of plain text, as the timeline shows them now.
    int withPicture = -1, plain = -1;
    for (std::size_t row = 0; row < home->postCount(); ++row) {
        const auto post = home->postAt(row);
        if (post->thumbnail_pic && withPicture < 0) withPicture = static_cast<int>(row);
        if (!post->thumbnail_pic && !post->retweeted_status && plain < 0) plain = static_cast<int>(row);
    }
    ASSERT_GE(withPicture, 0);
    ASSERT_GE(plain, 0);
    const Row plainBefore = look(*home, plain), pictureBefore = look(*home, withPicture);
    EXPECT_EQ(plainBefore.nameFontSize, 15);
    EXPECT_EQ(pictureBefore.pictures, 1);

    // The large font and no pictures, chosen in the settings.
    app.addOperateViewController(5);
    t::advance(1.0);
    settings.tap("显示设置");
    settings.tap("字体设置");
    settings.tap("大号字体");
    settings.back();
    settings.tap("图片显示设置");
    settings.tap("不显示图片");
    settings.back();
    settings.back();
    // The low upload quality.
    settings.tap("发送设置");
    settings.tap("低品质");
    settings.back();

    // Back on the timeline: every row measured and drawn again.
    app.addOperateViewController(1);
    t::advance(1.0);
    t::settle();
    const Row plainAfter = look(*home, plain), pictureAfter = look(*home, withPicture);
    EXPECT_EQ(plainAfter.nameFontSize, 17);
    EXPECT_GT(plainAfter.height, plainBefore.height);
    EXPECT_EQ(pictureAfter.nameFontSize, 17);
    EXPECT_EQ(pictureAfter.pictures, 0);
    EXPECT_LT(pictureAfter.height, pictureBefore.height);

    // A photo from the camera, posted from the timeline's composer, goes out scaled to the low quality.
    auto write = home->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(write && write->customView());
    t::tap(*write->customView());
    t::advance(1.0);
    auto composerStack =
        std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->presentedViewController());
    ASSERT_TRUE(composerStack);
    auto composer = std::dynamic_pointer_cast<SentViewController>(composerStack->topViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(t::typeInto(*composer->textView(), "山顶的照片"));
    ui::ImagePickerController::setCameraPicture(gfx::Image::blank(640, 480));
    t::tap(*t::findByImage(*composer->view(), gfx::imageNamed("1_16.png")));
    ASSERT_TRUE(t::pressActionSheetButton("相机"));
    t::advance(1.0);
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(composerStack->presentedViewController());
    ASSERT_TRUE(picker);
    picker->pick(gfx::Image::blank(640, 480));
    t::advance(1.0);
    ASSERT_TRUE(t::tapText("保存"));
    t::advance(1.0);
    ASSERT_TRUE(t::waitFor([&] { return composer->dataImage().has_value(); }));
    settings.standIn.clearLog();
    auto send = composer->navigationItem().rightBarButtonItem();
    if (send->title() != "发送") t::tap(*send->customView());
    t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    EXPECT_EQ(Settings::answerAlert("确定"), "发送成功！");
    const auto uploads = composertest::received(settings.standIn, "sina_v2", "/statuses/upload.json");
    ASSERT_EQ(uploads.size(), 1u);
    const auto sent = uploadedPicture(uploads[0]);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 136);
    EXPECT_EQ(sent->pixelHeight(), 102);
}
