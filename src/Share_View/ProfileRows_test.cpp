/*
 * Checks the profile helpers from dictionary to panel, with small hand-made users and
 * dictionaries. The first test fills both kinds of user and looks for converted values as well as
 * for keys that must be missing. The second follows measured text heights through the row rules
 * and the built cells, and the third reads the figures back from the panel by location. The
 * expected heights assume a standard row of 44, which the tests pass in themselves.
 */
#include "Share_View/ProfileRows.h"

#include <gtest/gtest.h>

#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

TEST(ProfileRows, TheDictionaryOfEitherServiceHoldsTextsAndLeavesOutWhatTheUserLacks) {
    User sina;
    sina.screen_name = "张伟的日常";
    sina.gender = "n";
    // Present but empty, so "无" is expected below; the Tencent user leaves its introduction unset
    // and must have no such key.
    sina.description = "";
    sina.followers_count = 12345;
    sina.verified = true;
    sina.verified_reason = "鹤帆认证";
    const ns::Value fromSina = profileDictionary(sina);
    EXPECT_EQ(fromSina["name"].stringValue(), "张伟的日常");
    EXPECT_EQ(fromSina["nick"].stringValue(), "张伟的日常");
    EXPECT_EQ(fromSina["sex"].stringValue(), "n");
    EXPECT_EQ(fromSina["instruction"].stringValue(), "无");
    EXPECT_EQ(fromSina["followernum"].stringValue(), "12345");
    EXPECT_EQ(fromSina["isvip"].stringValue(), "1");
    // Location and picture were never assigned on this user, and "privateFlag" belongs to the
    // Tencent overload.
    EXPECT_FALSE(fromSina.contains("location"));
    EXPECT_FALSE(fromSina.contains("headimg"));
    EXPECT_FALSE(fromSina.contains("privateFlag"));

    struct Case {
        int sex;
        const char* code;
    };
    // The 7 stands for a number without a case of its own, which must come out as an empty text.
    for (const Case c : {Case{1, "m"}, Case{2, "f"}, Case{0, "none"}, Case{7, ""}}) {
        qqUser tencent;
        tencent.name = "zhangwei88";
        tencent.nick = "张伟";
        tencent.sex = c.sex;
        // A value other than 1 shows that nonzero is normalised: the dictionary must read "1", not
        // "2".
        tencent.isvip = 2;
        tencent.send_private_flag = 2;
        tencent.favnum = 9;
        const ns::Value fromTencent = profileDictionary(tencent);
        EXPECT_EQ(fromTencent["sex"].stringValue(), c.code);
        EXPECT_EQ(fromTencent["name"].stringValue(), "zhangwei88");
        EXPECT_EQ(fromTencent["nick"].stringValue(), "张伟");
        EXPECT_EQ(fromTencent["isvip"].stringValue(), "1");
        EXPECT_EQ(fromTencent["privateFlag"].stringValue(), "2");
        EXPECT_EQ(fromTencent["topic"].stringValue(), "9");
        EXPECT_FALSE(fromTencent.contains("instruction"));
    }
}

TEST(ProfileRows, RowsAndHeightsFollowTheVerificationAndTheMeasuredTexts) {
    t::startApplication();
    const ns::Value plain = ns::Value::dictionary({{"instruction", "无"}, {"isvip", "0"}, {"location", "上海"}});
    EXPECT_EQ(profileRowCount(plain), 2);
    const double shortIntro = profileIntroductionHeight(plain);
    EXPECT_GT(shortIntro, 0);
    // The one-character introduction measures less than 44, so the row is 44 + 10 = 54.
    EXPECT_EQ(profileRowHeight(0, plain, shortIntro, 44), 54);
    // 80 reaches the standard row, so the other branch applies: 80 + 30 = 110. The height is
    // passed in directly, which keeps the check independent of fonts.
    EXPECT_EQ(profileRowHeight(0, plain, 80, 44), 110);
    EXPECT_EQ(profileRowHeight(1, plain, shortIntro, 44), 44);
    EXPECT_EQ(profileIntroductionHeight(ns::Value::dictionary({})), 0);

    const ns::Value verified = ns::Value::dictionary(
        {{"isvip", "1"}, {"vipDescription", std::string(40, 'x') + " " + std::string(200, 'y')}});
    EXPECT_EQ(profileRowCount(verified), 3);
    // A text lower than 44 would give exactly 54, so a larger result shows that these 241
    // characters were measured as several lines. The introduction height of 0 plays no part in row
    // 2.
    EXPECT_GT(profileRowHeight(2, verified, 0, 44), 54);
    auto row2 = profileCell(2, verified, 0);
    EXPECT_TRUE(t::findByText(*row2, "  认证信息:"));
    auto row1 = profileCell(1, plain, shortIntro);
    EXPECT_TRUE(t::findByText(*row1, "所在地:"));
    EXPECT_TRUE(t::findByText(*row1, "上海"));
}

TEST(ProfileRows, TheFooterPanelShowsTheFourFiguresWhereTheyBelong) {
    const ns::Value profile = ns::Value::dictionary(
        {{"followingnum", "12"}, {"weibonum", "3456"}, {"followernum", "78"}, {"topic", "x"}});
    std::shared_ptr<TTTQuadrantControl> panel;
    // The empty delegate shows that the panel can be built and filled without a receiver for its
    // taps.
    auto footer = profileFooter(profile, {}, panel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (gfx::Rect{10, 20, 300, 90}));
    struct Case {
        int location;
        std::int64_t number;
        const char* caption;
    };
    // Locations are listed in the order profileFooter fills them. The "x" stored under "topic" is
    // expected as 0, and its action must be set all the same.
    for (const Case c : {Case{2, 12, "关注"}, Case{1, 3456, "微博"}, Case{3, 78, "粉丝"}, Case{4, 0, "收藏"}}) {
        const auto* cell = panel->quadrantViewAtLocation(c.location);
        EXPECT_EQ(cell->number, c.number);
        EXPECT_EQ(cell->caption, c.caption);
        EXPECT_TRUE(cell->action);
    }
}

}  // namespace
