// The status detail page as a person uses it against the stand-in: the post with its comments a page at a time,
// comment and repost handed to the composers, favourite and unfavourite, deleting one's own post; and the
// messages tab's mentions and comments, whose posts open the same page.
#include <gtest/gtest.h>

#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Share_View/MyTextView.h"
#include "Share_View/ResultOfUrlAnalyseViewController.h"
#include "Share_View/ShortUrlAnalyseViewController.h"
#include "Share_View/UrlStatisticsListViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "kits/NotificationBar.h"
#include "support/PictureWords.h"
#include "kits/ProgressOverlay.h"
#include "timelines/TimelineFixture.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

// The account's own post with the most comments.
std::shared_ptr<Status> busiestOwnPost(Service service) {
    // Needs a demo account in use already, since it asks through that account's tools. Gives null
    // when the account has no posts. The strict comparison keeps the earlier of two posts with
    // equal counts: of 12, 31, 31 the second is returned.
    auto data = OverallData::sharedOverallData();
    std::shared_ptr<Status> busiest;
    if (service == Service::tencent) {
        auto page = data->tencentWeibo_tools()->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type("linxiaoyu", 0, "0",
                                                                                                      50, "0", "0");
        // The Tencent page can come back null, unlike the Sina list below, which is walked without
        // a check. A raw item becomes a Status only when it beats the busiest so far.
        if (page)
            for (const auto& item : *page)
                if (!busiest || item->mcount > busiest->mcount) busiest = JsonSource::SourceToStatus(item);
        return busiest;
    }
    for (const auto& post : data->sinaWeibo2_tools()->getUserTimeline_sinceId_maxId_count_page_feature(
             1850000001, WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 50, 1, 0))
        if (!busiest || post->mcount > busiest->mcount) busiest = post;
    return busiest;
}

// Fixture for one detail page on a navigation stack. A test calls open() first, which signs in and
// pushes the page; the other helpers rely on the stack and the loaded table it leaves. Tests that
// loop over services or need a second page put a fresh controller into page before opening again.
struct DetailPage : ::testing::Test {
    // Declared first so that it is built before the window and the pages that talk to it, and
    // destroyed after them.
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<DetialWeiboViewController> page = std::make_shared<DetialWeiboViewController>();
    std::shared_ptr<ui::NavigationController> stack;
    // The requests the page would have sent to a composer, in the order of the taps. No composer
    // is pushed, so the page stays on top and its bar can be tapped again.
    std::vector<StatusComposerRequest> handedOver;

