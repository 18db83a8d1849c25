// The comment sheet as a person uses it from a status page against the stand-in: a comment on the post, a reply
// to a comment from the messages tab, a refused comment that keeps the sheet, the send item that stays in place.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/CommentSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusComposers.h"
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/Service.h"
#include "Share_View/MyTextView.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "graphics/NamedImages.h"
#include "timelines/TimelineFixture.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/TextView.h"

namespace {

namespace t = ui::testing;
using timelinetest::Query;
using timelinetest::queriesTo;
using Net = timelinetest::Service;

// The newest post of the account's own timeline.
std::shared_ptr<Status> ownPost(Net service) {
    // The post comes straight from the service client, before a page exists. Tencent answers with
    // raw items, so the front one is converted to a Status first; Sina already gives Status
    // objects. An empty page gives null, which openPage's first assertion reports.
    auto data = OverallData::sharedOverallData();
    if (service == Net::tencent) {
        const auto page =
            data->tencentWeibo_tools()->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type("linxiaoyu", 0, "0", 5,
                                                                                             "0", "0");
        return page && !page->empty() ? JsonSource::SourceToStatus(page->front()) : nullptr;
    }
    const auto posts = data->sinaWeibo2_tools()->getUserTimeline_sinceId_maxId_count_page_feature(
        1850000001, WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 5, 1, 0);
    return posts.empty() ? nullptr : posts.front();
}

// Where each service takes a comment and a reply, and how it refuses one.
struct Road {
    // Chooses the demo account in SetUp and the form field names the tests look for.
    Net service;
    const char* log;
    const char* host;
    // Serves twice: to find the comment that was sent, and as the path whose answer is scripted in
    // the refusal test.
    const char* comment;
    const char* reply;
    // The answer's body with its quotes already escaped, because it is pasted into a JSON string
    // and not sent as it stands here.
    const char* refusal;
};
// Tencent takes comments and replies at the same path, so there only the id in "reid" tells a
// reply from a comment.
constexpr Road kRoads[] = {
    {Net::sinaV2, "sina_v2", "sina_v2_host", "/2/comments/create.json", "/2/comments/reply.json",
     R"({\"error\":\"repeated\",\"error_code\":20019,\"request\":\"x\"})"},
    {Net::sinaV1, "sina_v1", "sina_v1_host", "/statuses/comment.json", "/statuses/reply.json",
     R"({\"error\":\"40025:repeated\",\"error_code\":400,\"request\":\"x\"})"},
    {Net::tencent, "tencent_api", "tencent_api_host", "/api/t/comment", "/api/t/comment",
     R"({\"ret\":4,\"errcode\":67,\"msg\":\"repeated\"})"},
};

struct CommentSheet : ::testing::TestWithParam<Road> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    // Set by openPage, or by the reply test from the navigation stack. settlePage, openSheet's
    // callers and pageListsComment rely on it being set.
    std::shared_ptr<DetialWeiboViewController> page;

    // The shared data is cleared before the demo account is chosen, so the account is set up on
    // empty data.
    void SetUp() override {
        OverallData::ClearOverallData();
        timelinetest::useDemoAccount(GetParam().service);
        installStatusComposers();
    }
    // The opener and the shared data live outside the fixture, so they are emptied here to keep
    // one test from reaching into the next.
    void TearDown() override {
        setStatusComposerOpener({});
        OverallData::ClearOverallData();
    }

    // The page gets its status before it is pushed, and stands above a plain root controller as it
    // would in a navigation stack. On return its first load is over.
    void openPage(std::shared_ptr<Status> status) {
        ASSERT_TRUE(status);
        page = std::make_shared<DetialWeiboViewController>();
        page->setDetailStatus(std::move(status));
        auto stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(page, false);
        settlePage();
    }
    void settlePage() {
        ASSERT_TRUE(t::waitFor([&] { return !page->isLoading(); }));
        t::settle();
    }
    // Taps the page's comment action; the sheet it presents.
    std::shared_ptr<CommentSentViewController> openSheet() {
        // Gives null when something other than the comment sheet is on top, so callers assert the
        // result before using it.
        EXPECT_TRUE(t::tapText("评论"));
        t::advance(1);
        return std::dynamic_pointer_cast<CommentSentViewController>(t::topController(*window));
    }
    // Closed as soon as its dismissal starts.
    static bool closed(CommentSentViewController& sheet) {
        // A sheet with no navigation controller counts as closed too; testing that first also
        // keeps the second half from reaching through null.
        return !sheet.navigationController() || !sheet.navigationController()->presentingViewController();
    }
    // Looked up anew at each call, so a test sees the item that stands there now, even if the
    // sheet has exchanged it.
    static ui::BarButtonItem& rightItem(CommentSentViewController& sheet) {
        return *sheet.navigationItem().rightBarButtonItem();
    }
    // Returns "(no alert)" when none comes, which then fails the caller's comparison with a
    // readable text. The message is copied before the button is pressed, since the press sends the
    // alert away.
    std::string sendAndReadAlert(CommentSentViewController& sheet) {
        EXPECT_EQ(rightItem(sheet).title(), "发送");
        t::tap(*rightItem(sheet).customView());
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton("确定");
        return message;
    }
    bool pageListsComment(const std::string& text) {
        for (auto* shown : t::findAll<MyTextView>(*page->detialTableview))
            if (shown->text() == text) return true;
        return false;
    }
};

