/*
 * Checks the table rows of a microblog client: the height computed for a row, the views it builds
 * with their frames, and the calls a tap sends to its screen object. Height tests swap in a
 * measurer with fixed text heights, so sums are exact. Layout tests start the application, load
 * shared pictures, configure a row in a window, let it settle, then look views up by kind or text
 * and compare or tap them. Settings, measurer, clock, network and time zone are shared by the
 * whole process, so the fixture prepares them before a test and undoes the replaced measurer,
 * clock and network afterwards.
 */
#include "Share_View/CustomTableCellView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_View/JSTwitterCoreTextView.h"
#include "Share_View/MyTextView.h"
#include "Share_View/TextMeasurer.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "graphics/NamedImages.h"
#include "graphics/Text.h"
#include "kits/AnimatedImageView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/testing/KeptBytes.h"

#include <cstdlib>
#include <map>

namespace {

// Gives each text the height the test names (0 for others), so the height rules can be checked to the point.
class FixedMeasurer : public TextMeasurer {
public:
    // Takes the map by value and moves it in, so a test can pass a braced list. A key must be the
    // exact string the row code measures, with the author's name and separator where the row adds
    // them.
    explicit FixedMeasurer(std::map<std::string, double> heights) : heights_(std::move(heights)) {}
    // Notes the font and box width of the call and answers with the same textWidth for whatever
    // text is asked about. Font and width do not influence the answer, so a test that cares about
    // them has to look at the recorded lists.
    gfx::Size sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const override {
        fonts.push_back(font);
        widths.push_back(box.width);
        return {textWidth, heightOf(text)};
    }
    // Records into the same two lists as sizeOfText, so fonts.back() and widths.back() describe
    // the latest measurement whichever of the two ways the row code took.
    double richTextHeight(const std::string& text, const std::string& fontName, double fontSize,
                          double width) const override {
        fonts.push_back(gfx::Font::fontWithName_size(fontName, fontSize));
        widths.push_back(width);
        return heightOf(text);
    }
    double textWidth = 0;
    // Mutable because the overridden measuring methods are const and still have to record. Both
    // lists grow by one entry per call and are not cleared between checks, which is why tests read
    // the last entry.
    mutable std::vector<gfx::Font> fonts;
    mutable std::vector<double> widths;

private:
    // An unlisted text counts as height 0 and does not fail by itself. If the message height
    // measured something other than "名字:正文", the result would be 29 + 0 + 14 = 43 in place of the
    // expected 79, so the wrong string shows up as a wrong sum.
    double heightOf(std::string_view text) const {
        const auto found = heights_.find(std::string(text));
        return found == heights_.end() ? 0 : found->second;
    }
    std::map<std::string, double> heights_;
};

// Puts the shared session into a known state before a test and takes replaced globals away after
// it. Tests that read or change the font size, the picture settings or the measurer belong on this
// fixture, because those values outlive a single test.
class CellTest : public ::testing::Test {
protected:
    // The time zone is set anew for each test on this fixture, so one that switches to New York
    // does not shift the times expected by the next. Font size 15 is the base of the expected
    // heights and fonts: reposts are measured at 14, detail text at 16.
    void SetUp() override {
        ::setenv("TZ", "Asia/Shanghai", 1);
        session = OverallData::sharedOverallData();
        session->setNFontSize(15);
        // With this flag false, the height methods take the picture decision below as it stands.
        // Set to true, it would make the next height call decide afresh from the setting and the
        // network and overwrite the value the test chose.
        session->setBCheckSet(false);
        session->setBCheckloadPic(true);
    }
    // The measurer, network override and clock are installed through static calls and do not go
    // away with the fixture object. Without these three lines a later test would measure with this
    // test's map or run at its pinned time.
    void TearDown() override {
        TextMeasurer::setCurrent(nullptr);
        ns::Reachability::setOverride(std::nullopt);
        ns::Clock::useRealTime();
    }
    // Installs a fresh measurer and hands it back, so a test can read the recorded fonts and
    // widths or set textWidth afterwards. A second call replaces the first map entirely; heights
    // do not add up across calls.
    std::shared_ptr<FixedMeasurer> measure(std::map<std::string, double> heights) {
        auto measurer = std::make_shared<FixedMeasurer>(std::move(heights));
        TextMeasurer::setCurrent(measurer);
        return measurer;
    }
    // Builds the smallest post the rows accept here: a text and an author, with no picture and no
    // repost set. Tests add those afterwards. The default author matters for expected strings,
    // such as "作者: 正文" in the plain post row.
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
    // Pinning the clock fixes how old the cases are. The expected texts stay absolute: 1338857787
    // is 420 seconds earlier and shows as 08:56, not as "7 minutes ago".
    ns::Clock::set(1338858207);  // 2012-06-05 09:03:27 in Shanghai
    struct Case {
        const char* what;
        std::string createdAt;
        const char* shown;
    };
    // Two input forms lead to one output form. Words with a zone are parsed by position and need
    // the blank after the clock; a string made of digits alone counts as seconds since 1970. An
    // unknown month word is kept as it is, giving "Foo-05 09:03", while input that fits neither
    // form gives an empty text. Second 0 shows 08:00 because Shanghai is eight hours ahead of UTC.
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

TEST_F(CellTest, TimeTextOfEitherServiceShowsTheSameMomentInTheDevicesZone) {
    ::setenv("TZ", "America/New_York", 1);
    // The offset in the text is honoured before converting to the device's zone. 17:46 at +0800 is
    // 09:46 UTC, and New York in summer is four hours behind, hence 05:46. In winter the gap is
    // five hours, so 03:30 on January 1 in China becomes 14:30 on December 31, changing the day
    // and month too.
    const std::pair<const char*, const char*> cases[] = {
        {"Tue May 31 17:46:55 +0800 2011", "05-31 05:46"},
        {"1306835215", "05-31 05:46"},  // the same moment from Tencent
        {"Mon Dec 24 23:59:01 +0800 2012", "12-24 10:59"},
        {"Tue Jan 01 03:30:00 +0800 2013", "12-31 14:30"},
        {"Tue May 31 17:46:55 +0000 2011", "05-31 13:46"},
    };
    for (const auto& [createdAt, shown] : cases)
        EXPECT_EQ(CustomTableCellView::timeFormatConversion(createdAt), shown) << createdAt;
}

TEST(CellSource, TheClientNameIsTheLinksTextOrTheWholeSource) {
    // Covers a complete link, plain text without markup, a link whose closing tag is absent, where
    // the text runs to the end of the string, and an empty source, which gives an empty name.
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
    // The keys show what the message row measures: author, colon and text as one string, for the
    // post and for the repost. The first sum is 29 + 36 + 14 = 79, with the text measured at the
    // full 250 width.
    auto measurer = measure({{"名字:正文", 36}, {"原作者:原文", 18}});
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 15));
    EXPECT_EQ(measurer->widths.back(), 250);

    status->thumbnail_pic = "http://pics.example/t.jpg";
    // A picture that loads adds a slot of 90 points, 79 + 90 = 169.
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 169);

    session->setBCheckloadPic(false);
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    // The repost adds its text plus 20, so 18 becomes 38, and a further 15. Its own picture adds
    // nothing while loading is off. In total 79 + 38 + 15 = 132, measured one point smaller and 20
    // points narrower than the post's text.
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79 + 38 + 15) << "an unloaded thumbnail shows the repost";
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 14));
    EXPECT_EQ(measurer->widths.back(), 230);
    session->setBCheckloadPic(true);
    // The post's own picture has to go first: once pictures load again it would take the place of
    // the repost. Without it the repost is counted together with its 90 point picture, 79 + 38 +
    // 90 + 15 = 222.
    status->thumbnail_pic.reset();
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 79 + 38 + 90 + 15);
}

TEST_F(CellTest, TimelineRowHeight) {
    auto status = post("正文");
    // Timeline rows measure the post's text alone, since the author has a line of its own, while
    // the repost is still measured with its author in front. The third height has a fraction to
    // show that it is cut off: 20 + 18.7 counts as 38.
    measure({{"正文", 36}, {"原作者:原文", 18}, {"无图:原文", 18.7}});
    // 40 above the text, 36 for the text, 5 below and 14 at the foot make 95.
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 95);
    status->thumbnail_pic = "http://pics.example/t.jpg";
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 185);

    status->thumbnail_pic.reset();
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    // The first 81 is 40 + 36 + 5. The repost then brings 38 for its text and 105 for its picture
    // and margins, and the foot 14, which makes 238. Without a picture, the next check has 25 in
    // place of 105.
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 238);
    status->retweeted_status = post("原文", "无图");
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 81 + 38 + 25 + 14);

    // The measurer ignores the font, so the text stays at 36 and the growth comes from the row's
    // own rule: the space above rises from 40 to 45 when the font goes from 15 to 20.
    session->setNFontSize(20);
    status->retweeted_status.reset();
    EXPECT_EQ(CustomTableCellView::weiboHeight(*status), 45 + 36 + 5 + 14);
}