    // A null status means the account's busiest own post. An ASSERT in here, as in the other void
    // helpers, ends the helper and not the test, so a failed open is reported while the test's
    // next lines still run.
    void open(Service service, std::shared_ptr<Status> status) {
        // The shared data is dropped before signing in, so nothing of a previous service's account
        // is carried into this one. A status passed in survives this because the caller holds it
        // by shared pointer.
        OverallData::ClearOverallData();
        useDemoAccount(service);
        // The opener is global and captures this fixture, so TearDown has to replace it before the
        // fixture goes.
        setStatusComposerOpener(
            [this](ui::ViewController&, const StatusComposerRequest& request) { handedOver.push_back(request); });
        page->setDetailStatus(status ? status : busiestOwnPost(service));
        ASSERT_TRUE(page->detailStatus());
        // A plain controller sits under the page, so the stack counts 1 once the page has been
        // popped, 2 while it shows and 3 with a link's page on top.
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(page, false);
        settle();
    }
    void TearDown() override {
        setStatusComposerOpener({});
        OverallData::ClearOverallData();
    }
    // Waits for the loading flag first and lets the interface come to rest afterwards, so the rows
    // are read after the answer has been laid out.
    void settle() {
        ASSERT_TRUE(t::waitFor([&] { return !page->isLoading(); }));
        t::settle();
    }
    // Call it only while the page has a more row, as it taps whatever row is last. With 20
    // comments the status is row 0, the comments are rows 1 to 20 and the more row is 21 of 22
    // rows.
    void tapMoreRow() {
        const int last = page->detialTableview->numberOfRowsInSection(0) - 1;
        // The row is brought into view before its cell is asked for, because the tap needs a cell
        // that is laid out on the screen.
        page->detialTableview->scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        auto cell = page->detialTableview->cellForRowAtIndexPath({0, last});
        ASSERT_TRUE(cell);
        t::tap(*cell);
        settle();
    }
    // Chooses a button of the bar's "更多" sheet and waits for the action's bar to report, as the window shows it.
    std::string moreSheetAction(const std::string& choice) {
        EXPECT_TRUE(t::tapText("更多"));
        EXPECT_TRUE(t::pressActionSheetButton(choice));
        std::string reported;
        // The two titles skipped are those of work still under way; any other title counts as the
        // outcome. A bar left from an earlier action would therefore be taken as this one's, which
        // is why callers let time pass between two actions.
        EXPECT_TRUE(t::waitFor([&] {
            for (auto* bar : t::findAll<kit::NotificationBar>(*window))
                if (bar->title() != "处理中..." && bar->title() != "正在删除...") reported = bar->title();
            return !reported.empty();
        }));
        // A title that was set but is not drawn comes back with a prefix, so the caller's
        // comparison fails and its message shows why.
        return t::isDrawn(*window, reported) ? reported : "(hidden) " + reported;
    }
    // Taps a text and waits until the screen it pushes has loaded.
    template <class Screen>
    std::shared_ptr<Screen> pushedBy(const std::string& text) {
        EXPECT_TRUE(t::tapText(text)) << text;
        t::advance(1);
        // The cast gives null when the tap pushed nothing or a screen of another type, so callers
        // check the result before using it.
        auto screen = std::dynamic_pointer_cast<Screen>(stack->topViewController());
        if (!screen) return nullptr;
        EXPECT_TRUE(t::waitFor([&] { return !screen->isLoading(); }));
        t::advance(1);
        return screen;
    }
    // Opens the sheet just to read it and cancels it again, leaving the page free for the next
    // tap. No sheet gives an empty list; with several open, the last one is read.
    std::vector<std::string> moreSheetTitles() {
        EXPECT_TRUE(t::tapText("更多"));
        std::vector<std::string> titles;
        const auto sheets = t::visibleActionSheets();
        if (sheets.empty()) return titles;
        for (int i = 0; i < sheets.back()->numberOfButtons(); ++i) titles.push_back(sheets.back()->buttonTitleAtIndex(i));
        t::pressActionSheetButton("取消");
        return titles;
    }
};

TEST_F(DetailPage, SinaCommentsComeTwentyAPageAndTheCountsAreRefreshed) {
    struct Road {
        Service service;
        const char* log;
        const char* path;
    };
    for (const Road road : {Road{Service::sinaV2, "sina_v2", "/2/comments/show.json"},
                            Road{Service::sinaV1, "sina_v1", "/statuses/comments.json"}}) {
        SCOPED_TRACE(road.log);
        page = std::make_shared<DetialWeiboViewController>();
        // The post is looked up through version 2 on both turns; open() then signs in again with
        // the service under test.
        useDemoAccount(Service::sinaV2);
        auto post = busiestOwnPost(Service::sinaV2);
        ASSERT_TRUE(post && post->mcount > 20);
        const int comments = post->mcount;
        // The count is wiped before opening, so finding the old number afterwards proves that the
        // page fetched it again and wrote it into this same Status.
        post->mcount = 0;
        open(road.service, post);
        EXPECT_EQ(page->commentCount(), 20u);
        EXPECT_TRUE(page->hasMoreRow());
        EXPECT_EQ(post->mcount, comments);
        tapMoreRow();
        // Two pages hold at most 40: a post with 27 comments shows 27, one with 55 shows 40.
        EXPECT_EQ(page->commentCount(), static_cast<std::size_t>(std::min(comments, 40)));
        // Each road has its own log, so the second turn of the loop does not see the queries of
        // the first.
        const auto asked = queriesTo(standIn, road.log, road.path);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].at("page"), "2");
        EXPECT_EQ(asked[1].at("count"), "20");
    }
}

