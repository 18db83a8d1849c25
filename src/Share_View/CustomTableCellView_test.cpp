#include "Share_View/CustomTableCellView.h"

#include <gtest/gtest.h>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/TextMeasurer.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "foundation/Clock.h"
#include "foundation/Reachability.h"
#include "graphics/NamedImages.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <cstdlib>
#include <map>

namespace {

// Gives each text the height the test names (0 for others), so the height rules can be checked to the point.
class FixedMeasurer : public TextMeasurer {
public:
    explicit FixedMeasurer(std::map<std::string, double> heights) : heights_(std::move(heights)) {}
    gfx::Size sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const override {
        fonts.push_back(font);
        widths.push_back(box.width);
        const auto found = heights_.find(std::string(text));
        return {box.width, found == heights_.end() ? 0 : found->second};
    }
    mutable std::vector<gfx::Font> fonts;
    mutable std::vector<double> widths;

private:
    std::map<std::string, double> heights_;
};

class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "Asia/Shanghai", 1);
        session = OverallData::sharedOverallData();
        session->setNFontSize(15);
        session->setBCheckSet(false);
        session->setBCheckloadPic(true);
    }
    void TearDown() override {
        TextMeasurer::setCurrent(nullptr);
        ns::Reachability::setOverride(std::nullopt);
        ns::Clock::useRealTime();
    }
    std::shared_ptr<FixedMeasurer> measure(std::map<std::string, double> heights) {
        auto measurer = std::make_shared<FixedMeasurer>(std::move(heights));
        TextMeasurer::setCurrent(measurer);
        return measurer;
    }
    static std::shared_ptr<Status> post(std::string text, std::string author = "作者") {
        auto status = std::make_shared<Status>();
        status->text = std::move(text);
        status->user = std::make_shared<User>();
        status->user->screen_name = std::move(author);
        return status;
    }
    std::shared_ptr<OverallData> session;
};

TEST_F(CellTest, TimeTextShowsMonthDayAndClockOfEitherServicesForm) {
    ns::Clock::set(1338858207);  // 2012-06-05 09:03:27 in Shanghai
    struct Case {
        const char* what;
        std::string createdAt;
        const char* shown;
    };
    const Case cases[] = {
        {"Sina, the clock as sent", "Tue May 31 17:46:55 +0800 2011", "05-31 17:46"},
        {"Sina, short month", "Tue Jun 05 09:03:27 +0800 2012", "06-05 09:03"},
        {"Sina, long month", "Tue June 05 09:03:27 +0800 2012", "06-05 09:03"},
        {"Sina, Sep", "Wed Sep 05 09:03:27 +0800 2012", "09-05 09:03"},
        {"Sina, Sept", "Wed Sept 05 09:03:27 +0800 2012", "09-05 09:03"},
        {"Sina, December", "Mon Dec 24 23:59:01 +0800 2012", "12-24 23:59"},
        {"Sina, unknown month word", "Tue Foo 05 09:03:27 +0800 2012", "Foo-05 09:03"},
        {"Tencent, just now", "1338858207", "06-05 09:03"},
        {"Tencent, minutes ago", "1338857787", "06-05 08:56"},
        {"Tencent, hours ago", "1338847407", "06-05 06:03"},
        {"Tencent, earlier today", "1338829201", "06-05 01:00"},
        {"Tencent, this year", "1335402207", "04-26 09:03"},
        {"Tencent, an earlier year", "1304298207", "05-02 09:03"},
        {"Tencent, the epoch", "0", "01-01 08:00"},
        {"missing", "", ""},
        {"Sina form cut short", "Tue May 31", ""},
        {"Sina form without the blank after the clock", "Tue May 31 17:46:55", ""},
        {"clock too short", "Tue May 31 17 +0800", ""},
        {"no number", "yesterday", ""},
        {"number with garbage", "1338858207abc", ""},
        {"first blank far in", "2012-06-05 09:03:27", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomTableCellView::timeFormatConversion(c.createdAt), c.shown) << c.what;
}

TEST(CellSource, TheClientNameIsTheLinksTextOrTheWholeSource) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(<a href="http://weibo.com/" rel="nofollow">新浪微博</a>)", "新浪微博"},
        {"iPhone客户端", "iPhone客户端"},
        {"<a href=x>未完", "未完"},
        {"", ""},
    };
    for (const auto& [source, name] : cases) EXPECT_EQ(CustomTableCellView::sourceName(source), name) << source;
}