TEST_F(CellTest, CommentRecordAndLetterHeights) {
    // Fractions are chosen to catch a change in rounding. A letter of 33.9 gives 50 + 33.9 = 83.9,
    // which is returned as 83, and an empty letter or comment falls back to the bare 50.
    auto measurer = measure({{"评论", 17}, {"记录", 36.6}, {"私信", 33.9}});
    EXPECT_EQ(CustomTableCellView::commentHeight("评论"), 67);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::systemFontOfSize(14));
    EXPECT_EQ(CustomTableCellView::commentHeight(""), 50);

    EXPECT_EQ(CustomTableCellView::recordHeight("记录"), 85);
    EXPECT_EQ(measurer->widths.back(), 250);
    // Both record heights agree on 85 because the measurer does not look at the width. What tells
    // them apart is the width they ask for, 250 without the picture variant and 320 with it, so
    // the recorded widths are checked as well.
    EXPECT_EQ(CustomTableCellView::recordHeightWithPic_Pic("记录", false), 85);
    EXPECT_EQ(measurer->widths.back(), 320);
    // A record's picture takes 110 points, more than the 90 of a post, and only counts while
    // pictures load: 85 + 110 = 195, then 85 again once loading is off.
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
    // Setting 1 loads on whatever network, even when none is reported; setting 2 loads on WiFi
    // alone; setting 0 does not load even there. The order matters to the end of the test, since
    // the last case leaves the decision at "do not load".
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
        // Raising this flag stands for a change in the settings. The next height call then asks
        // for the network, stores the outcome in bCheckloadPic and lowers the flag, so the
        // override has to be in place before weiboHeight runs.
        session->setBCheckSet(true);
        ns::Reachability::setOverride(c.network);
        // No text height is listed, so the text counts as 0 and the sums are plain: 40 + 5 + 90 +
        // 14 = 149 with the picture, 59 without.
        EXPECT_EQ(CustomTableCellView::weiboHeight(*status), c.loads ? 40 + 5 + 90 + 14 : 40 + 5 + 14);
        EXPECT_EQ(session->bCheckloadPic(), c.loads);
        EXPECT_FALSE(session->bCheckSet());
    }
    ns::Reachability::setOverride(ns::NetworkStatus::reachableViaWiFi);
    // The message height reads the same stored decision as the timeline height: 29 + 0 + 14 = 43,
    // with no 90 for the picture although WiFi is reported.
    EXPECT_EQ(CustomTableCellView::computeHeight(*status), 29 + 14) << "the decision stands until the next settings change";
}

}  // namespace

namespace {

// Writes one line per call in the order the calls arrive. Delete calls include the badge's tag,
// which is the account's position in the strip, so a test can tell which of several equal badges
// was hit.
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
    // The frame is set before the row is configured, because layouts such as the coloured bar
    // follow the row's height. The window holds the row as a subview and the caller shares it;
    // tests that build rows in a loop remove the old one themselves.
    auto row = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "CustomTableCell");
    row->setFrame({0, 0, 320, height});
    window.addSubview(row);
    return row;
}

ui::ScrollView& stripOf(CustomTableCellView& row) {
    // Taking the first match with at() makes a row without a strip throw and fail the test there,
    // instead of reading past the end. Call it again after each new configuration, since the row
    // rebuilds its content.
    return *ui::testing::findAll<ui::ScrollView>(row.contentView()).at(0);
}

// The subviews of a kind, in order (not their descendants: a button holds image views of its own).
template <class T>
std::vector<T*> childrenOf(ui::View& parent) {
    // The returned pointers own nothing and are good only while the view tree keeps those views.
    // Look them up again after configuring the row anew.
    std::vector<T*> out;
    for (const auto& view : parent.subviews())
        if (auto* child = dynamic_cast<T*>(view.get())) out.push_back(child);
    return out;
}
std::vector<ui::Button*> buttonsIn(ui::View& parent) { return childrenOf<ui::Button>(parent); }
// The pictures a row put into a button, besides the button's own image view.
std::vector<ui::ImageView*> picturesIn(ui::Button& button) {
    // A button's own image view is one of its subviews and would otherwise count as a picture.
    // What remains keeps its order: in an account tile the head comes first and the in-use mark
    // second.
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
    // The three accounts differ in their head picture: an address, an empty string and no entry at
    // all. The account in use is found by its name, "2", and not by its position or nickname.
    const auto accounts = ns::Value::array({
        ns::Value::dictionary({{"name", "1"}, {"nickname", "甲"}, {"head", "http://tp1.example/1/50/500"}}),
        ns::Value::dictionary({{"name", "2"}, {"nickname", "乙"}, {"head", ""}}),
        ns::Value::dictionary({{"name", "3"}, {"nickname", "丙"}}),
    });
    row->setScrollAccountListCell_btype_using_del_Targe(accounts, 1, "2", true, screen);
    ui::testing::settle();

    auto& strip = stripOf(*row);
    EXPECT_EQ(strip.frame(), (gfx::Rect{16, 0, 300, 80}));
    // The scrollable width is 70 for each tile plus 15: 3 * 70 + 15 = 225.
    EXPECT_EQ(strip.contentSize(), (gfx::Size{225, 80}));
    const auto buttons = buttonsIn(strip);
    // Delete mode gives each tile a badge right after it, so even positions are tiles and odd ones
    // are badges. The loop below and the taps further down rely on this order.
    ASSERT_EQ(buttons.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[2 * i]->frame(), (gfx::Rect{26.0 + 70 * i, 5, 50, 80}));
        // A badge starts 35 to the right of its tile's left edge and 7 above its top, so it
        // overhangs the corner. For the second tile that is 96 + 35 = 131. Its tag is the
        // account's position, not its button position.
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
    // Button 3 is the badge of the second account, so the call carries tag 1. The tile tapped
    // before it leaves no entry in the list.
    ui::testing::tap(*buttons[3]);
    EXPECT_EQ(screen->said, (std::vector<std::string>{"delete sina 1"})) << "a tile does nothing, a badge deletes";

    const auto bars = childrenOf<ui::ImageView>(row->contentView());
    // The service's coloured bar is one point lower than the 75 point row and 16 wide, which is
    // exactly where the strip begins.
    EXPECT_EQ(bars[0]->frame(), (gfx::Rect{0, 0, 16, 74}));
    EXPECT_EQ(bars[0]->backgroundColor(), gfx::Color::rgb255(236, 78, 75));
}

TEST(CellAccountStrip, AServiceWithoutAccountsOffersTheAddTileEvenInDeleteMode) {
    auto window = ui::testing::startApplication();
    auto screen = std::make_shared<StripScreen>();
    auto row = shownRow(*window, 75);
    // Pairs the service code passed to the row with the call its add tile must send. One row is
    // reused for all four codes, so a leftover from the previous service would show as an extra
    // button or subview.
    const std::pair<int, const char*> services[] = {{0, "add tencent"}, {1, "add sina"}, {2, "add netease"},
                                                    {3, "add sohu"}};
    for (const auto& [code, said] : services) {
        row->setScrollAccountListCell_btype_using_del_Targe(ns::Value::array(), code, "", true, screen);
        ui::testing::settle();
        auto& strip = stripOf(*row);
        // With no accounts the content width is 0, so nothing scrolls, and the add tile sits at
        // the top edge (y 0) where an account tile would start at 5.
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
    // Entries of this kind use other keys than local accounts: bind_nickname for the name, and
    // bind_head nested inside bind_extra for the picture. The head here is deliberately no usable
    // address, and the tile must still appear with a single picture.
    const auto entries = ns::Value::array({ns::Value::dictionary(
        {{"bind_nickname", "网易号"}, {"bind_extra", ns::Value::dictionary({{"bind_head", "not an address"}})}})});
    // The row is given no target here; it is only looked at, so no tap follows.
    row->setScrollAccountListCell_btype_using_del_Targe(entries, 2, "", false, nullptr);
    ui::testing::settle();
    auto& strip = stripOf(*row);
    EXPECT_NE(ui::testing::findByText(strip, "网易号"), nullptr);
    EXPECT_EQ(buttonsIn(strip).size(), 1u) << "no badges outside delete mode";
    EXPECT_EQ(picturesIn(*buttonsIn(strip)[0]).size(), 1u);
}

TEST(CellPosition, AButtonsPositionCountsOnlyInsideTheListAsItIsNow) {
    // A button's tag can be older than the list it points into. The position is therefore compared
    // with the current count and comes back empty when it falls outside: with three entries, 2 is
    // the last valid position and 3 is already out. An empty list has no valid position, not even
    // 0.
    EXPECT_EQ(positionInList(0, 1), 0u);
    EXPECT_EQ(positionInList(2, 3), 2u);
    EXPECT_EQ(positionInList(3, 3), std::nullopt);
    EXPECT_EQ(positionInList(-1, 3), std::nullopt);
    EXPECT_EQ(positionInList(0, 0), std::nullopt);
}

TEST(CellDownload, ProgressTextAndTheButtonItsStateCallsFor) {
    // Digits after the second decimal are cut, not rounded: 45.678901 shows 45.67%, where rounding
    // would give 45.68%. Text with fewer decimals is not padded, so 3.5 stays 3.5%.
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
    // The flags are weighed in order. A finished download offers the update whatever the other two
    // say; otherwise paused wins over started, as the third case shows; then started decides
    // between pausing and starting. Starting and continuing both arrive as ContinueButtonClick, so
    // the title is the only difference between them.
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
        // The button is found by the title it should have and then cast, so a title that landed on
        // a plain label would fail here as well.
        auto* button = dynamic_cast<ui::Button*>(ui::testing::findByText(row->contentView(), c.title));
        ASSERT_NE(button, nullptr) << c.title;
        EXPECT_EQ(button->frame(), (gfx::Rect{230, 5, 50 - 2, 34}));
        ui::testing::tap(*button);
        EXPECT_EQ(screen->said, c.said);
        // The same row is configured for all five cases. A button left from an earlier one would
        // lie over the new one and could take its tap.
        EXPECT_EQ(ui::testing::findAll<ui::Button>(row->contentView()).size(), 1u);
    }
    EXPECT_NE(ui::testing::findByText(row->contentView(), "45.67%"), nullptr);
}