TEST_F(DetailPage, TheBarsPicturesSayTheWordsOfTheirButtons) {
    open(Service::sinaV2, nullptr);
    // An empty result means no mismatch. Comparing with an empty vector, rather than testing for
    // emptiness, makes a failure print the offending pictures.
    EXPECT_EQ(hftest::picturesWithOtherWords(*window), std::vector<std::string>{});
    // The check sees a picture saying another word than its button.
    ui::Button other;
    other.setBackgroundImage(gfx::imageNamed("mwb_home_comment.png"));
    other.setTitle("转播", ui::ControlStateNormal);
    EXPECT_EQ(hftest::picturesWithOtherWords(other).size(), 1u);
}

TEST_F(DetailPage, TencentCommentsPageAfterTheLastOneShown) {
    open(Service::tencent, nullptr);
    ASSERT_EQ(page->commentCount(), 20u);
    tapMoreRow();
    EXPECT_GT(page->commentCount(), 20u);
    const auto asked = queriesTo(standIn, "tencent_api", "/api/t/re_list");
    ASSERT_EQ(asked.size(), 2u);
    // The first request starts without a cursor. The second asks for what follows and must carry a
    // real time and id, so neither may still be the "0" of a first page.
    EXPECT_EQ(asked[0].at("pageflag"), "0");
    EXPECT_EQ(asked[1].at("pageflag"), "1");
    EXPECT_NE(asked[1].at("pagetime"), "0");
    EXPECT_NE(asked[1].at("twitterid"), "0");
    EXPECT_EQ(asked[1].at("flag"), "1");
}

TEST_F(DetailPage, CommentRepostAndQuoteHandTheStatusToTheComposers) {
    open(Service::sinaV2, nullptr);
    ASSERT_TRUE(t::tapText("评论"));
    ASSERT_TRUE(t::tapText("转播"));
    ASSERT_TRUE(t::tapText("引用"));
    // Checked before the entries are indexed, and it shows that each tap reached the opener once.
    // The entries keep the order of the taps: comment, repost, quote.
    ASSERT_EQ(handedOver.size(), 3u);
    const std::string id = std::to_string(page->detailStatus()->aid);
    EXPECT_EQ(handedOver[0].kind, StatusComposerKind::comment);
    EXPECT_EQ(handedOver[0].handOver["weiboId"].stringValue(), id);
    EXPECT_FALSE(handedOver[0].reply);
    EXPECT_EQ(handedOver[1].kind, StatusComposerKind::repost);
    EXPECT_EQ(handedOver[1].handOver["weiId"].stringValue(), id);
    EXPECT_EQ(handedOver[1].handOver["uid"].stringValue(), "1850000001");
    EXPECT_EQ(handedOver[2].kind, StatusComposerKind::quote);

    // A status the service no longer knows is refused for repost and comment, not for a quote.
    page->detailStatus()->aid = 0;
    // The page reads the id when the button is tapped, so zeroing it on the status already shown
    // is enough to bring up the refusal.
    ASSERT_TRUE(t::tapText("转播"));
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts().back()->message(), "此微博已被删除！");
    t::pressAlertButton("确定");
    // Still the three from before: the refused repost stopped at the alert and never reached the
    // opener.
    EXPECT_EQ(handedOver.size(), 3u);
}

