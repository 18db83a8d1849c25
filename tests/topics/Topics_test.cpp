// Topic tracking and a topic's posts as a person uses them against the stand-in: topics added, refused and deleted
// in the side menu's list, kept across a relaunch; a topic's posts fifty a page with a failed page kept, the
// version-1 Sina list without further pages, a reload only when the account's service changed, and the write item.
#include <gtest/gtest.h>

#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Topic/TopicListViewController.h"
#include "Classes/Menu/Topic/TopicSourceListViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "foundation/NotificationCenter.h"
#include "timelines/TimelineFixture.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

constexpr const char* kTopic = "每周登山";

struct Topics : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<TopicListViewController> list;

    void SetUp() override { OverallData::ClearOverallData(); }
    void TearDown() override { OverallData::ClearOverallData(); }

    // The side menu's topic screen, made as the application makes it.
    void openList() {
        // Each call makes a new list controller and replaces the window's root. A second call in
        // one test therefore stands for the next start: whatever the new list shows must have been
        // kept outside the old one.
        list = std::make_shared<TopicListViewController>();
        list->setBCheckShowAccount(false);
        stack = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(stack);
        t::settle();
    }
    // An empty topic skips the typing but still taps the button, which is how the refusal is
    // reached. A failed ASSERT leaves just this helper, not the calling test.
    void add(const std::string& topic) {
        if (!topic.empty()) {
            ASSERT_TRUE(t::typeInto(*list->textView, topic));
        }
        t::tap(*list->sentButton);
        t::settle();
    }
    // The number of rows comes from the table and the texts from the topic array, so the two have
    // to agree for the result to be right.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int row = 0; row < list->table_list->numberOfRowsInSection(0); ++row) out.push_back(list->topicArray().topics()[row]);
        return out;
    }
};

TEST_F(Topics, TopicsAreAddedOnceRefusedWhenEmptyDeletedAndKeptForTheNextStart) {
    openList();
    // The count carries a leading space when the screen has just opened and none after a topic is
    // added or deleted; the checks below rely on both forms.
    EXPECT_EQ(list->headLable->text(), " 已经跟踪0个话题");
    add("");
    EXPECT_EQ(answerAlert(), "请输入话题！");
    for (const char* topic : {"周末去哪儿", "美食分享", "随手拍"}) add(topic);
    EXPECT_EQ(list->headLable->text(), "已经跟踪3个话题");
    add("美食分享");
    EXPECT_EQ(answerAlert(), "该话题已存在！");
    // A refused duplicate stays in the field, unlike an accepted topic, so the person can change
    // it.
    EXPECT_EQ(list->textView->text(), "美食分享");
    list->hidenKay();
    for (const char* shown : {"周末去哪儿", "美食分享", "随手拍"}) EXPECT_TRUE(t::findByText(*window, shown)) << shown;

    // Deleting the middle topic in editing mode.
    t::tap(*list->barIamge2);
    EXPECT_TRUE(list->bCheckEidt());
    EXPECT_EQ(list->barIamge2->image(), OVerallimage::sharedOVerallimage().tp_editsureImage());
    // Section 0, row 1 is the second of the three topics. The other two keep their order, as the
    // reopened list shows.
    list->tableView_commitEditingStyle_forRowAtIndexPath(*list->table_list, ui::TableViewCellEditingStyle::Delete,
                                                         {0, 1});
    EXPECT_EQ(list->headLable->text(), "已经跟踪2个话题");
    // Typing leaves the editing mode.
    ASSERT_TRUE(t::typeInto(*list->textView, "读书"));
    // Typing has to end both the screen's own flag and the table's editing state; checking one
    // would not reveal that the other was left on.
    EXPECT_FALSE(list->bCheckEidt());
    EXPECT_FALSE(list->table_list->isEditing());

    openList();
    EXPECT_EQ(rows(), (std::vector<std::string>{"周末去哪儿", "随手拍"}));
    EXPECT_EQ(list->headLable->text(), " 已经跟踪2个话题");
}

// The bottom bar rides on the keyboard (higher on a taller one); a tapped topic lowers it, empties the field and
// opens the topic's posts.
TEST_F(Topics, TheBarRidesOnTheKeyboardAndATappedTopicLowersIt) {
    openList();
    add("随手拍");
    const double bottom = list->editView->frame().origin.y;
    EXPECT_EQ(bottom, 373);
    ASSERT_TRUE(t::typeInto(*list->textView, "读"));
    EXPECT_EQ(list->editView->frame().origin.y, 155);
    ui::Keyboard::shared().setHeight(252);
    // The taller keyboard lifts the bar by 36 points, from 155 to 119. The bar's top and the
    // keyboard height add up to 371 here.
    EXPECT_EQ(list->editView->frame().origin.y, 119);
    // The keyboard is shared by the whole application, so the height is put back before anything
    // else uses it.
    ui::Keyboard::shared().setHeight(ui::Keyboard::kDefaultHeight);

    ASSERT_TRUE(t::tapText("随手拍"));
    t::advance(1.0);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<TopicSourceListViewController>(stack->topViewController()));
    stack->popViewController(false);
    t::settle();
    // The field held the one typed character when the topic was tapped; it is empty on return and
    // the bar is back at its starting place.
    EXPECT_EQ(list->textView->text(), "");
    EXPECT_EQ(list->editView->frame().origin.y, bottom);
}