TEST(CellFriend, TheMarkFollowsTheSelectionAndTheButtonCarriesRowAndSection) {
    struct Screen : FriendPickerRowTarget {
        std::pair<int, std::string> said;
        // The row number travels in the button's tag and the section number in its title, because
        // a button has one tag but the screen needs both.
        void editButton(ui::Button& b) override { said = {b.tag(), b.titleLabel().text()}; }
    };
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMenuImage();
    const auto& images = OVerallimage::sharedOVerallimage();
    auto row = shownRow(*window, 60);
    auto screen = std::make_shared<Screen>();
    // Selected comes first, so the second round shows that the tick is replaced on a reused row
    // and does not remain under the empty mark.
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

TEST_F(CellTest, DetailAndTopicHeightsUseTheRichTextMeasure) {
    auto status = post("正文", "原作者");
    auto measurer = measure({{"正文", 40}, {"原作者:原文", 18}});
    // 75 + 40 + 14 = 129. The detail text is measured one point larger than the base font, at 16,
    // and at 290 points wide.
    EXPECT_EQ(CustomTableCellView::weiboDetailHeight(*status), 129);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 16));
    EXPECT_EQ(measurer->widths.back(), 290);
    status->thumbnail_pic = "http://pics.example/t.jpg";
    session->setBCheckloadPic(false);
    // Loading is off, yet the 90 stays: 129 + 90 = 219. This differs from the other heights,
    // because the detail row keeps the slot and shows a placeholder in it.
    EXPECT_EQ(CustomTableCellView::weiboDetailHeight(*status), 219) << "the detail row counts pictures that do not load";
    status->thumbnail_pic.reset();
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    // The repost's text counts 20 + 18 = 38, its picture 90 and its margins 20; with the post's
    // own 75 + 40 and the foot of 14 that makes 277.
    EXPECT_EQ(CustomTableCellView::weiboDetailHeight(*status), 75 + 38 + 90 + 20 + 14 + 40);
    EXPECT_EQ(measurer->widths.back(), 270);

    session->setBCheckloadPic(true);
    status = post("正文");
    // The topic row's fixed parts are 30 above the text and 34 below, so 30 + 40 + 34 = 104. Its
    // text is measured at 230.
    EXPECT_EQ(CustomTableCellView::TopicHeight(*status), 64 + 40);
    EXPECT_EQ(measurer->widths.back(), 230);
    status->thumbnail_pic = "http://pics.example/t.jpg";
    EXPECT_EQ(CustomTableCellView::TopicHeight(*status), 64 + 40 + 90);
    session->setBCheckloadPic(false);
    EXPECT_EQ(CustomTableCellView::TopicHeight(*status), 64 + 40) << "an unloaded picture adds nothing";
    session->setBCheckloadPic(true);
    status->thumbnail_pic.reset();
    status->retweeted_status = post("原文", "原作者");
    status->retweeted_status->thumbnail_pic = "http://pics.example/r.jpg";
    // 70 is 30 + 40 for the post itself. The repost adds 30 + 18 = 48 for its text, 70 for its
    // picture and 20 for margins, and the foot 34, giving 242.
    EXPECT_EQ(CustomTableCellView::TopicHeight(*status), 70 + (48 + 70 + 20) + 34);
    EXPECT_EQ(measurer->fonts.back(), gfx::Font::fontWithName_size("Helvetica", 14));
    EXPECT_EQ(measurer->widths.back(), 210);
}

namespace {

// Records which picture was opened and which row was forwarded. The picture button carries the
// address in its title, so that text is what gets noted. The index starts at -1 so that a real tap
// on row 0 can be told from no tap.
struct TimelineScreen : TopicRowTarget {
    std::vector<std::string> opened;
    int forwarded = -1;
    void showImage(ui::Button& sender) override { opened.push_back(sender.titleLabel().text()); }
    void ForwardButtonClick(ui::Button& sender) override { forwarded = sender.tag(); }
    void textView_linkTapped(JSCoreTextView&, const TextLink&) override {}
};

struct DetailScreen : StatusDetailRowTarget {
    std::vector<std::string> opened;
    int profiles = 0;
    void showImage(ui::Button& sender) override { opened.push_back(sender.titleLabel().text()); }
    void detailPerButtonClick() override { ++profiles; }
    void textView_linkTapped(JSCoreTextView&, const TextLink&) override {}
};

// Rows that add the avatar to the content view first have their container at position 1; for rows
// where the container comes first, tests pass 0. A missing container makes at() throw, which fails
// the test at that point.
ui::View& containerOf(CustomTableCellView& row, std::size_t index = 1) {
    return *row.contentView().subviews().at(index);
}

std::vector<gfx::Rect> framesOf(const std::vector<ui::View*>& views) {
    std::vector<gfx::Rect> out;
    for (auto* view : views) out.push_back(view->frame());
    return out;
}

// Thumbnail and original get different addresses, so a test can tell that a tap opens the
// original. Both point to the local machine, so no request leaves it.
std::shared_ptr<Status> pictured(std::shared_ptr<Status> status, const std::string& name) {
    status->thumbnail_pic = "http://127.0.0.1:1/" + name + "-thumb.jpg";
    status->original_pic = "http://127.0.0.1:1/" + name + ".jpg";
    return status;
}

}  // namespace