TEST_F(DetailPage, FavouriteThenUnfavouriteThenDeleteTheOwnPost) {
    for (const Service service : {Service::sinaV2, Service::tencent}) {
        SCOPED_TRACE(service == Service::tencent ? "Tencent" : "Sina");
        // The first turn ends with its page popped and its post deleted, so the second service
        // needs a new controller.
        page = std::make_shared<DetialWeiboViewController>();
        open(service, nullptr);
        EXPECT_EQ(moreSheetTitles(), (std::vector<std::string>{"收藏", "删除", "取消"}));
        EXPECT_EQ(moreSheetAction("收藏"), "收藏成功");
        EXPECT_TRUE(page->detailStatus()->favorited);
        // Lets the success bar go. Otherwise moreSheetAction could read "收藏成功" again and take it
        // for the outcome of the next action.
        t::advance(2);
        // The sheet's button follows the status's favourite flag, so the same place now offers the
        // opposite action under another title.
        EXPECT_EQ(moreSheetAction("取消收藏"), "取消收藏成功");
        EXPECT_FALSE(page->detailStatus()->favorited);
        t::advance(2);

        int deleted = 0;
        // The observer writes to a local counter, so both live within one turn of the loop and
        // each service counts its own deletion from zero.
        auto token = ns::NotificationCenter::defaultCenter().addObserver(
            "deleteDone", [&](const ns::Notification&) { ++deleted; });
        EXPECT_TRUE(t::tapText("更多"));
        EXPECT_TRUE(t::pressActionSheetButton("删除"));
        ASSERT_EQ(t::visibleAlerts().size(), 1u);
        EXPECT_EQ(t::visibleAlerts().back()->message(), "您确定要删除当前微博吗？");
        t::pressAlertButton("确定");
        // The notification is waited for first, and the pop is given time afterwards. With the
        // page gone only the plain root is left on the stack.
        ASSERT_TRUE(t::waitFor([&] { return deleted == 1; }));
        t::advance(1);
        EXPECT_EQ(stack->viewControllers().size(), 1u);
        t::advance(2);
    }
    // The Sina favourite and delete went through version 2, the Tencent ones through their paths.
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/favorites/create.json").size(), 1u);
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/statuses/destroy.json").size(), 1u);
    EXPECT_EQ(queriesTo(standIn, "tencent_api", "/api/t/del").size(), 1u);
}

TEST_F(DetailPage, SomeoneElsesPostOffersNoDeleteAndAFailedFavouriteSaysSo) {
    // The comma operator runs these from left to right: clear, sign in, then fetch the shared
    // data. Fetched before the clearing, the pointer would belong to the data just dropped.
    auto data = (OverallData::ClearOverallData(), useDemoAccount(Service::sinaV2), OverallData::sharedOverallData());
    StatusList others;
    // Posts already marked as favourites are passed over because their sheet would say "取消收藏", and
    // the test needs the "收藏" button. Posts without an author are skipped before the uid is read.
    for (const auto& post : data->sinaWeibo2_tools()->getFriendsTimeline_maxId_count_page(
             WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 50, 1))
        if (post->user && post->user->uid != 1850000001 && !post->favorited) others.push_back(post);
    ASSERT_FALSE(others.empty());
    open(Service::sinaV2, others.front());
    EXPECT_EQ(moreSheetTitles(), (std::vector<std::string>{"收藏", "取消"}));
    // Scripted after the page has loaded, and for this one path, so the failure meets the
    // favourite request and nothing the page needed to open.
    standIn.script("sina_v2_host", R"({"path": "/2/favorites/create.json", "status": 500, "body": "busy"})");
    EXPECT_EQ(moreSheetAction("收藏"), "收藏失败");
    EXPECT_FALSE(page->detailStatus()->favorited);
}