struct TopicPosts : Topics, ::testing::WithParamInterface<Service> {
    bool tencent() const { return GetParam() == Service::tencent; }
    std::vector<Query> asked() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/statuses/ht_timeline")
                         : queriesTo(standIn, "sina_v2", "/2/search/topics.json");
    }
    // Writes through the current account's client, so useDemoAccount() must come first. The topic
    // stands between two # signs in each text, and the number makes the texts differ.
    void postAboutTheTopic(int count) {
        auto data = OverallData::sharedOverallData();
        for (int i = 0; i < count; ++i) {
            const std::string text = "#" + std::string(kTopic) + "# 第" + std::to_string(i + 1) + "次，山顶的风真大";
            if (tencent())
                ASSERT_TRUE(data->tencentWeibo_tools()->sendWeibo(text));
            else
                ASSERT_TRUE(data->sinaWeibo2_tools()->statusUpdate_inReplyToStatusId_latitude_longitude(
                    text, 0, WeiboClientBase::kNoLocation, WeiboClientBase::kNoLocation));
        }
    }
    std::shared_ptr<TopicSourceListViewController> openTopic() {
        openList();
        add(kTopic);
        t::tapText(kTopic);
        auto posts = std::dynamic_pointer_cast<TopicSourceListViewController>(stack->topViewController());
        // An EXPECT is used because ASSERT cannot return from a function that has a result. The
        // caller gets null on failure and must check it before going on.
        EXPECT_TRUE(posts);
        if (posts) settle(*posts);
        return posts;
    }
    void settle(TopicSourceListViewController& posts) {
        ASSERT_TRUE(t::waitFor([&] { return !posts.isLoading(); }));
        t::settle();
    }
    // The "更多" row is the last one, so the table is scrolled to its end before the text is looked
    // for. Call this when hasMoreRow() is true; otherwise the last row is a post.
    void tapMore(TopicSourceListViewController& posts) {
        const int last = posts.table_list->numberOfRowsInSection(0) - 1;
        posts.table_list->scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        ASSERT_TRUE(t::tapText("更多"));
        settle(posts);
    }
    // The table has one row for each post, plus one when more can be fetched: 51 rows for 50
    // posts, but 99 rows once all 99 are loaded.
    bool hasMoreRow(TopicSourceListViewController& posts) {
        return static_cast<std::size_t>(posts.table_list->numberOfRowsInSection(0)) > posts.postCount();
    }
};

TEST_P(TopicPosts, FiftyAPageUntilAShortPageAndAFailedPageKeepsTheList) {
    useDemoAccount(GetParam());
    // 99 posts make one full page of 50 and a short one of 49, and the short one is what ends the
    // paging.
    postAboutTheTopic(99);
    auto posts = openTopic();
    ASSERT_TRUE(posts);
    EXPECT_TRUE(t::findByText(*window, "#每周登山#"));
    EXPECT_EQ(posts->postCount(), 50u);
    EXPECT_TRUE(hasMoreRow(*posts));

    // The scripted error meets the next request to this path and is used up by it; the second tap
    // on "更多" gets a normal reply.
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary({{"path", tencent() ? "/api/statuses/ht_timeline" : "/2/search/topics.json"},
                                                     {"status", 500},
                                                     {"body", "busy"}})));
    tapMore(*posts);
    EXPECT_EQ(answerAlert(), "获取信息错误");
    EXPECT_EQ(posts->postCount(), 50u);
    EXPECT_TRUE(hasMoreRow(*posts));

    tapMore(*posts);
    EXPECT_EQ(posts->postCount(), 99u);
    EXPECT_FALSE(hasMoreRow(*posts));

    const auto requests = asked();
    ASSERT_EQ(requests.size(), 3u);
    // The failed page is asked for again under its own number: a failure must not move the page
    // counter on, or posts 51 to 99 would be skipped.
    const std::vector<std::string> pages{"1", "2", "2"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].at(tencent() ? "pageflag" : "page"), pages[i]) << i;
        EXPECT_EQ(requests[i].at(tencent() ? "reqnum" : "count"), "50");
        EXPECT_EQ(requests[i].at(tencent() ? "httext" : "q"), kTopic);
    }

    // The write item: a composer that starts with the topic, titled with the account's nickname.
    posts->sentWeibo();
    t::advance(1.0);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
    ASSERT_TRUE(presented);
    auto composer = std::dynamic_pointer_cast<SentViewController>(presented->topViewController());
    ASSERT_TRUE(composer);
    // The composer opens with the topic already between its # signs, in the form the posts above
    // were written.
    EXPECT_EQ(composer->textView()->text(), "#每周登山#");
    EXPECT_EQ(composer->username, "林小雨");
}