TEST_F(CellTest, MessageRowHeight) {
    auto status = post("正文", "名字");
    auto measurer = measure({{"名字:正文", 36}, {"原作者:原文", 18}});
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 15));
    EXPECT_EQ(measurer->widths.back(), 250);

    status->thumbnail_pic = "http://pics.example/t.jpg";
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 169);

    session->setBCheckloadPic(false);
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79 + 38 + 15) << "an unloaded thumbnail shows the repost";
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 14));
    EXPECT_EQ(measurer->widths.back(), 230);
    session->setBCheckloadPic(true);
    status->thumbnail_pic.reset();
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79 + 38 + 90 + 15);
}

TEST_F(CellTest, TimelineRowHeight) {
    auto status = post("正文");
    measure({{"正文", 36}, {"原作者:原文", 18}, {"无图:原文", 18.7}});
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 95);
    status->thumbnail_pic = "http://pics.example/t.jpg";
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 185);

    status->thumbnail_pic.reset();
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 238);
    status->retweeted_status = post("原文", "无图");
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 81 + 38 + 25 + 14);

    session->setNFontSize(20);
    status->retweeted_status.reset();
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 45 + 36 + 5 + 14);
}

TEST_F(CellTest, CommentRecordAndLetterHeights) {
    auto measurer = measure({{"评论", 17}, {"记录", 36.6}, {"私信", 33.9}});
    EXPECT_EQ(CustomTableCellView::commentHeight("评论"), 67);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::systemFontOfSize(14));
    EXPECT_EQ(CustomTableCellView::commentHeight(""), 50);

    EXPECT_EQ(CustomTableCellView::recordHeight("记录"), 85);
    EXPECT_EQ(measurer->widths.back(), 250);
    EXPECT_EQ(CustomTableCellView::recordHeightWithPic_Pic("记录", false), 85);
    EXPECT_EQ(measurer->widths.back(), 320);
    EXPECT_EQ(CustomTableCellView::recordHeightWithPic_Pic("记录", true), 195);
    session->setBCheckloadPic(false);
    EXPECT_EQ(CustomTableCellView::recordHeightWithPic_Pic("记录", true), 85);

    EXPECT_EQ(CustomTableCellView::privateHeight("私信"), 83);
    EXPECT_EQ(CustomTableCellView::privateHeight(""), 50);
}

TEST_F(CellTest, PicturesLoadAsTheSettingAndTheNetworkSayOnceAfterEachSettingsChange) {
    struct Case {
        int setting;
        ns::NetworkStatus network;
        bool loads;
    };
    const Case cases[] = {
        {1, ns::NetworkStatus::notReachable, true},    {1, ns::NetworkStatus::reachableViaWWAN, true},
        {2, ns::NetworkStatus::reachableViaWiFi, true}, {2, ns::NetworkStatus::reachableViaWWAN, false},
        {2, ns::NetworkStatus::notReachable, false},    {0, ns::NetworkStatus::reachableViaWiFi, false},
    };
    auto status = post("正文");
    status->thumbnail_pic = "http://pics.example/t.jpg";
    measure({});
    for (const auto& c : cases) {
        session->setNNetWorkType(c.setting);
        session->setBCheckSet(true);
        ns::Reachability::setOverride(c.network);
        EXPECT_EQ(CustomTableCellView::weiboHeight(*status), c.loads ? 40 + 5 + 90 + 14 : 40 + 5 + 14);
        EXPECT_EQ(session->bCheckloadPic(), c.loads);
        EXPECT_FALSE(session->bCheckSet());
    }
    ns::Reachability::setOverride(ns::NetworkStatus::reachableViaWiFi);
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 29 + 14) << "the decision stands until the next settings change";
}

}  // namespace

namespace {

struct StripScreen : AccountStripTarget {
    std::vector<std::string> said;
    void tenAddNewBtnClick() override { said.push_back("add tencent"); }
    void sinaAddNewBtnClick() override { said.push_back("add sina"); }
    void easeAddNewBtnClick() override { said.push_back("add netease"); }
    void sohuAddNewBtnClick() override { said.push_back("add sohu"); }
    void tencentDeleteClick(ui::Button& b) override { said.push_back("delete tencent " + std::to_string(b.tag())); }
    void sinaDeleteClick(ui::Button& b) override { said.push_back("delete sina " + std::to_string(b.tag())); }
    void easeDeleteClick(ui::Button& b) override { said.push_back("delete netease " + std::to_string(b.tag())); }
    void sohuDeleteClick(ui::Button& b) override { said.push_back("delete sohu " + std::to_string(b.tag())); }
};

// A row on screen, as a table would show it.
std::shared_ptr<CustomTableCellView> shownRow(ui::Window& window, double height) {
    auto row = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "CustomTableCell");
    row->setFrame({0, 0, 320, height});
    window.addSubview(row);
    return row;
}