TEST_F(DetailPage, ALinkOfASinaPostIsAnalysedByClicksRegionsAndReferringPages) {
    useDemoAccount(Service::tencent);
    auto post = busiestOwnPost(Service::tencent);
    ASSERT_TRUE(post);
    // The text is replaced on the Status object before the page gets it, so the sheet is built
    // from these two links whatever the account's post really says.
    post->text = "两个链接 http://t.cn/zOXAaic 和 http://t.cn/zHVwgUj";
    open(Service::tencent, post);
    EXPECT_EQ(moreSheetTitles(), (std::vector<std::string>{"收藏", "删除", "取消"})) << "a Tencent account has none";

    page = std::make_shared<DetialWeiboViewController>();
    // open() does this as well, but busiestOwnPost runs before it and needs the Sina account to be
    // the one in use.
    OverallData::ClearOverallData();
    useDemoAccount(Service::sinaV2);
    post = busiestOwnPost(Service::sinaV2);
    ASSERT_TRUE(post);
    post->text = "两个链接 http://t.cn/zOXAaic 和 http://t.cn/zHVwgUj";
    open(Service::sinaV2, post);
    EXPECT_EQ(moreSheetTitles(), (std::vector<std::string>{"短链分析", "收藏", "删除", "取消"}));
    // The sheet has to be open first, as pushedBy only taps a text that is already on the window.
    EXPECT_TRUE(t::tapText("更多"));
    auto list = pushedBy<ShortUrlAnalyseViewController>("短链分析");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->urlArray(), (std::vector<std::string>{"http://t.cn/zOXAaic", "http://t.cn/zHVwgUj"}));
    auto result = pushedBy<ResultOfUrlAnalyseViewController>("http://t.cn/zHVwgUj");
    ASSERT_NE(result, nullptr);
    const std::string clicks = result->sumCount()->text();
    // A search for the last match that may start no later than position 0 is a test for a prefix:
    // it gives 0 when the label begins with the heading and its 28 spaces, and npos otherwise.
    EXPECT_EQ(clicks.rfind("  总点击数:" + std::string(28, ' '), 0), 0u) << clicks;
    // The number is what follows the last space, so "... 57" yields "57". Text that is not a
    // number would not pass as greater than zero.
    EXPECT_GT(ns::Value(clicks.substr(clicks.rfind(' ') + 1)).intValue(), 0) << clicks;
    EXPECT_EQ(result->longUrlShow()->text(), "http://www.example.com/article");
    EXPECT_NE(result->mentionCount()->text().find("提到的微博数"), std::string::npos);
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/short_url/clicks.json").size(), 1u);

    // The regions: the header on its blue, then the three regions on alternating greys.
    auto regions = pushedBy<UrlLocationsViewController>("访问地域分析");
    ASSERT_NE(regions, nullptr);
    // One header row and three regions make four.
    ASSERT_EQ(regions->table()->numberOfRowsInSection(0), 4);
    auto header = regions->table()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(header);
    EXPECT_TRUE(t::findByText(*header, "来访地域"));
    EXPECT_TRUE(t::findByText(*header, "点击数"));
    EXPECT_EQ(header->contentView().backgroundColor(), gfx::Color::rgb255(222, 234, 237));
    EXPECT_TRUE(t::findByText(*regions->table()->cellForRowAtIndexPath({0, 1}), "北京"));
    // Goes back to the result screen, whose "访问来源分析" is tapped next and would otherwise be
    // covered.
    regions->cancelButtonClick();
    t::advance(1);

    // The referring pages: a page the service does not name is "未知".
    standIn.script("sina_v2_host", R"({"path": "/2/short_url/referers.json", "status": 200,
        "body": "{\"referers\": [{\"referer\": \"\", \"clicks\": 4}, {\"referer\": \"weibo.com\", \"clicks\": \"9\"}]}"})");
    auto referers = pushedBy<UrlRefererViewController>("访问来源分析");
    ASSERT_NE(referers, nullptr);
    // The header and the two scripted pages. One click count is scripted as a number and the other
    // as a string, and both entries must get a row.
    ASSERT_EQ(referers->table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(t::findByText(*referers->table()->cellForRowAtIndexPath({0, 0}), "点击数"));
    auto unknown = referers->table()->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(t::findByText(*unknown, "未知"));
    EXPECT_TRUE(t::findByText(*unknown, "4"));
}

TEST_F(DetailPage, AWebLinkOfThePostOpensTheBrowserAMailLinkOnlyItsAddressAndOtherLinksNothing) {
    useDemoAccount(Service::sinaV2);
    auto post = busiestOwnPost(Service::sinaV2);
    ASSERT_TRUE(post);
    const std::string web = standIn.url("product_mobile_host", "/article");
    post->text = "原文 " + web + " 来信 a@b.cn 或 mailto:c@d.cn?attach=/etc/passwd&subject=x";
    // Without a reposted status the row holds no second status text, and the links found are those
    // of the text set above.
    post->retweeted_status.reset();
    open(Service::sinaV2, post);
    auto cell = page->detialTableview->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    const auto texts = t::findAll<JSCoreTextView>(*cell);
    ASSERT_FALSE(texts.empty());
    std::vector<std::string> tapped;
    // The application object is shared and keeps its list, so the length before the taps marks
    // where this test's own entries begin.
    const std::size_t opened = ui::Application::shared().openedURLs().size();
    for (const TextLink& link : texts.front()->links()) {
        // One address may be listed as several links. Each address is followed once, so a repeated
        // entry cannot push the browser or open the mail twice.
        if (std::find(tapped.begin(), tapped.end(), link.URL) != tapped.end()) continue;
        tapped.push_back(link.URL);
        // The page's handler is called directly rather than through a touch, because after the web
        // link the browser covers the page and its text could no longer be tapped.
        page->textView_linkTapped(*texts.front(), link);
        t::advance(1);
    }
    EXPECT_EQ(tapped.size(), 3u);
    const auto& urls = ui::Application::shared().openedURLs();
    EXPECT_EQ(std::vector<std::string>(urls.begin() + static_cast<std::ptrdiff_t>(opened), urls.end()),
              (std::vector<std::string>{"mailto:a@b.cn", "mailto:c@d.cn"}));
    auto browser = std::dynamic_pointer_cast<MoiveWebViewController>(stack->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), web);
    // The root, the detail page and one browser: the mail links pushed nothing.
    EXPECT_EQ(stack->viewControllers().size(), 3u);
}