TEST_F(CellTest, TimelineRowLaysOutPictureCountsAndOpensThePicture) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMyWeibo();
    OVerallimage::sharedOVerallimage().getBroadImage();
    auto screen = std::make_shared<TimelineScreen>();
    auto row = shownRow(*window, 200);
    auto status = pictured(post("今天天气很好"), "own");
    status->fcount = 123;
    status->mcount = 45;
    status->user->verified = true;
    status->created_at = "Tue Jun 05 09:03:27 +0800 2012";
    status->source = R"(<a href="http://weibo.com/">新浪微博</a>)";
    row->setweiboHomeListNewCell_LogImage_target_Index(*status, nullptr, screen, 3);
    ui::testing::settle();

    auto& container = containerOf(*row, 0);
    EXPECT_EQ(container.frame().x(), 60);
    const auto texts = childrenOf<MyTextView>(container);
    ASSERT_EQ(texts.size(), 1u);
    // Real fonts are used here, so the text height is read back from the built view instead of
    // being assumed. The other frames are then checked relative to t, the lower edge of the text
    // below the 35 point author line.
    const int t = static_cast<int>(35 + texts[0]->frame().height());
    EXPECT_NE(ui::testing::findByText(container, "06-05 09:03"), nullptr);
    EXPECT_EQ(ui::testing::findByText(container, "来自 新浪微博")->frame(), (gfx::Rect{0, t + 100.0 - 5, 150, 14}));
    const auto buttons = buttonsIn(container);
    ASSERT_EQ(buttons.size(), 3u);
    // A picture takes 100 points: 10 above, 80 for itself and 10 below. The line with source and
    // counts starts 5 points higher than that, at t + 95.
    EXPECT_EQ(buttons[0]->frame(), (gfx::Rect{20, t + 10.0, 80, 80}));
    EXPECT_EQ(framesOf({buttons[1], buttons[2]}),
              (std::vector<gfx::Rect>{{160, t + 95.0, 16, 16}, {210, t + 95.0, 16, 16}}));
    // The number labels grow with their digits, 30 wide for 123 and 20 for 45.
    EXPECT_EQ(ui::testing::findByText(container, "123")->frame(), (gfx::Rect{180, t + 95.0, 30, 14}));
    EXPECT_EQ(ui::testing::findByText(container, "45")->frame(), (gfx::Rect{230, t + 95.0, 20, 14}));
    EXPECT_EQ(container.frame().height(), t + 100 + 26);
    EXPECT_EQ(childrenOf<ui::ImageView>(row->contentView()).size(), 2u) << "the avatar and the verified mark";

    ui::testing::tap(*buttons[0]);
    ui::testing::tap(*buttons[1]);
    EXPECT_EQ(screen->opened, (std::vector<std::string>{"http://127.0.0.1:1/own.jpg"}));
    EXPECT_EQ(screen->forwarded, 3);

    session->setBCheckloadPic(false);
    // The text of the post does not change, so t still holds for the rebuilt row. Counts of zero
    // are not drawn, and the two icons move right to 190 and 220 to use the freed space.
    status->fcount = status->mcount = 0;
    status->retweeted_status = post("转发的内容");
    row->setweiboHomeListNewCell_LogImage_target_Index(*status, nullptr, screen, 3);
    ui::testing::settle();
    auto& plain = containerOf(*row, 0);
    EXPECT_TRUE(childrenOf<ui::ImageView>(plain).at(0)->image()) << "the picture indicator";
    // In the timeline, a post with a picture of its own hides the repost even when that picture is
    // not loaded; the small indicator is the one image left. The message row decides otherwise, as
    // the next test shows.
    EXPECT_EQ(childrenOf<ui::ImageView>(plain).size(), 1u) << "neither the picture nor the repost box";
    EXPECT_EQ(framesOf({buttonsIn(plain).at(0), buttonsIn(plain).at(1)}),
              (std::vector<gfx::Rect>{{190, t + 5.0, 16, 16}, {220, t + 5.0, 16, 16}}));
}

TEST_F(CellTest, TheRepostBoxHoldsTheRepostsTextAndPicture) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getBroadImage();
    auto screen = std::make_shared<TimelineScreen>();
    auto row = shownRow(*window, 300);
    auto status = post("转发");
    status->retweeted_status = pictured(post("原来的内容", "原作者"), "reposted");
    row->setweiboHomeListNewCell_LogImage_target_Index(*status, nullptr, screen, 0);
    ui::testing::settle();
    auto& container = containerOf(*row, 0);
    // t is the lower edge of the post's text and the top of the repost box, cut to a whole number.
    // r below is the same kind of edge inside the box, measured from the box's own top.
    const int t = static_cast<int>(35 + childrenOf<MyTextView>(container).at(0)->frame().height());
    auto boxes = childrenOf<ui::ImageView>(container);
    ASSERT_EQ(boxes.size(), 2u);
    auto& box = *boxes[1];
    // The picture button lies inside the box, so the box has to accept touches for the tap further
    // down to arrive.
    EXPECT_TRUE(box.isUserInteractionEnabled());
    const auto boxText = childrenOf<MyTextView>(box).at(0);
    EXPECT_EQ(boxText->text(), "原作者:原来的内容");
    const int r = static_cast<int>(20 + boxText->frame().height());
    EXPECT_EQ(box.frame(), (gfx::Rect{0, static_cast<double>(t), 250, r + 100.0}));
    EXPECT_EQ(buttonsIn(box).at(0)->frame(), (gfx::Rect{30, r + 10.0, 80, 80}));
    ui::testing::tap(*buttonsIn(box).at(0));
    EXPECT_EQ(screen->opened, (std::vector<std::string>{"http://127.0.0.1:1/reposted.jpg"}));

    auto messageRow = shownRow(*window, 300);
    messageRow->frame();
    session->setBCheckloadPic(false);
    // The post now has a picture that is not loaded. The message row then shows the repost after
    // all, without its picture, so the box contains no button.
    status->thumbnail_pic = "http://127.0.0.1:1/unloaded.jpg";
    messageRow->setweiboHomeListCell_LogImage_target(*status, nullptr, screen);
    ui::testing::settle();
    auto& message = containerOf(*messageRow, 0);
    auto messageText = childrenOf<MyTextView>(message).at(0);
    EXPECT_EQ(messageText->text(), "作者: 转发");
    const int mt = static_cast<int>(10 + messageText->frame().height());
    auto messageBox = childrenOf<ui::ImageView>(message).at(0);
    EXPECT_EQ(messageBox->frame().y(), mt) << "an unloaded picture shows the repost box";
    EXPECT_TRUE(buttonsIn(*messageBox).empty());
    // Time and source stand 10 below the box, and the container ends 24 below their top edge.
    // Following the box's real height keeps the check independent of the fonts.
    const double y = mt + messageBox->frame().height() + 10;
    EXPECT_EQ(childrenOf<ui::Label>(message).at(0)->frame(), (gfx::Rect{5, y, 140, 14}));
    EXPECT_EQ(childrenOf<ui::Label>(message).at(1)->frame(), (gfx::Rect{96, y, 150, 14}));
    EXPECT_EQ(message.frame(), (gfx::Rect{60, 0, 250, y + 24}));
}

TEST_F(CellTest, CommentAndLetterRows) {
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 100);
    row->setWeiboCommentListCell_CommentName_CommentDate("说得好", "评论者", "1338858207");
    ui::testing::settle();
    auto& comment = containerOf(*row, 0);
    const auto text = childrenOf<MyTextView>(comment).at(0);
    // The comment's text starts at 39 and the container ends 10 below it, with the sum cut to a
    // whole number before the 10 is added.
    EXPECT_EQ(text->frame().origin, (gfx::Point{0, 39}));
    EXPECT_EQ(comment.frame(), (gfx::Rect{10, 0, 300, static_cast<int>(39 + text->frame().height()) + 10.0}));
    EXPECT_EQ(ui::testing::findByText(comment, "06-05 09:03")->frame(), (gfx::Rect{200, 10, 100, 14}));

    // The last argument picks the side: 0 puts the avatar on the right at 260 and the date on the
    // left at 10, 1 mirrors them to 10 and 160. Without text the container keeps a height of 40.
    row->setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType("", "我", "", nullptr, "0", 0);
    ui::testing::settle();
    auto& own = containerOf(*row, 0);
    EXPECT_EQ(own.frame().height(), 40) << "a letter without text";
    EXPECT_EQ(childrenOf<ui::ImageView>(own).at(0)->frame().x(), 260);
    EXPECT_EQ(ui::testing::findByText(own, "01-01 08:00")->frame().x(), 10);
    row->setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType("", "他", "你好", nullptr, "0", 1);
    ui::testing::settle();
    EXPECT_EQ(row->contentView().subviews().size(), 1u);
    EXPECT_EQ(childrenOf<ui::ImageView>(containerOf(*row, 0)).at(0)->frame().x(), 10);
    EXPECT_EQ(ui::testing::findByText(containerOf(*row, 0), "01-01 08:00")->frame().x(), 160);
}