ui::ScrollView& stripOf(CustomTableCellView& row) {
    return *ui::testing::findAll<ui::ScrollView>(row.contentView()).at(0);
}

// The subviews of a kind, in order (not their descendants: a button holds image views of its own).
template <class T>
std::vector<T*> childrenOf(ui::View& parent) {
    std::vector<T*> out;
    for (const auto& view : parent.subviews())
        if (auto* child = dynamic_cast<T*>(view.get())) out.push_back(child);
    return out;
}
std::vector<ui::Button*> buttonsIn(ui::View& parent) { return childrenOf<ui::Button>(parent); }
// The pictures a row put into a button, besides the button's own image view.
std::vector<ui::ImageView*> picturesIn(ui::Button& button) {
    auto all = childrenOf<ui::ImageView>(button);
    std::erase(all, &button.imageView());
    return all;
}

}  // namespace

TEST(CellAccountStrip, TilesBadgesAndTheInUseMark) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getAccountImage();
    auto screen = std::make_shared<StripScreen>();
    auto row = shownRow(*window, 75);
    const auto accounts = ns::Value::array({
        ns::Value::dictionary({{"name", "1"}, {"nickname", "甲"}, {"head", "http://tp1.example/1/50/500"}}),
        ns::Value::dictionary({{"name", "2"}, {"nickname", "乙"}, {"head", ""}}),
        ns::Value::dictionary({{"name", "3"}, {"nickname", "丙"}}),
    });
    row->setScrollAccountListCell_btype_using_del_Targe(accounts, 1, "2", true, screen);
    ui::testing::settle();

    auto& strip = stripOf(*row);
    EXPECT_EQ(strip.frame(), (gfx::Rect{16, 0, 300, 80}));
    EXPECT_EQ(strip.contentSize(), (gfx::Size{225, 80}));
    const auto buttons = buttonsIn(strip);
    ASSERT_EQ(buttons.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[2 * i]->frame(), (gfx::Rect{26.0 + 70 * i, 5, 50, 80}));
        EXPECT_EQ(buttons[2 * i + 1]->frame(), (gfx::Rect{61.0 + 70 * i, -2, 19, 19}));
        EXPECT_EQ(buttons[2 * i + 1]->tag(), i);
    }
    EXPECT_NE(ui::testing::findByText(*buttons[0], "甲"), nullptr);
    EXPECT_EQ(picturesIn(*buttons[0]).size(), 1u) << "not in use";
    const auto marked = picturesIn(*buttons[2]);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[1]->frame(), (gfx::Rect{-3, 35, 19, 19}));
    EXPECT_EQ(marked[0]->image(), OVerallimage::sharedOVerallimage().log_image()) << "no address: the placeholder";

    ui::testing::tap(*buttons[0]);
    ui::testing::tap(*buttons[3]);
    EXPECT_EQ(screen->said, (std::vector<std::string>{"delete sina 1"})) << "a tile does nothing, a badge deletes";

    const auto bars = childrenOf<ui::ImageView>(row->contentView());
    EXPECT_EQ(bars[0]->frame(), (gfx::Rect{0, 0, 16, 74}));
    EXPECT_EQ(bars[0]->backgroundColor(), gfx::Color::rgb255(236, 78, 75));
}

TEST(CellAccountStrip, AServiceWithoutAccountsOffersTheAddTileEvenInDeleteMode) {
    auto window = ui::testing::startApplication();
    auto screen = std::make_shared<StripScreen>();
    auto row = shownRow(*window, 75);
    const std::pair<int, const char*> services[] = {{0, "add tencent"}, {1, "add sina"}, {2, "add netease"},
                                                    {3, "add sohu"}};
    for (const auto& [code, said] : services) {
        row->setScrollAccountListCell_btype_using_del_Targe(ns::Value::array(), code, "", true, screen);
        ui::testing::settle();
        auto& strip = stripOf(*row);
        EXPECT_EQ(strip.contentSize().width, 0);
        const auto buttons = buttonsIn(strip);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->frame(), (gfx::Rect{26, 0, 50, 80}));
        EXPECT_NE(ui::testing::findByText(*buttons[0], " 添加账号"), nullptr);
        ui::testing::tap(*buttons[0]);
        EXPECT_EQ(screen->said.back(), said);
        EXPECT_EQ(row->contentView().subviews().size(), 3u) << "separator, bar and strip only";
    }
}