TEST_P(CommentSheet, ACommentWrittenOnTheStatusPageGoesOutAndShowsAmongItsComments) {
    openPage(ownPost(GetParam().service));
    // Id and count are noted before sending, because the refresh later changes what the page
    // holds.
    const std::string statusId = std::to_string(page->detailStatus()->aid);
    const int comments = page->detailStatus()->mcount;
    standIn.clearLog();
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The keyboard is up at once, the send item stands on the right, disabled while there is nothing to send,
    // and the timing, identity and broadcast panel is away.
    EXPECT_TRUE(sheet->textView()->isFirstResponder());
    EXPECT_EQ(rightItem(*sheet).title(), "发送");
    EXPECT_FALSE(rightItem(*sheet).isEnabled());
    EXPECT_FALSE(t::findByImage(*sheet->view(), gfx::imageNamed("19_2_1.png")));
    EXPECT_FALSE(t::findByImage(*sheet->view(), gfx::imageNamed("1_12.png")));

    ASSERT_TRUE(t::typeInto(*sheet->textView(), "说得好，周末一起去"));
    EXPECT_TRUE(rightItem(*sheet).isEnabled());
    EXPECT_EQ(sendAndReadAlert(*sheet), "发送成功！");
    // closed() is already true when the dismissal begins; the step after it gives the dismissal
    // time to end before the page is used again.
    ASSERT_TRUE(t::waitFor([&] { return closed(*sheet); }));
    t::advance(1);

    // Exactly one request: a second one would mean the comment went out twice.
    const auto sent = queriesTo(standIn, GetParam().log, GetParam().comment);
    ASSERT_EQ(sent.size(), 1u);
    const Query& form = sent[0];
    if (GetParam().service == Net::tencent) {
        EXPECT_EQ(form.at("reid"), statusId);
        EXPECT_EQ(form.at("content"), "说得好，周末一起去");
    } else {
        EXPECT_EQ(form.at("id"), statusId);
        EXPECT_EQ(form.at("comment"), "说得好，周末一起去");
    }
    // No stored text and an empty stored text both pass; what may not remain is the comment just
    // sent.
    EXPECT_EQ(Service::getText().value_or(""), "");

    // Sending alone does not add the comment to the page. It appears only after the right-hand
    // item is tapped and the page has loaded again.
    EXPECT_FALSE(pageListsComment("说得好，周末一起去"));
    t::tap(*page->navigationItem().rightBarButtonItem()->customView());
    settlePage();
    EXPECT_TRUE(pageListsComment("说得好，周末一起去"));
    // The refresh shows the count the service now has, in the status row too.
    EXPECT_EQ(page->detailStatus()->mcount, comments + 1);
    // The first row holds the status itself. With 3 comments before, it has to show "4" now.
    auto row = page->detialTableview->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    EXPECT_TRUE(t::findByText(*row, std::to_string(comments + 1)));
}