TEST_F(CellTest, RecordRowsColourTheirStatusAndPlaceItAfterTheNickname) {
    auto window = ui::testing::startApplication();
    auto measurer = measure({});
    // The status word is placed 10 after the measured nickname, 42.5 + 10 = 52.5. The fraction
    // shows that the position is not cut to a whole number.
    measurer->textWidth = 42.5;
    session->setUsedUser(ns::Value::dictionary({{"nickname", "小明"}, {"head", ""}}));
    auto row = shownRow(*window, 200);
    const std::pair<const char*, gfx::Color> words[] = {{"待发送", gfx::Color::rgb(0.03, 0.6, 0.9)},
                                                        {"发送成功", gfx::Color::rgb(0.2, 0.7, 0.4)},
                                                        {"发送失败", gfx::Color::red()},
                                                        {"其他", GlobalMethods::usernameColor()}};
    // The status word shows whole: the row's width (45 with a picture, 38 for a repost), or wider where the word
    // needs it; an unknown word keeps the row's starting colour.
    const auto checkWord = [&](const char* word, gfx::Color colour, double y, double width) {
        ui::testing::settle();
        auto* status = dynamic_cast<ui::Label*>(ui::testing::findByText(row->contentView(), word));
        // An ASSERT inside a lambda leaves just the lambda, so the remaining words are still
        // checked after one is missing.
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->textColor(), colour) << word;
        const double needed = gfx::measureText(word, gfx::Font::fontWithName_size("Arial", 12)).width;
        EXPECT_EQ(status->frame(), (gfx::Rect{52.5, y, std::max(width, needed), 19})) << word;
        // Makes sure the longest word really needs more than 45 points with the fonts in use.
        // Otherwise the widening would not be exercised and the frame check would pass on the
        // row's standard width.
        EXPECT_TRUE(word != std::string("发送失败") || needed > 45) << "a word that does not fit 45";
    };
    for (const auto& [word, colour] : words) {
        row->setRecordlistWithPic_TimeDate_LogImage_Mode_Image("内容", "2012-06-05 09:03", nullptr, word,
                                                               "http://127.0.0.1:1/p.jpg");
        checkWord(word, colour, 10, 45);
        row->setRelayPostlist_TimeDate_LogImage_Mode_Nickname_Url("评论", "", nullptr, word, "原作者", "http://t.cn/x");
        // The two rows start from different colours, so an unknown word is the name colour in the
        // record row and white in the repost row.
        checkWord(word, word == std::string("其他") ? gfx::Color::white() : colour, 0, 38);
    }
    // The repost record joins four parts into one text: the user's own nickname from the session,
    // the comment, the original author and the address, with these exact blanks and line breaks.
    EXPECT_EQ(childrenOf<MyTextView>(containerOf(*row)).at(0)->text(), "小明:\n评论 \n原作者:\n  http://t.cn/x");

    row->setRecordlistWithPic_TimeDate_LogImage_Mode_Image("内容", "", nullptr, "待发送", "http://127.0.0.1:1/p.jpg");
    auto& container = containerOf(*row);
    EXPECT_EQ(childrenOf<MyTextView>(container).at(0)->text(), "小明 \n内容");
    EXPECT_EQ(childrenOf<ui::ImageView>(container).size(), 1u) << "the picture";
    // Turning loading off leaves the row without any image view in the container, so no empty
    // frame marks the picture's place.
    session->setBCheckloadPic(false);
    row->setRecordlistWithPic_TimeDate_LogImage_Mode_Image("内容", "", nullptr, "待发送", "http://127.0.0.1:1/p.jpg");
    EXPECT_TRUE(childrenOf<ui::ImageView>(containerOf(*row)).empty());
}

namespace {

// A post's detail page that shows rows: the application started with the pictures its rows use.
class DetailRowTest : public CellTest {
protected:
    void SetUp() override {
        // The base setup comes first because it fixes the time zone and session settings that the
        // application and the rows then run with.
        CellTest::SetUp();
        window = ui::testing::startApplication();
        OVerallimage::sharedOVerallimage().getMyWeibo();
        OVerallimage::sharedOVerallimage().getBroadImage();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DetailScreen> screen = std::make_shared<DetailScreen>();
    // A picture made for this test alone. Comparing pointers with it tells whether a view still
    // shows its placeholder.
    const gfx::Image::Ptr placeholder = gfx::Image::blank(4, 4);
};

}  // namespace

TEST_F(DetailRowTest, DetailRowPlacesThePictureItDownloadsAndTheRepostBox) {
    measure({{"正文", 40}, {"原作者:原文", 18}});
    auto row = shownRow(*window, 300);
    auto status = pictured(post("正文"), "own");
    status->user->location = "未知";
    status->fcount = 12;
    status->mcount = 3;
    row->setweiboHomeDetailCell_LogImage_target_Index(*status, placeholder, screen, 0);
    ui::testing::settle();
    auto& container = containerOf(*row, 0);
    // Text at 72 with height 40 ends at 112, and the picture follows 10 lower at 122. The icons
    // sit at 122 + 80 + 5 = 207.
    EXPECT_EQ(childrenOf<JSTwitterCoreTextView>(container).at(0)->frame(), (gfx::Rect{15, 72, 290, 40}));
    const auto gif = row->gifImageView;
    ASSERT_TRUE(gif);
    // The animated view is kept by the row and placed in the newest container. The button lies
    // over it with the same frame, because the button is what receives the tap and holds the
    // address.
    EXPECT_EQ(gif->superviewPointer(), &container);
    EXPECT_EQ(gif->frame(), (gfx::Rect{105, 122, 80, 80}));
    auto buttons = buttonsIn(container);
    ASSERT_EQ(buttons.size(), 4u) << "header, picture, repost and comment";
    EXPECT_EQ(buttons[1]->frame(), (gfx::Rect{105, 122, 80, 80}));
    EXPECT_EQ(framesOf({buttons[2], buttons[3]}),
              (std::vector<gfx::Rect>{{240, 207, 16, 16}, {280, 207, 16, 16}}));
    EXPECT_EQ(container.frame().height(), 212 + 26);
    // A location of "未知", meaning unknown, is treated as no location and left out of the header.
    EXPECT_EQ(ui::testing::findByText(container, "未知"), nullptr);
    ui::testing::tap(*buttons[0]);
    ui::testing::tap(*buttons[1]);
    EXPECT_EQ(screen->profiles, 1);
    EXPECT_EQ(screen->opened, (std::vector<std::string>{"http://127.0.0.1:1/own.jpg"}));

    // With its own picture gone, the post shows the repost. Loading is off as well, but the detail
    // row still reserves the slot there, fills it with the placeholder and lets it be opened.
    session->setBCheckloadPic(false);
    status->thumbnail_pic.reset();
    status->retweeted_status = pictured(post("原文", "原作者"), "reposted");
    row->setweiboHomeDetailCell_LogImage_target_Index(*status, placeholder, screen, 0);
    ui::testing::settle();
    // Reconfiguring must not create a second animated view: the row reuses the one it has, and
    // code that holds the pointer keeps talking to the right view.
    EXPECT_EQ(row->gifImageView, gif) << "one animated view for the row's life";
    auto& again = containerOf(*row, 0);
    auto box = childrenOf<ui::ImageView>(again).back();
    EXPECT_EQ(box->frame(), (gfx::Rect{15, 122, 290, 38 + 100}));
    auto still = childrenOf<ui::ImageView>(*box).at(0);
    EXPECT_EQ(still->frame(), (gfx::Rect{45, 48, 80, 80}));
    EXPECT_EQ(still->image(), placeholder) << "pictures off: the placeholder and no download";
    EXPECT_EQ(buttonsIn(*box).at(0)->frame(), (gfx::Rect{95, 48, 80, 80}));
    // The parts add up from the top: text ends at 112, gap 10, box 38 + 100 = 138, gap 10 and 26
    // for the foot, 296 in all.
    EXPECT_EQ(again.frame().height(), 112 + 10 + 138 + 10 + 26);
}

TEST_F(CellTest, TopicRowLinksTheTopicAndFollowsItsOwnRhythm) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMyWeibo();
    OVerallimage::sharedOVerallimage().getBroadImage();
    measure({{"说说#春天#吧", 20}, {"原作者:原文", 18}});
    auto screen = std::make_shared<TimelineScreen>();
    auto row = shownRow(*window, 300);
    auto status = post("说说#春天#吧");
    status->fcount = 12;
    status->mcount = 3;
    row->setTopicListNewCell_LogImage_target_Index_KeyWord(*status, nullptr, screen, 5, "#春天#");
    ui::testing::settle();
    auto& container = containerOf(*row);
    auto text = childrenOf<JSTwitterCoreTextView>(container).at(0);
    EXPECT_EQ(text->frame(), (gfx::Rect{0, 35, 250, 20}));
    // The post's own text lets touches through to the row, while the repost's text further down
    // takes them itself. The keyword is handed to the text view so that the topic can be marked in
    // it.
    EXPECT_FALSE(text->isUserInteractionEnabled());
    EXPECT_EQ(text->keyWord(), "#春天#");
    const auto buttons = buttonsIn(container);
    // The text ends at 35 + 20 = 55 and the icons follow 5 lower. The container's height is 55 +
    // 10 + 16 + 10 = 91.
    EXPECT_EQ(framesOf({buttons[0], buttons[1]}), (std::vector<gfx::Rect>{{180, 60, 16, 16}, {220, 60, 16, 16}}));
    EXPECT_EQ(container.frame(), (gfx::Rect{60, 0, 250, 91}));
    ui::testing::tap(*buttons[0]);
    EXPECT_EQ(screen->forwarded, 5);

