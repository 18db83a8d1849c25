// The repost sheet against the stand-in: the prefilled chain with the cursor in front of it, a repost without a
// comment of one's own, a refused repost that keeps the sheet, and a timed repost with its relay fields.
#include "composer/ComposerFixture.h"
#include "support/LetGo.h"

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "Share_Logic/GlobalMethods.h"
#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "ui/DatePicker.h"
#include "ui/TextView.h"

namespace {

using composertest::has;
using composertest::received;
namespace t = ui::testing;

// A form field of a logged request's body.
std::string field(const std::string& request, const std::string& name) {
    for (const auto& [key, value] : ns::parseQueryString(request.substr(request.rfind('\n') + 1)))
        if (key == name) return value;
    return "(none)";
}

struct Repost : composertest::ComposerScreen {
    std::shared_ptr<ui::ViewController> page = std::make_shared<ui::ViewController>();
    std::shared_ptr<BroadSentViewController> sheet;
    std::string weiId;

    // A post of the demo world to repost, and the sheet presented over the composer for it.
    void openFor(const std::string& status) {
        const auto original = OverallData::sharedOverallData()->sinaWeibo2_tools()
                                  ->statusUpdate_inReplyToStatusId_latitude_longitude("原帖", 0, 200.0, 200.0);
        ASSERT_NE(original, nullptr);
        weiId = std::to_string(original->aid);
        sheet = std::make_shared<BroadSentViewController>();
        sheet->setWeiboInfoDic(ns::Value::dictionary(
            {{"weiId", weiId}, {"name", "阿杰"}, {"uid", "1850000009"}, {"text", "山顶见"}, {"status", status}}));
        shell->window->setRootViewController(page);
        t::settle();
        page->presentViewController(std::make_shared<ui::NavigationController>(sheet), false);
        t::settle();
        standIn.clearLog();
    }
    void send() { t::tap(*sheet->navigationItem().rightBarButtonItem()->customView()); }
    bool sheetClosed() { return page->presentedViewController() == nullptr; }
};

TEST_F(Repost, TheChainOfARepostIsPrefilledBehindTheCursorAndGoesOutWithIt) {
    openFor("1");
    ui::TextView& text = *sheet->textView();
    EXPECT_EQ(text.text(), "//@阿杰:山顶见");
    EXPECT_EQ(text.selectedRange().location, 0u);
    EXPECT_FALSE(text.isFirstResponder());
    send();
    EXPECT_EQ(alertAfterSend(), "转发成功");
    const auto sent = received(standIn, "sina_v2", "/statuses/repost.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(has(sent[0], "id=" + weiId));
    EXPECT_EQ(field(sent[0], "status"), "//@阿杰:山顶见");
    EXPECT_TRUE(t::waitFor([&] { return sheetClosed(); }));
}

// A screen over the sheet and a memory warning that lets its view go: it comes back with the comment written in front
// of the chain, not the chain alone, and sends that.
TEST_F(Repost, LetGoUnderACoveringScreenTheSheetComesBackWithTheCommentWritten) {
    openFor("1");
    sheet->textView()->setText("同去//@阿杰:山顶见");
    ASSERT_TRUE(hftest::letGoUnderACover(*sheet));
    EXPECT_EQ(sheet->textView()->text(), "同去//@阿杰:山顶见");
    EXPECT_EQ(sheet->textView()->selectedRange().location, 2u) << "the cursor stays in front of the chain";
    send();
    EXPECT_EQ(alertAfterSend(), "转发成功");
    const auto sent = received(standIn, "sina_v2", "/statuses/repost.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "status"), "同去//@阿杰:山顶见");
}

TEST_F(Repost, ARepostWithoutTextOfOnesOwnIsSent) {
    openFor("0");
    EXPECT_TRUE(sheet->textView()->text().empty());
    EXPECT_TRUE(sheet->navigationItem().rightBarButtonItem()->isEnabled());
    send();
    EXPECT_EQ(alertAfterSend(), "转发成功");
    const auto sent = received(standIn, "sina_v2", "/statuses/repost.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "status"), "");
}

TEST_F(Repost, ARefusedRepostShowsItsMessageAndKeepsTheSheetWithItsText) {
    openFor("1");
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/repost.json", "status": 400,
        "body": "{\"error\":\"repeated\",\"error_code\":20019,\"request\":\"/statuses/repost.json\"}"})");
    send();
    EXPECT_EQ(alertAfterSend(), "相同微博只能发送一次");
    // The worker hides the overlay after the alert.
    EXPECT_TRUE(t::waitFor([&] { return !sheet->isSending(); }));
    EXPECT_FALSE(sheetClosed());
    EXPECT_EQ(sheet->textView()->text(), "//@阿杰:山顶见");
}

TEST_F(Repost, ATimedRepostStoresTheRelayFieldsOnTheProductServer) {
    openFor("1");
    ASSERT_TRUE(t::tapPicture("19_2_1.png"));
    const double when = sheet->timechooseViewController()->timingPicker().date();
    ASSERT_TRUE(t::tapText("确定"));
    ASSERT_EQ(sheet->isTime(), "1");
    send();
    EXPECT_EQ(alertAfterSend(), "定时转发成功");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(has(saves[0], "mod=relay"));
    EXPECT_TRUE(has(saves[0], "relay_wid=" + weiId));
    EXPECT_TRUE(has(saves[0], "relay_username=1850000009"));
    EXPECT_TRUE(has(saves[0], "istimer=1"));
    EXPECT_TRUE(received(standIn, "sina_v2", "/statuses/repost.json").empty());
    EXPECT_GT(when, ns::Clock::now());
    EXPECT_TRUE(t::waitFor([&] { return sheetClosed(); }));
}

TEST_F(Repost, LeavingTheSheetKeepsNoDraft) {
    openFor("1");
    sheet->cancelButtonClick();
    t::settle();
    EXPECT_TRUE(t::visibleActionSheets().empty());
    EXPECT_TRUE(sheetClosed());
    EXPECT_FALSE(GlobalMethods::unsendList());
    EXPECT_FALSE(Service::getText());
}

}  // namespace