TEST_P(CommentSheet, AReplyFromTheMessagesTabAnswersTheComment) {
    auto tab = std::make_shared<MentioneViewController>();
    timelinetest::showInTabArea(*window, tab);
    ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
    t::settle();
    // Switches the tab to its comments, which starts a second load; without the wait after it,
    // postAt(0) could still be an entry of the first list.
    t::tap(*tab->conmentButton);
    ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
    t::settle();
    ASSERT_GT(tab->postCount(), 0u);
    const auto comment = tab->postAt(0);
    // For a comment, retweeted_status is the post it was written under. The Sina check below needs
    // the ids of both.
    ASSERT_TRUE(comment->retweeted_status);
    t::tap(*tab->table_list->cellForRowAtIndexPath({0, 0}));
    t::settle();
    page = std::dynamic_pointer_cast<DetialWeiboViewController>(tab->navigationController()->topViewController());
    ASSERT_TRUE(page);
    settlePage();
    standIn.clearLog();

    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The same 评论 action opens the sheet, but from a comment's page it has to come up as a reply.
    EXPECT_TRUE(sheet->bCheckreply());
    ASSERT_TRUE(t::typeInto(*sheet->textView(), "谢谢你的评论"));
    EXPECT_EQ(sendAndReadAlert(*sheet), "发送成功！");
    ASSERT_TRUE(t::waitFor([&] { return closed(*sheet); }));
    t::advance(1);

    const auto sent = queriesTo(standIn, GetParam().log, GetParam().reply);
    ASSERT_EQ(sent.size(), 1u);
    // Tencent gets the comment's own id in "reid". Sina gets two ids, the comment in "cid" and its
    // post in "id".
    if (GetParam().service == Net::tencent) {
        EXPECT_EQ(sent[0].at("reid"), std::to_string(comment->aid));
    } else {
        EXPECT_EQ(sent[0].at("cid"), std::to_string(comment->aid));
        EXPECT_EQ(sent[0].at("id"), std::to_string(comment->retweeted_status->aid));
    }
}

TEST_P(CommentSheet, ARefusedCommentSaysSoAndKeepsTheSheetWithItsText) {
    openPage(ownPost(GetParam().service));
    const Road& road = GetParam();
    // Builds one JSON object from three parts: the comment path, status 400, and the refusal as
    // the body string. It has to be in place before the send.
    standIn.script(road.host, std::string(R"({"path": ")") + road.comment + R"(", "status": 400, "body": ")" +
                                  road.refusal + R"("})");
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(t::typeInto(*sheet->textView(), "第一"));
    EXPECT_EQ(sendAndReadAlert(*sheet), "发送失败！");
    // The alert may come before the send has ended, so the sheet's state is checked only after
    // isSending() drops.
    EXPECT_TRUE(t::waitFor([&] { return !sheet->isSending(); }));
    EXPECT_EQ(t::topController(*window), sheet);
    EXPECT_EQ(sheet->textView()->text(), "第一");
}

TEST_P(CommentSheet, EmoticonsKeepTheSendItemAndLeavingKeepsNoDraft) {
    openPage(ownPost(GetParam().service));
    auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The same picture switches both ways: the first tap puts the keyboard away, the second brings
    // it back. The send item has to survive both.
    ASSERT_TRUE(t::tapPicture("1_14.png"));
    t::advance(1);
    EXPECT_FALSE(sheet->textView()->isFirstResponder());
    EXPECT_EQ(rightItem(*sheet).title(), "发送");
    EXPECT_FALSE(rightItem(*sheet).isEnabled());
    ASSERT_TRUE(t::tapPicture("1_14.png"));
    t::advance(1);
    EXPECT_TRUE(sheet->textView()->isFirstResponder());
    EXPECT_EQ(rightItem(*sheet).title(), "发送");

    ASSERT_TRUE(t::typeInto(*sheet->textView(), "写了一半"));
    t::tap(*sheet->navigationItem().leftBarButtonItem()->customView());
    t::advance(1);
    // Leaving with text written asks nothing, and the checks below find it neither in the drafts
    // list nor as stored text.
    EXPECT_TRUE(t::visibleActionSheets().empty());
    EXPECT_TRUE(closed(*sheet));
    EXPECT_FALSE(GlobalMethods::unsendList());
    EXPECT_FALSE(Service::getText());
}

// GoogleTest finds this through Road's namespace and prints the log name in failures instead of
// the struct's raw bytes.
void PrintTo(const Road& road, std::ostream* out) { *out << road.log; }

INSTANTIATE_TEST_SUITE_P(Services, CommentSheet, ::testing::ValuesIn(kRoads),
                         [](const auto& info) {
                             // The name ends the test's full name, as in Services/CommentSheet and
                             // then /SinaV2, so it must be unique for each Road and made of
                             // letters and digits.
                             return std::string(info.param.service == Net::tencent ? "Tencent"
                                                : info.param.service == Net::sinaV1 ? "SinaV1"
                                                                                         : "SinaV2");
                         });

}  // namespace