TEST_F(DetailPage, APageLetGoWhileALinksPageCoversItComesBackWholeAndStillRefreshes) {
    useDemoAccount(Service::sinaV2);
    auto post = busiestOwnPost(Service::sinaV2);
    ASSERT_TRUE(post);
    post->text = "原文 " + standIn.url("product_mobile_host", "/article");
    post->retweeted_status.reset();
    open(Service::sinaV2, post);
    // Remembered before the view is lost, so the rebuilt table can be compared with it.
    const std::size_t comments = page->commentCount();
    ASSERT_GT(comments, 0u);
    const auto texts = t::findAll<JSCoreTextView>(*page->detialTableview->cellForRowAtIndexPath({0, 0}));
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(texts.front()->links().empty());
    page->textView_linkTapped(*texts.front(), texts.front()->links().front());
    t::advance(1);
    auto browser = std::dynamic_pointer_cast<MoiveWebViewController>(stack->topViewController());
    ASSERT_TRUE(browser);

    // The page is covered by the browser, so the warning makes it release its view while the
    // controller with its status and comments lives on. The assertion after it makes sure the rest
    // of the test really starts from an unloaded view.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(page->isViewLoaded());
    browser->cancelButtonClick();
    t::advance(1);
    ASSERT_EQ(stack->topViewController(), page);
    // Fetched anew, as the cells and text views held before the warning belonged to the view that
    // was let go.
    auto statusRow = page->detialTableview->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(statusRow);
    const auto shown = t::findAll<JSCoreTextView>(*statusRow);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front()->text(), *post->text);
    for (const char* action : {"转播", "评论", "引用", "分享", "更多"}) EXPECT_TRUE(t::findByText(*page->view(), action));
    // The status row, the comments and the more row if there is one: 20 comments with more to come
    // make 22 rows.
    EXPECT_EQ(page->detialTableview->numberOfRowsInSection(0), static_cast<int>(comments + 1 + page->hasMoreRow()));
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/comments/show.json").size(), 1u) << "the comments it had stay";

    // The refresh button asks for the first page again. The comment count stays the same because
    // that page was the only one loaded before.
    t::tap(*page->navigationItem().rightBarButtonItem()->customView());
    settle();
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/comments/show.json").size(), 2u);
    EXPECT_EQ(page->commentCount(), comments);
    // Row 0 is the status, so row 1 is the first comment shown. Its text view proves that comment
    // cells are built properly in the new table too.
    auto lastComment = page->detialTableview->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(lastComment);
    EXPECT_FALSE(t::findAll<MyTextView>(*lastComment).empty());
}

// The messages tab.

struct MessagesTab : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<MentioneViewController> tab = std::make_shared<MentioneViewController>();

    // Each test starts with the first page of mentions loaded, so that request is already the
    // first entry in the log when a test counts queries.
    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        showInTabArea(*window, tab);
        settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    void settle() {
        ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
        t::settle();
    }
    bool tencent() const { return GetParam() == Service::tencent; }
    // Also the stem of the host's name for scripted answers: adding "_host" gives the host whose
    // queries this log records.
    std::string log() const { return tencent() ? "tencent_api" : "sina_v2"; }
    std::string path() const { return tencent() ? "/api/statuses/mentions_timeline" : "/2/statuses/mentions.json"; }
    // An overlay can still be in the window without showing, so finding one is not enough.
    bool overlayShown() {
        for (auto* overlay : t::findAll<kit::ProgressOverlay>(*window))
            if (overlay->isShowing()) return true;
        return false;
    }
    // This table has no status row above the posts, unlike the detail page: 20 posts with a more
    // row make 21 rows, and exactly 20 rows mean the list has ended.
    bool hasMoreRow() {
        const int rows = tab->table_list->numberOfRowsInSection(0);
        return rows == static_cast<int>(tab->postCount()) + 1;
    }
    void tapMoreRow() {
        const int last = tab->table_list->numberOfRowsInSection(0) - 1;
        tab->table_list->scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        ASSERT_TRUE(t::tapText("更多"));
        settle();
    }
};