TEST_P(TopicPosts, ReloadsOnlyWhenTheAccountsServiceChanged) {
    useDemoAccount(GetParam());
    postAboutTheTopic(3);
    auto posts = openTopic();
    ASSERT_TRUE(posts);
    ASSERT_EQ(posts->postCount(), 3u);

    // Back from a post's page, and after a switch to the other account of the same service: nothing reloads.
    t::tap(*posts->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1.0);
    stack->popViewController(false);
    t::settle();
    useDemoAccount(GetParam(), true);
    // The account is changed before the notification goes out, so a screen that reacts to it finds
    // the new account current.
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
    settle(*posts);
    // The one request is the first load, so neither the return from the post nor the account
    // switch asked again.
    EXPECT_EQ(asked().size(), 1u);

    // A switch to the other service reloads at once.
    useDemoAccount(tencent() ? Service::sinaV2 : Service::tencent);
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
    settle(*posts);
    const auto other = tencent() ? queriesTo(standIn, "sina_v2", "/2/search/topics.json")
                                 : queriesTo(standIn, "tencent_api", "/api/statuses/ht_timeline");
    ASSERT_EQ(other.size(), 1u);
    // The posts were written to the first service alone, so an empty list shows that the old posts
    // were dropped and not kept beside the new result.
    EXPECT_EQ(posts->postCount(), 0u);
}

// The version-1 service is left out because its list has no second page to ask for; it has a test
// of its own below. The lambda ends each test's name with the service in place of an index.
INSTANTIATE_TEST_SUITE_P(Services, TopicPosts, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

TEST_F(Topics, TheVersionOneSinaListHasNoFurtherPages) {
    useDemoAccount(Service::sinaV1);
    openList();
    add("美食分享");
    t::tapText("美食分享");
    auto posts = std::dynamic_pointer_cast<TopicSourceListViewController>(stack->topViewController());
    ASSERT_TRUE(posts);
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
    t::settle();
    const auto requests = queriesTo(standIn, "sina_v1", "/trends/statuses.json");
    ASSERT_EQ(requests.size(), 1u);
    // An ASSERT, because the next line reads the first post and an empty list has none.
    ASSERT_GT(posts->postCount(), 0u);
    EXPECT_NE(posts->postAt(0)->text.value_or("").find("#美食分享#"), std::string::npos);
    // As many rows as posts means that there is no "更多" row.
    EXPECT_EQ(static_cast<std::size_t>(posts->table_list->numberOfRowsInSection(0)), posts->postCount());
}

}  // namespace

namespace {

// Whatever a topic holds and however long it is, the service is asked about exactly that text.
TEST_F(Topics, ATopicReachesTheServiceAsWritten) {
    struct Case {
        Service service;
        const char* name;
        const char* path;
        const char* key;
    };
    // Each service takes the topic under its own path and query key, so both are listed with the
    // name its log goes by.
    const Case services[] = {{Service::sinaV1, "sina_v1", "/trends/statuses.json", "trend_name"},
                             {Service::sinaV2, "sina_v2", "/2/search/topics.json", "q"},
                             {Service::tencent, "tencent_api", "/api/statuses/ht_timeline", "httext"}};
    // 300 characters of three UTF-8 bytes each make 900 bytes, or 2700 characters once
    // percent-escaped, which would show up any cut in length.
    std::string longTopic;
    for (int i = 0; i < 300; ++i) longTopic += "山";
    // The first topic is full of characters that mean something in a query: an unescaped & would
    // end the value after "C++ ", and an unescaped + would be read as a space.
    const std::vector<std::string> topics{"C++ & Rust=好? 100% #标签# a+b/c;d", longTopic};
    openList();
    for (const auto& c : services) {
        useDemoAccount(c.service);
        for (const auto& topic : topics) {
            // The posts screen is made directly, so the topic does not pass through the list's
            // text field; openList() above just supplies the stack to push on. The topic is set
            // before the push because loading starts from it.
            auto posts = std::make_shared<TopicSourceListViewController>();
            posts->setStrTopic(topic);
            stack->pushViewController(posts, false);
            ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
            t::settle();
            EXPECT_EQ(answerAlert(), "") << c.name;
            stack->popViewController(false);
            t::settle();
        }
        const auto asked = queriesTo(standIn, c.name, c.path);
        // One request for each topic, oldest first, so the index of a request is also the index of
        // its topic.
        ASSERT_EQ(asked.size(), topics.size()) << c.name;
        for (std::size_t i = 0; i < topics.size(); ++i) EXPECT_EQ(asked[i].at(c.key), topics[i]) << c.name;
    }
}

}  // namespace