    status->retweeted_status = pictured(post("原文", "原作者"), "reposted");
    row->setTopicListNewCell_LogImage_target_Index_KeyWord(*status, nullptr, screen, 5, "#春天#");
    ui::testing::settle();
    auto& reposting = containerOf(*row);
    auto box = childrenOf<ui::ImageView>(reposting).back();
    // The box starts directly at the text's lower edge, 55. Its picture begins at 58 inside the
    // box, is 80 high and leaves 10 below it, giving 148.
    EXPECT_EQ(box->frame(), (gfx::Rect{0, 55, 250, 58 + 80 + 10}));
    EXPECT_TRUE(childrenOf<JSTwitterCoreTextView>(*box).at(0)->isUserInteractionEnabled());
    EXPECT_EQ(buttonsIn(*box).at(0)->frame(), (gfx::Rect{30, 58, 80, 80}));
    EXPECT_EQ(reposting.frame().height(), static_cast<int>(55 + 148 + 10 + 16) + 10);
}

TEST_F(CellTest, LibraryItemRowStacksTextPictureSlotAndActionBar) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getSourcesImage();
    // The half point in the text height shows where the fraction goes: the text view keeps 20.5,
    // while the slot below starts at 35, from 10 + 20.5 + 5 = 35.5 cut down.
    measure({{"一条内容", 20.5}});
    struct Screen : LibraryItemRowTarget {
        std::vector<std::string> said;
        void showImage(ui::Button& b) override { said.push_back("open " + b.titleLabel().text()); }
        // The tag says which action was tapped and the title says for which row, so both are
        // needed to understand a tap on the action bar.
        void editButton(ui::Button& b) override { said.push_back(std::to_string(b.tag()) + " " + b.titleLabel().text()); }
    };
    auto screen = std::make_shared<Screen>();
    auto row = shownRow(*window, 166);
    row->setSourceslist_Content_LogImage_SelectImage_SentDate_Target_Index("", "一条内容", nullptr, nullptr, {}, screen, 7);
    ui::testing::settle();
    auto& background = containerOf(*row, 0);
    EXPECT_EQ(background.frame(), (gfx::Rect{10, 0, 300, 160}));
    EXPECT_EQ(childrenOf<JSTwitterCoreTextView>(background).at(0)->frame(), (gfx::Rect{15, 10, 280, 20.5}));
    auto slot = buttonsIn(background).at(0);
    EXPECT_EQ(slot->frame(), (gfx::Rect{15, 35, 80, 80}));
    // The action bar is the last subview added, 10 below the picture slot: 35 + 80 + 10 = 125.
    auto& bar = *background.subviews().back();
    EXPECT_EQ(bar.frame(), (gfx::Rect{10, 125, 300, 50}));
    ui::testing::tap(*slot);
    for (auto* button : buttonsIn(bar)) ui::testing::tap(*button);
    // The slot can be tapped even though the item has no picture; its title, and so the address
    // passed on, is then empty.
    EXPECT_EQ(screen->said, (std::vector<std::string>{"open ", "1001 7", "1002 7", "1003 7"}));

    // The thumbnail ending is removed to get the address of the full picture. An address without
    // that ending comes back unchanged.
    EXPECT_EQ(CustomTableCellView::fullPictureAddress("http://api.example/data/attachment/weibo/a/b.jpg.thumb.jpg"),
              "http://api.example/data/attachment/weibo/a/b.jpg");
    EXPECT_EQ(CustomTableCellView::fullPictureAddress("http://video.example/pic.jpg"), "http://video.example/pic.jpg");
}

TEST(CellLibrary, TheMoreRowLetsATouchSelectItAndTheTickRowLiesOnTheRow) {
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 30);
    row->setSourcesMore();
    ui::testing::settle();
    auto* more = ui::testing::findByText(row->contentView(), "更多");
    ASSERT_NE(more, nullptr);
    // A label that took touches would keep the table from seeing the tap, and the row could not be
    // selected.
    EXPECT_FALSE(more->isUserInteractionEnabled());

    struct Screen : CategoryRowTarget {
        int tag = 0;
        // Notes the tag before switching it between 10 and 11, the way a screen would toggle a
        // tick. The check after the tap therefore sees 10, the value the row was built with.
        void selectBtnPressed(ui::Button& b) override { tag = b.tag(), b.setTag(b.tag() == 10 ? 11 : 10); }
    };
    auto screen = std::make_shared<Screen>();
    const auto off = gfx::Image::blank(2, 2), on = gfx::Image::blank(3, 3);
    auto tickRow = shownRow(*window, 59);
    // The last two pictures of the list are the unticked and the ticked state, in that order. Tag
    // 10 selects the first of them.
    tickRow->setSourcesListSelect_cellImageArray_btnTag_target("美食", {nullptr, nullptr, off, on}, 10, screen);
    ui::testing::settle();
    auto tick = buttonsIn(*tickRow).at(0);
    // The tick is a direct child of the row and not of its content view, so code that clears the
    // content view alone would leave it behind.
    EXPECT_EQ(tick->superviewPointer(), tickRow.get());
    EXPECT_EQ(tick->imageForState(ui::ControlStateNormal), off);
    ui::testing::tap(*tick);
    EXPECT_EQ(screen->tag, 10);
}

TEST_F(CellTest, WithThePinnedFontsTheHeightsAndTheBuiltRowsMeasureAlike) {
    auto window = ui::testing::startApplication();
    // No fixed measurer is installed in this test: the point is that computed heights and built
    // views agree when real fonts are measured. If they drifted apart, a table would give the row
    // too little or too much room.
    const auto& measurer = TextMeasurer::current();
    // Sixty letters without a blank test wrapping inside a word; the Chinese sentences after them
    // test wrapping without blanks between words.
    const std::string shortText = "今天天气很好", longText = std::string(60, 'x') + " 今天天气很好今天天气很好今天天气很好今天天气很好";
    const double line = measurer.heightOfText(shortText, gfx::Font::fontWithName_size("Helvetica", 15), 250);
    EXPECT_GE(line, 15);
    EXPECT_LT(line, 30);
    EXPECT_GT(measurer.heightOfText(longText, gfx::Font::fontWithName_size("Helvetica", 15), 250), 1.5 * line);
    for (const auto& text : {shortText, longText}) {
        auto status = post(text);
        const double h = measurer.heightOfText(text, gfx::Font::fontWithName_size("Helvetica", 15), 250);
        // The sum is cut to a whole number for the row, while the text view below keeps the exact
        // measured height h.
        EXPECT_EQ(CustomTableCellView::weiboHeight(*status), static_cast<int>(40 + h + 5) + 14);
        auto row = shownRow(*window, 200);
        row->setweiboHomeListNewCell_LogImage_target_Index(*status, nullptr, nullptr, 0);
        EXPECT_EQ(childrenOf<MyTextView>(containerOf(*row, 0)).at(0)->frame().height(), h);

        const double m = measurer.richTextHeight(text, "Helvetica", 15, 230);
        EXPECT_EQ(CustomTableCellView::TopicHeight(*status), static_cast<int>(30 + m) + 34);
        EXPECT_GT(m, 0);
    }
}

namespace {

// Makes a square picture of a single colour and returns its PNG bytes as a string, the form in
// which the test server takes a body.
std::string pngOf(std::uint32_t argb, int side) {
    const auto png = gfx::Image::fromPixels(side, side, std::vector<std::uint32_t>(side * side, argb))->pngData();
    return {png.begin(), png.end()};
}

// ... whose post of one line has a picture that a loopback server serves.
class DetailRowPictureTest : public DetailRowTest {
protected:
    void SetUp() override {
        DetailRowTest::SetUp();
        // The answer repeats, so an unwanted second request would be served like the first and be
        // noticed in the count of requests, not as a missing picture.
        server.script("/picture.png", {.body = pngOf(0xFFEE8844u, 120), .repeat = true});
        measure({{"正文", 40}});
        // Thumbnail and original share one address, so one entry on the server is enough whichever
        // of the two the row fetches.
        status->thumbnail_pic = status->original_pic = server.url("/picture.png");
    }
    ns::test::TestHttpServer server;
    std::shared_ptr<Status> status = post("正文");
};

}  // namespace

TEST_F(DetailRowPictureTest, DetailRowShowsItsPlaceholderUntilThePictureIsDecodedOffTheMainThread) {
    // The second round uses a new row with the same address. Even with the picture already in
    // memory, the placeholder must be there right after configuring, because the picture is
    // decoded later and not while the row is being built.
    for (const char* when : {"fetched", "kept in memory"}) {
        auto row = shownRow(*window, 300);
        row->setweiboHomeDetailCell_LogImage_target_Index(*status, placeholder, screen, 0);
        const auto gif = row->gifImageView;
        EXPECT_EQ(gif->image(), placeholder) << when;
        ASSERT_TRUE(ui::testing::waitFor([&] { return gif->image() != placeholder; }, 20)) << when;
        EXPECT_EQ(gif->image()->pixelWidth(), 120) << when;
        row->removeFromSuperview();
    }
    // One request for two rows shows that the second round was served from memory.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DetailRowPictureTest, ADetailRowsPictureReachesTheDecoderAsTheBytesTheCacheKeeps) {
    const ui::testing::KeptBytesAtDecode kept(server.url("/picture.png"));
    // Checked before the row is built: if the bytes were not in the cache by now, the last check
    // would say nothing about the path from the cache to the decoder.
    ASSERT_TRUE(kept.kept());
    auto row = shownRow(*window, 300);
    row->setweiboHomeDetailCell_LogImage_target_Index(*status, placeholder, screen, 0);
    ASSERT_TRUE(ui::testing::waitFor([&] { return row->gifImageView->image() != placeholder; }, 20));
    EXPECT_TRUE(kept.reachedTheDecoder());
}

