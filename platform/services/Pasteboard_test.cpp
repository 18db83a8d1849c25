// The general pasteboard keeps its text on the host's clipboard, where other programs read and write it.
#include "services/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

struct Pasteboard : ::testing::Test {
    // Stands in for the desktop's clipboard, which another program reads and writes too.
    std::shared_ptr<kit::MemoryClipboard> desktop = std::make_shared<kit::MemoryClipboard>();
    kit::Pasteboard& pasteboard = kit::Pasteboard::general();

    void SetUp() override { pasteboard.setHostClipboard(desktop); }
    void TearDown() override { pasteboard.setHostClipboard(nullptr); }
};

TEST_F(Pasteboard, TextRoundTripsThroughTheHostClipboard) {
    pasteboard.setString("转发 http://t.cn/abc 😀");
    EXPECT_EQ(desktop->text(), "转发 http://t.cn/abc 😀");

    desktop->setText("链接 http://a.cn/x?y=1");  // copied in another program
    EXPECT_EQ(pasteboard.string(), "链接 http://a.cn/x?y=1");

    pasteboard.clear();
    EXPECT_EQ(desktop->text(), std::nullopt);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST_F(Pasteboard, APictureReplacesTheTextUntilTextIsCopiedAgainHereOrElsewhere) {
    desktop->setText("旧的文字");
    const gfx::Image::Ptr picture = gfx::Image::blank(4, 3);
    pasteboard.setImage(picture);
    EXPECT_EQ(pasteboard.image(), picture);
    // The host clipboard takes text alone: it holds nothing that another program would paste in the picture's place.
    EXPECT_EQ(desktop->text(), std::nullopt);
    EXPECT_EQ(pasteboard.string(), std::nullopt);

    desktop->setText("别处拷贝的");
    EXPECT_EQ(pasteboard.image(), nullptr);
    EXPECT_EQ(pasteboard.string(), "别处拷贝的");

    pasteboard.setImage(picture);
    pasteboard.setString("这里拷贝的");
    EXPECT_EQ(pasteboard.image(), nullptr);
    EXPECT_EQ(desktop->text(), "这里拷贝的");
}

}  // namespace