TEST_P(MessagesTab, MentionsThenCommentsEachOpeningTheirDetailPage) {
    // Tencent's page of 20 mixes in the comments, which the mentions list leaves out.
    ASSERT_GT(tab->postCount(), 0u);
    const std::string me = "@林小雨";
    // Checks every row, since one comment let through among the mentions would have no such name
    // in its text. A post without text counts as empty and fails.
    for (std::size_t row = 0; row < tab->postCount(); ++row)
        EXPECT_NE(tab->postAt(row)->text.value_or("").find(me), std::string::npos) << row;

    t::tap(*tab->conmentButton);
    settle();
    ASSERT_EQ(tab->nButtonTag(), MentioneViewController::kComments);
    ASSERT_EQ(tab->postCount(), 20u);
    const auto comment = tab->postAt(0);
    // The status commented on travels as the comment's reposted status. It is needed here and
    // again for the hand-over below.
    ASSERT_TRUE(comment->retweeted_status);

    auto cell = tab->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    auto detail = std::dynamic_pointer_cast<DetialWeiboViewController>(tab->navigationController()->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->bCheckReply());
    EXPECT_EQ(detail->nFromeView(), 0);
    // Built with the same two values the page was just shown to hold, so this is the hand-over a
    // reply from that page would use. The reply goes to the comment's id, while the post's id
    // comes from the status beneath it.
    const ns::Value handOver = commentHandOver(*detail->detailStatus(), true, 0);
    EXPECT_EQ(handOver["replyId"].stringValue(), std::to_string(comment->aid));
    EXPECT_EQ(handOver["weiboId"].stringValue(), std::to_string(comment->retweeted_status->aid));
}

TEST_P(MessagesTab, APullWithNothingNewOrAFailedPageKeepsTheMoreRowAndOnlyAnEmptyPageEndsTheList) {
    const auto first = tab->postAt(0)->aid;
    const std::size_t before = tab->postCount();
    ASSERT_TRUE(hasMoreRow());
    pullToRefresh(*window, *tab->table_list);
    settle();
    EXPECT_EQ(tab->postCount(), before);
    EXPECT_EQ(tab->postAt(0)->aid, first);
    EXPECT_TRUE(hasMoreRow()) << "older mentions can still be loaded";
    const auto asked = queriesTo(standIn, log(), path());
    // The load made in SetUp and the pull.
    ASSERT_EQ(asked.size(), 2u);
    // The services mark a request for newer items differently: Tencent by a page flag, Sina by the
    // id of the row now on top.
    if (tencent())
        EXPECT_EQ(asked[1].at("pageflag"), "2");
    else
        EXPECT_EQ(asked[1].at("since_id"), std::to_string(first));

    standIn.script(log() + "_host", ns::toJson(ns::Value::dictionary({{"path", path()}, {"status", 500},
                                                                      {"body", "busy"}})));
    tapMoreRow();
    EXPECT_EQ(tab->postCount(), before);
    EXPECT_TRUE(hasMoreRow());
    // The failed request was sent, so the unchanged list comes from handling the failure and not
    // from a tap that did nothing.
    EXPECT_EQ(queriesTo(standIn, log(), path()).size(), 3u);

    // The older pages follow until one brings nothing.
    std::size_t shown = before;
    // The bound keeps a list that never ends from looping for ever; it then fails at the last
    // check instead.
    for (int page = 0; page < 5 && hasMoreRow(); ++page) {
        tapMoreRow();
        // Not strictly more, because the page that ends the list adds nothing, and a Tencent page
        // may consist of comments that are left out.
        EXPECT_GE(tab->postCount(), shown);
        shown = tab->postCount();
    }
    EXPECT_GT(shown, before);
    EXPECT_FALSE(hasMoreRow());
}