TEST_F(CellTest, EachRowFamilyRendersWithChineseTextPicturesAndRepostBoxes) {
    ns::test::TestHttpServer server;
    server.script("/avatar.png", {.body = pngOf(0xFF3366CCu, 50), .repeat = true});
    server.script("/picture.png", {.body = pngOf(0xFFEE8844u, 120), .repeat = true});
    auto window = ui::testing::startApplication();
    for (auto load : {&OVerallimage::getMyWeibo, &OVerallimage::getBroadImage, &OVerallimage::getAccountImage,
                      &OVerallimage::getSourcesImage, &OVerallimage::getMenuImage, &OVerallimage::getTopicImage,
                      &OVerallimage::getSentImage})
        (OVerallimage::sharedOVerallimage().*load)();
    const auto& images = OVerallimage::sharedOVerallimage();
    const auto placeholder = images.broad_detaillogImage();
    const std::string avatar = server.url("/avatar.png"), picture = server.url("/picture.png");
    auto author = [&](std::shared_ptr<Status> status) {
        status->user->profile_image_url = avatar;
        status->user->verified = true;
        status->created_at = "Tue Jun 05 09:03:27 +0800 2012";
        status->source = R"(<a href="http://weibo.com/">新浪微博</a>)";
        status->fcount = 12;
        status->mcount = 3;
        return status;
    };
    auto withPicture = [&](std::shared_ptr<Status> status) {
        status->thumbnail_pic = picture;
        status->original_pic = picture;
        return status;
    };
    auto own = withPicture(author(post("春天来了，公园里的花都开了，周末一起去看看吧！http://t.cn/abc", "小明")));
    auto reposting = author(post("转发一下，#春天# 真好", "小红"));
    reposting->retweeted_status = withPicture(author(post("春天来了，公园里的花都开了。", "小明")));
    // The record rows take the sender's name and avatar from the session and not from their
    // arguments, so the user must be set before they are built.
    session->setUsedUser(ns::Value::dictionary({{"nickname", "小明"}, {"head", avatar}}));
    auto screen = std::make_shared<TimelineScreen>();
    auto detailScreen = std::make_shared<DetailScreen>();

    using Build = std::function<void(CustomTableCellView&)>;
    // Pairs a name for the snapshot with a height and the call that fills the row. The heights are
    // computed while this list is built, so the posts and the session must be complete before it.
    // The builders capture by reference and must not outlive this test.
    const std::vector<std::tuple<std::string, double, Build>> rows = {
        {"timeline", CustomTableCellView::weiboHeight(*own),
         [&](auto& row) { row.setweiboHomeListNewCell_LogImage_target_Index(*own, placeholder, screen, 0); }},
        {"timeline-repost", CustomTableCellView::weiboHeight(*reposting),
         [&](auto& row) { row.setweiboHomeListNewCell_LogImage_target_Index(*reposting, placeholder, screen, 1); }},
        {"message-repost", CustomTableCellView::computeHeight(*reposting),
         [&](auto& row) { row.setweiboHomeListCell_LogImage_target(*reposting, placeholder, screen); }},
        {"detail", CustomTableCellView::weiboDetailHeight(*own),
         [&](auto& row) { row.setweiboHomeDetailCell_LogImage_target_Index(*own, placeholder, detailScreen, 0); }},
        {"detail-repost", CustomTableCellView::weiboDetailHeight(*reposting),
         [&](auto& row) { row.setweiboHomeDetailCell_LogImage_target_Index(*reposting, placeholder, detailScreen, 0); }},
        {"topic-repost", CustomTableCellView::TopicHeight(*reposting),
         [&](auto& row) { row.setTopicListNewCell_LogImage_target_Index_KeyWord(*reposting, placeholder, screen, 0, "#春天#"); }},
        {"comment", CustomTableCellView::commentHeight("说得对，我也想去看看。"),
         [&](auto& row) { row.setWeiboCommentListCell_CommentName_CommentDate("说得对，我也想去看看。", "小红", "1338858207"); }},
        {"record-picture", CustomTableCellView::recordHeightWithPic_Pic("周末去公园", true) + 30.0,
         [&](auto& row) {
             row.setRecordlistWithPic_TimeDate_LogImage_Mode_Image("周末去公园", "06-05 09:03", nullptr, "待发送", picture);
         }},
        {"record-repost", CustomTableCellView::recordHeight("http://t.cn/abc转发") + 38.0,
         [&](auto& row) {
             row.setRelayPostlist_TimeDate_LogImage_Mode_Nickname_Url("转发", "06-05 09:03", nullptr, "发送成功", "小红",
                                                                      "http://t.cn/abc");
         }},
        {"letter", CustomTableCellView::privateHeight("明天见！"),
         [&](auto& row) {
             row.setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType(avatar, "小红", "明天见！",
                                                                                              placeholder, "0", 1);
         }},
        {"library", 165,
         [&](auto& row) {
             row.setSourceslist_Content_LogImage_SelectImage_SentDate_Target_Index(picture, "春天的诗句", placeholder,
                                                                                  nullptr, {}, nullptr, 0);
         }},
        {"accounts", 75,
         [&](auto& row) {
             row.setScrollAccountListCell_btype_using_del_Targe(
                 ns::Value::array({ns::Value::dictionary({{"name", "1"}, {"nickname", "小明"}, {"head", avatar}}),
                                   ns::Value::dictionary({{"name", "2"}, {"nickname", "小红"}, {"head", avatar}})}),
                 1, "1", true, nullptr);
         }},
        {"download", 50,
         [&](auto& row) { row.setDownLoadListCell_Count_nType_Row_bCheck_nLoadType_Taget("美食", "45.6789", 1, 0, 0, 1, nullptr); }},
        {"identity", 54, [&](auto& row) { row.setSourcesListCell_nSourceType_nSelectType("鹤帆助手", true, true); }},
        {"topic", 45, [&](auto& row) { row.setTopicListCell_ImagBack("春天", images.tp_backImage()); }},
    };
    for (const auto& [name, height, build] : rows) {
        auto row = shownRow(*window, height);
        row->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
        build(*row);
        // Runs the main loop until no image view still shows the placeholder, since pictures
        // arrive while the loop runs. Image views inside buttons are left out of the search, so a
        // button that keeps the placeholder does not hold up the wait.
        ASSERT_TRUE(ns::RunLoop::main().runUntil(
            [&] {
                return !ui::findView(*row, [&](ui::View& v) {
                    auto* shown = dynamic_cast<ui::ImageView*>(&v);
                    return shown && !dynamic_cast<ui::Button*>(v.superviewPointer()) && shown->image() == placeholder;
                });
            },
            20))
            << name << ": every picture arrives";
        ui::testing::settle();
        const auto path = ui::testing::snapshot(*row, "row-" + name);
        const auto rendered = gfx::Image::decode(ns::readFile(path.string()).value_or(""));
        ASSERT_TRUE(rendered) << name;
        // The snapshot has two pixels per point, so a 320 point row gives 640 pixels. Reading the
        // file back proves that it was written and can be decoded.
        EXPECT_EQ(rendered->pixelWidth(), 640) << name;
        row->removeFromSuperview();
    }
}