TEST(CellAccountStrip, ServerEntriesShowTheirBindHeadAndNicknameAndNeverTheInUseMark) {
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 75);
    const auto entries = ns::Value::array({ns::Value::dictionary(
        {{"bind_nickname", "网易号"}, {"bind_extra", ns::Value::dictionary({{"bind_head", "not an address"}})}})});
    row->setScrollAccountListCell_btype_using_del_Targe(entries, 2, "", false, nullptr);
    ui::testing::settle();
    auto& strip = stripOf(*row);
    EXPECT_NE(ui::testing::findByText(strip, "网易号"), nullptr);
    EXPECT_EQ(buttonsIn(strip).size(), 1u) << "no badges outside delete mode";
    EXPECT_EQ(picturesIn(*buttonsIn(strip)[0]).size(), 1u);
}

TEST(CellPosition, AButtonsPositionCountsOnlyInsideTheListAsItIsNow) {
    EXPECT_EQ(positionInList(0, 1), 0u);
    EXPECT_EQ(positionInList(2, 3), 2u);
    EXPECT_EQ(positionInList(3, 3), std::nullopt);
    EXPECT_EQ(positionInList(-1, 3), std::nullopt);
    EXPECT_EQ(positionInList(0, 0), std::nullopt);
}

TEST(CellDownload, ProgressTextAndTheButtonItsStateCallsFor) {
    const std::pair<const char*, const char*> progress[] = {
        {"45.678901", "45.67%"}, {"100.000000", "100.00%"}, {"0", "0%"}, {"3.5", "3.5%"}};
    for (const auto& [stored, shown] : progress)
        EXPECT_EQ(CustomTableCellView::downloadProgressText(stored), shown);

    struct Screen : DownloadRowTarget {
        std::string said;
        void ContinueButtonClick(ui::Button& b) override { said = "continue " + std::to_string(b.tag()); }
        void CancelButtonClick(ui::Button& b) override { said = "cancel " + std::to_string(b.tag()); }
        void LoadNewButtonClick(ui::Button& b) override { said = "load new " + std::to_string(b.tag()); }
    };
    struct Case {
        int notFinished, paused, started;
        const char* title;
        const char* said;
    };
    const Case cases[] = {
        {0, 1, 1, "更新", "load new 4"}, {1, 1, 0, "继续", "continue 4"}, {1, 1, 1, "继续", "continue 4"},
        {1, 0, 0, "开始", "continue 4"}, {1, 0, 1, "暂停", "cancel 4"},
    };
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 50);
    auto screen = std::make_shared<Screen>();
    for (const auto& c : cases) {
        row->setDownLoadListCell_Count_nType_Row_bCheck_nLoadType_Taget("美食", "45.678901", c.notFinished, 4,
                                                                        c.paused, c.started, screen);
        ui::testing::settle();
        auto* button = dynamic_cast<ui::Button*>(ui::testing::findByText(row->contentView(), c.title));
        ASSERT_NE(button, nullptr) << c.title;
        EXPECT_EQ(button->frame(), (gfx::Rect{230, 5, 50 - 2, 34}));
        ui::testing::tap(*button);
        EXPECT_EQ(screen->said, c.said);
        EXPECT_EQ(ui::testing::findAll<ui::Button>(row->contentView()).size(), 1u);
    }
    EXPECT_NE(ui::testing::findByText(row->contentView(), "45.67%"), nullptr);
}

TEST(CellFriend, TheMarkFollowsTheSelectionAndTheButtonCarriesRowAndSection) {
    struct Screen : FriendPickerRowTarget {
        std::pair<int, std::string> said;
        void editButton(ui::Button& b) override { said = {b.tag(), b.titleLabel().text()}; }
    };
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMenuImage();
    const auto& images = OVerallimage::sharedOVerallimage();
    auto row = shownRow(*window, 60);
    auto screen = std::make_shared<Screen>();
    for (int selected : {1, 0}) {
        row->setweiboFriendsEditListCell_ContenText_ImageLog_nType_Row_Section_target("", "好友", nullptr, selected, 7,
                                                                                      2, screen);
        ui::testing::settle();
        const auto pictures = childrenOf<ui::ImageView>(*row->contentView().subviews().at(0));
        ASSERT_EQ(row->contentView().subviews().size(), 1u) << "nothing left of before";
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0]->image(), selected ? images.mnu_selectImage() : images.mnu_unselectImage());
    }
    auto buttons = ui::testing::findAll<ui::Button>(row->contentView());
    ASSERT_EQ(buttons.size(), 1u);
    ui::testing::tap(*buttons[0]);
    EXPECT_EQ(screen->said, (std::pair<int, std::string>{7, "2"}));
}