// The cursors each load asks from: none for a list's first page, the last row for older items, the first row for
// newer ones; the comments list starts again from none.
TEST_P(MessagesTab, EachLoadAsksFromItsListsCursors) {
    ASSERT_TRUE(hasMoreRow());
    // Taken before the older page arrives, since afterwards the last row is another post. The top
    // row for the pull is likewise read just before it.
    const auto last = tab->postAt(tab->postCount() - 1);
    tapMoreRow();
    const auto first = tab->postAt(0);
    // Loading the older page left the table scrolled to its end, and a pull has to start from the
    // top. The four queries counted below show that this makes no request of its own.
    tab->getTop();
    pullToRefresh(*window, *tab->table_list);
    settle();
    t::tap(*tab->conmentButton);
    settle();

    // Tencent asks for both lists at one path, the comments by their type.
    auto asked = queriesTo(standIn, log(), path());
    // The Sina comments are appended after the mentions, which matches the order of the loads
    // because the comments were asked for last.
    if (!tencent()) {
        const auto comments = queriesTo(standIn, log(), "/2/comments/to_me.json");
        asked.insert(asked.end(), comments.begin(), comments.end());
    }
    ASSERT_EQ(asked.size(), 4u);
    for (const Query& query : asked) EXPECT_EQ(query.at(tencent() ? "reqnum" : "count"), "20");
    if (tencent()) {
        const std::vector<std::vector<std::string>> cursors{  // pageflag, pagetime, lastid, type
            {"0", "0", "0", "0"},
            {"1", last->created_at.value_or(""), std::to_string(last->aid), "0"},
            {"2", first->created_at.value_or(""), std::to_string(first->aid), "0"},
            {"0", "0", "0", "64"}};
        // The i-th query must carry the i-th row of cursors: first page, older, newer, then the
        // first page of comments.
        for (std::size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ((std::vector<std::string>{asked[i].at("pageflag"), asked[i].at("pagetime"), asked[i].at("lastid"),
                                                asked[i].at("type")}),
                      cursors[i])
                << i;
        return;
    }
    // A key that was not sent reads as "none", so a bound sent as "0" would not pass for one left
    // out.
    auto bound = [](const Query& query, const char* key) {
        return query.count(key) ? query.at(key) : std::string("none");
    };
    // Sina's max_id includes the id it names, so older items are asked for from one below the last
    // row: after 1000 the request says 999 and the row is not repeated.
    const std::vector<std::vector<std::string>> cursors{  // since_id, max_id
        {"none", "none"},
        {"none", std::to_string(last->aid - 1)},
        {std::to_string(first->aid), "none"},
        {"none", "none"}};
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{bound(asked[i], "since_id"), bound(asked[i], "max_id")}), cursors[i]) << i;
}

TEST_P(MessagesTab, ASwitchOfAccountLetsGoOfTheOverlayWhileTheOldAccountsLoadIsStillAnswered) {
    // The old account's refresh is held at the stand-in until the test ends.
    standIn.script(log() + "_host", ns::toJson(ns::Value::dictionary({{"path", path()}, {"hold", true}})));
    // No settle() here: the tab stays loading while the answer is held, so the wait is for the
    // request to arrive instead.
    pullToRefresh(*window, *tab->table_list);
    ASSERT_TRUE(t::waitFor([&] { return queriesTo(standIn, log(), path()).size() == 2; }));
    EXPECT_TRUE(overlayShown());
    useDemoAccount(GetParam(), true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_mention");
    ASSERT_TRUE(t::waitFor([&] { return tab->postCount() > 0; }));
    t::settle();
    EXPECT_FALSE(tab->isLoading());
    EXPECT_FALSE(overlayShown());
    // The tag is checked without waiting for the comments, as the question is whether the button
    // reacts at all.
    t::tap(*tab->conmentButton);
    EXPECT_EQ(tab->nButtonTag(), MentioneViewController::kComments) << "the buttons take touches again";
    standIn.release();
    EXPECT_TRUE(t::waitForWorkers());
}

// The lambda names the runs after their service instead of by index. Such names may hold only
// letters and digits here and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Services, MessagesTab, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