namespace {

// The frames of the image views under a view that show the picture.
std::vector<gfx::Rect> framesShowing(ui::View& root, const gfx::Image::Ptr& picture) {
    // A null picture gives an empty list. Without that guard it would match the image views that
    // have no picture, and "no mark" could not be expressed as null in the table of rows below.
    std::vector<gfx::Rect> frames;
    for (auto* view : ui::testing::findAll<ui::ImageView>(root))
        if (picture && view->image() == picture) frames.push_back(view->frame());
    return frames;
}

TEST(CellAccountRows, TheRowsOfTheOlderListsMarkTheAccountInUseOrTicked) {
    auto window = ui::testing::startApplication();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getAccountImage();
    auto row = shownRow(*window, 50);

    row->setAccountListHeadCell_cType(images.account_sinaheadImage(), "新浪");
    EXPECT_EQ(framesShowing(row->contentView(), images.account_sinaheadImage()),
              std::vector<gfx::Rect>{gfx::Rect(0, 15, 85, 18)});
    EXPECT_FALSE(ui::testing::findByText(row->contentView(), "新浪")) << "the name is not shown";

    using Configure = std::function<void(bool)>;
    const struct {
        const char* kind;
        Configure configure;
        // The picture expected for each state. Null for "off" means the row shows no mark at all
        // then, while the check row switches between two pictures in the same place.
        gfx::Image::Ptr on, off;
        gfx::Rect mark;
    } rows[] = {
        {"account row",
         [&](bool on) { row->setAccountListCell_cAccountName_bType_ImageLog("", "小雨", on, images.log_image()); },
         images.account_useingImage(), nullptr, {265, 15, 18, 18}},
        {"compact account row",
         [&](bool on) { row->setAccountListCellNew_cAccountName_bType_ImageLog("", "小雨", on, images.log_image()); },
         images.account_useingImage(), nullptr, {240, 15, 18, 18}},
        {"account check row",
         [&](bool on) {
             row->setSynchronousAccountListCell_cAccountName_bType_ImageLog("", "小雨", on, images.log_image());
         },
         images.account_checkingImage(), images.account_checkImage(), {287, 15, 27, 27}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        // On comes before off, so the second pass also shows that the mark of the first is gone
        // from the reused row.
        for (const bool on : {true, false}) {
            r.configure(on);
            ui::testing::settle();
            EXPECT_EQ(row->contentView().subviews().size(), 1u) << "nothing left of before";
            EXPECT_TRUE(ui::testing::findByText(row->contentView(), "小雨"));
            const auto& shown = on ? r.on : r.off;
            EXPECT_EQ(framesShowing(row->contentView(), shown),
                      shown ? std::vector<gfx::Rect>{r.mark} : std::vector<gfx::Rect>{});
            // The picture of the opposite state must not appear anywhere in the row, which would
            // catch a new mark laid over the old one.
            EXPECT_TRUE(framesShowing(row->contentView(), on ? r.off : r.on).empty());
        }
    }
}

TEST(CellAccountRows, TheRecentContactsStripSitsOnTheRowAndSaysWhichContactWasTapped) {
    struct Screen : RecentContactsTarget {
        std::vector<std::string> said;
        void showStatusButtonClick(ui::Button& b) override { said.push_back(b.titleLabel().text()); }
    };
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 85);
    auto screen = std::make_shared<Screen>();
    // Builds a contact list without picture addresses, so the strip works without loading anything
    // and just the names differ.
    const auto contacts = [](std::initializer_list<const char*> names) {
        ns::Value list = ns::Value::array();
        for (const char* name : names) list.append(ns::Value::dictionary({{"imageurl", ""}, {"name", name}}));
        return list;
    };
    row->setRememberFriendsListCell_Target_ImageLog(contacts({"甲", "乙", "丙"}), screen, nullptr);
    // Configured twice with different names and counts. Three contacts followed by two would leave
    // a third button behind if the strip were extended instead of replaced.
    row->setRememberFriendsListCell_Target_ImageLog(contacts({"丁", "戊"}), screen, nullptr);
    ui::testing::settle();

    ASSERT_TRUE(row->commView);
    // Because the strip is outside the content view, clearing that view does not remove it; the
    // row has to take it off itself.
    EXPECT_EQ(row->commView->superviewPointer(), row.get()) << "on the row, not its content view";
    EXPECT_EQ(row->commView->frame(), gfx::Rect(0, 0, 320, 85));
    EXPECT_FALSE(ui::testing::findByText(*row, "甲")) << "the earlier strip is gone";
    const auto buttons = buttonsIn(*row->commView);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1]->frame(), gfx::Rect(80, 16, 45, 45));
    // The name starts where the picture ends, 16 + 45 = 61, and has the same width.
    EXPECT_EQ(ui::testing::findByText(*row->commView, "戊")->frame(), gfx::Rect(80, 61, 45, 26));
    ui::testing::tap(*buttons[1]);
    // The tapped contact is reported by its position as text in the button's title, counted from
    // 0, so the second contact says "1".
    EXPECT_EQ(screen->said, std::vector<std::string>{"1"});

    // A plain friend row configured on the same row takes the strip away.
    row->setFriendsListCell_ContenText_ImageLog("", "好友", nullptr);
    // The row keeps its pointer to the strip but has taken the view off itself, so look at the
    // superview and not at the pointer to know whether the strip is showing.
    EXPECT_EQ(row->commView->superviewPointer(), nullptr);
    EXPECT_EQ(row->textLabel().text(), "好友");
}

TEST(CellFriend, TheRowWithTheTypeMarkHasNoButton) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMenuImage();
    const auto& images = OVerallimage::sharedOVerallimage();
    auto row = shownRow(*window, 60);
    // The same selection values as in the editing row choose the same two pictures, but here the
    // mark is display only and nothing in the row reacts to a tap.
    for (int selected : {1, 0}) {
        row->setweiboFriendsListCell_ContenText_ImageLog_nType("", "好友", nullptr, selected);
        ui::testing::settle();
        EXPECT_TRUE(ui::testing::findAll<ui::Button>(row->contentView()).empty());
        EXPECT_EQ(framesShowing(row->contentView(), selected ? images.mnu_selectImage() : images.mnu_unselectImage())
                      .size(),
                  1u);
        EXPECT_EQ(ui::testing::findByText(row->contentView(), "好友")->frame(), gfx::Rect(100, 10, 150, 40));
    }
}

}  // namespace

TEST_F(CellTest, ThePlainPostRowStacksTextPictureTimeAndSource) {
    // This row measures author, colon, blank and text. Without the blank in the key the text would
    // count as 0 and the frames below would be 40 points too high up.
    measure({{"作者: 正文", 40}});
    auto window = ui::testing::startApplication();
    auto row = shownRow(*window, 200);
    auto status = post("正文");
    status->created_at = "1338858207";
    status->source = "<a href=\"http://x\">客户端</a>";
    row->setStatusListCell_LogImage_target(*status, nullptr, nullptr);
    ui::testing::settle();
    auto& container = containerOf(*row, 0);
    // The text ends at 10 + 40 = 50, time and source follow 10 lower at 60, and the container ends
    // 24 below that, at 84.
    EXPECT_EQ(container.frame(), gfx::Rect(10, 0, 250, 50 + 10 + 24));
    EXPECT_EQ(ui::testing::findByText(container, "06-05 09:03")->frame(), gfx::Rect(5, 60, 140, 14));
    EXPECT_EQ(ui::testing::findByText(container, "来自 客户端")->frame(), gfx::Rect(150, 60, 150, 14));

    status->thumbnail_pic = "http://127.0.0.1:9/p.jpg";
    row->setStatusListCell_LogImage_target(*status, nullptr, nullptr);
    ui::testing::settle();
    // The picture moves the time line down by its 90 point slot, from 60 to 150.
    EXPECT_EQ(ui::testing::findByText(containerOf(*row, 0), "06-05 09:03")->frame().y(), 150);
}

// A post in Arabic and Thai by an author with an Arabic name, reposting a Thai post: the row draws every letter of
// it, where a sign no font holds shows as a box.
TEST_F(CellTest, ATimelineRowInArabicAndThaiDrawsNoBox) {
    auto window = ui::testing::startApplication();
    OVerallimage::sharedOVerallimage().getMyWeibo();
    OVerallimage::sharedOVerallimage().getBroadImage();
    auto screen = std::make_shared<TimelineScreen>();
    const struct {
        std::string text;
        // The number of boxes expected in the drawing. The second case uses a private-use sign and
        // must give exactly one, which shows that the count can see a box and that the 0 of the
        // first case means something.
        std::size_t boxes;
    } cases[] = {
        {"مرحبا بالجميع، الطقس اليوم جميل جدا. สวัสดีครับ วันนี้อากาศดีมาก", 0},
        {"A sign no font holds: \U000F0000", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto row = shownRow(*window, 300);
        auto status = post(c.text, "محمد");
        status->created_at = "Tue Jun 05 09:03:27 +0800 2012";
        // The repost puts a second script and another author into the same row, so its box is
        // drawn with letters that need suitable fonts as well.
        status->retweeted_status = post("ข้อความที่ส่งต่อเป็นภาษาไทย", "สมชาย");
        row->setweiboHomeListNewCell_LogImage_target_Index(*status, nullptr, screen, 0);
        ui::testing::settle();
        EXPECT_NE(ui::testing::findByText(*row, "محمد"), nullptr);
        // Counted on the drawn row after it has settled, so it covers the post, the names, the
        // repost, the time and the labels together.
        EXPECT_EQ(ui::testing::boxesDrawn(*row), c.boxes);
        row->removeFromSuperview();
    }
}
