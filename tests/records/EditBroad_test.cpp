// The timed-repost editor against the stand-in: it opens on the record's comment and moment, saves the record's
// own moment untouched, saves a confirmed moment with timing turned off, keeps the comment, the moment held and
// timing turned off when it is let go while a picker or another screen covers it, and its back arrow saves nothing;
// either editor on a record without a readable moment saves nothing until a moment is chosen.
#include "records/RecordsFixture.h"
#include "support/LetGo.h"

#include "Classes/Menu/Myweibo/Recrode/EditBroadViewController.h"
#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "ui/DatePicker.h"
#include "ui/TextView.h"

namespace {

using namespace recordstest;

// Holds a plain page with the editor presented over it. The editor stays null until openEditor has
// run, so each test calls that first.
struct RepostEditor : RecordsScreen {
    std::shared_ptr<ui::ViewController> page = std::make_shared<ui::ViewController>();
    std::shared_ptr<EditBroadViewController> editor;
    std::string wid;

    // A timed repost at 16:30 China time (09:30 in Berlin) stored on the server, and the editor opened on its
    // record as the list gives it.
    void openEditor() {
        const auto original = OverallData::sharedOverallData()->sinaWeibo2_tools()
                                  ->statusUpdate_inReplyToStatusId_latitude_longitude("被转的帖子", 0, 200.0, 200.0);
        ASSERT_NE(original, nullptr);
        wid = std::to_string(original->aid);
        std::string error;
        ASSERT_TRUE(Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
            "1850000001", "转一下", "2027-03-10", "16", "30", 1, "1", "林小雨", "1850000001", wid, &error))
            << error;
        // The demo world has no timed posts on this day, so the list holds just the record stored
        // above and its first entry is the right one.
        const ns::Value records =
            Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg("1850000001", 1, "1", "2027-03-10", &error);
        ASSERT_EQ(records.size(), 1u) << error;
        editor = std::make_shared<EditBroadViewController>();
        // The record is handed over before the editor is presented, so it is there when the view
        // loads.
        editor->setWeiboInfoDic(records[std::size_t{0}]);
        shell->window->setRootViewController(page);
        t::settle();
        page->presentViewController(std::make_shared<ui::NavigationController>(editor), false);
        t::settle();
        // Drops the requests made while preparing, so that a test counts what the editor itself
        // sends.
        standIn.clearLog();
    }
    // The editor was presented and not pushed, so closing it means that the page no longer
    // presents anything.
    bool closed() { return page->presentedViewController() == nullptr; }
};

TEST_F(RepostEditor, ARecordSavedUntouchedKeepsItsOwnMomentAndStaysTimed) {
    openEditor();
    EXPECT_EQ(editor->textView()->text(), "转一下");
    EXPECT_FALSE(editor->textView()->isFirstResponder());
    // The label shows the device's time: 16:30 in China is 08:30 UTC and 09:30 in Berlin. That is
    // half an hour before the device's clock of 10:00, yet the untouched record is saved with this
    // moment.
    EXPECT_TRUE(t::findByText(*editor->view(), "03-10\n09:30"));
    save(*editor);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(has(saves[0], "mod=relay"));
    EXPECT_TRUE(has(saves[0], "type=sina"));
    // The date and time go back exactly as the server gave them, on its China clock, although the
    // label showed Berlin time. The three relay fields must still name the original post and its
    // author.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"content", "转一下"}, {"date", "2027-03-10"}, {"hour", "16"}, {"minute", "30"}, {"istimer", "1"},
             {"relay_wid", wid}, {"relay_nickname", "林小雨"}, {"relay_username", "1850000001"}})
        EXPECT_EQ(field(saves[0], name), value) << name;
    EXPECT_TRUE(t::waitFor([&] { return closed(); }));
    // No value and an empty text both count as empty here.
    EXPECT_EQ(Service::getText().value_or(""), "");
}

TEST_F(RepostEditor, AConfirmedMomentIsSavedEvenWhenTimingIsThenTurnedOff) {
    openEditor();
    editor->SetTimeButtonClick();
    // Eight hours and five minutes after 10:00 gives 18:05 on the device.
    editor->timechooseViewController()->timingPicker().setDate(kMorning + 8 * 3600 + 5 * 60, false);
    ASSERT_TRUE(t::tapText("确定"));
    EXPECT_TRUE(t::findByText(*editor->view(), " 03-10 \n 18:05 "));
    // Opening the picker again and cancelling is how timing is turned off. It clears the flag but
    // not the moment confirmed before.
    editor->SetTimeButtonClick();
    ASSERT_TRUE(t::tapText("取消"));
    EXPECT_EQ(editor->isTime(), "0");
    const std::string saved = saveOnce(*editor);
    // 18:05 in Berlin is the next day's 01:05 on the server's China clock.
    EXPECT_EQ(field(saved, "date"), "2027-03-11");
    EXPECT_EQ(field(saved, "hour"), "01");
    EXPECT_EQ(field(saved, "minute"), "05");
    // The moment is still sent in full beside the flag that says timing is off.
    EXPECT_EQ(field(saved, "istimer"), "0");
    EXPECT_TRUE(t::waitFor([&] { return closed(); }));
}

TEST_F(RepostEditor, AnEditorLetGoWhileAPickerCoversItKeepsTheCommentAndTheMomentHeld) {
    openEditor();
    editor->textView()->setText("改了评论");
    // The edited text differs from the record's, so a view loaded again from the record alone
    // would be noticed.
    std::string mentioned = mentionFirstContactWhileLetGo(*editor);
    ASSERT_FALSE(mentioned.empty());
    // A mention is added at the end with a space after it. The second one further down must follow
    // the first, which shows that the text survived both times.
    std::string comment = "改了评论@" + mentioned + " ";
    EXPECT_EQ(editor->textView()->text(), comment);
    EXPECT_TRUE(t::findByText(*editor->view(), "03-10\n09:30")) << "the record's own moment";

    editor->SetTimeButtonClick();
    editor->timechooseViewController()->timingPicker().setDate(kMorning + 8 * 3600 + 5 * 60, false);
    ASSERT_TRUE(t::tapText("确定"));
    mentioned = mentionFirstContactWhileLetGo(*editor);
    ASSERT_FALSE(mentioned.empty());
    EXPECT_EQ(editor->textView()->text(), comment + "@" + mentioned + " ");
    // A confirmed moment is written with spaces around its parts, unlike the record's own, so the
    // two labels cannot be mistaken for each other.
    EXPECT_TRUE(t::findByText(*editor->view(), " 03-10 \n 18:05 ")) << "the moment confirmed";
    EXPECT_EQ(editor->isTime(), "1");

    // Timing turned off stays off on a view loaded again, and the save keeps the moment confirmed.
    editor->SetTimeButtonClick();
    ASSERT_TRUE(t::tapText("取消"));
    // Fails the test at once if the view was not let go, since the checks after it would then
    // prove nothing.
    ASSERT_TRUE(hftest::letGoUnderACover(*editor));
    EXPECT_NE(t::findByImage(*editor->view(), gfx::imageNamed("19_2_1.png")), nullptr) << "timing stays off";
    const std::string saved = saveOnce(*editor);
    EXPECT_EQ(field(saved, "content"), comment + "@" + mentioned + " ");
    EXPECT_EQ(field(saved, "istimer"), "0");
    // 01 comes from the confirmed 18:05 in Berlin; the record's own moment would have given 16.
    EXPECT_EQ(field(saved, "hour"), "01");
}

TEST_F(RepostEditor, ARefusedSaveShowsTheServersWordsAndKeepsTheEditor) {
    openEditor();
    // The refusal comes with status 200 and is marked by the error flag in the body, so the editor
    // has to read the reply and not just its status.
    standIn.script("product_api_host", R"({"path": "/api/index.php", "method": "POST", "status": 200,
        "body": "{\"error\":true,\"msg\":\"record gone\"}"})");
    editor->textView()->setText("改了评论");
    save(*editor);
    EXPECT_EQ(alertAfterSend(), "record gone");
    // Checked after the sending has ended, because an editor still open during the request would
    // say nothing about the refusal.
    EXPECT_TRUE(t::waitFor([&] { return !editor->isSending(); }));
    EXPECT_FALSE(closed());
    EXPECT_EQ(editor->textView()->text(), "改了评论");
}

TEST_F(RepostEditor, TheBackArrowClosesWithoutAnyCall) {
    openEditor();
    t::tap(*editor->navigationItem().leftBarButtonItem()->customView());
    EXPECT_TRUE(t::waitFor([&] { return closed(); }));
    // The log was cleared when the editor had opened, so an empty one means that neither the
    // opening's end nor the arrow sent anything to this address.
    EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty());
}

using TimedEditors = RecordsScreen;

TEST_F(TimedEditors, ARecordWithoutAReadableMomentIsNotSavedUntilOneIsChosen) {
    // The sendtime is words and not a date, so neither editor can take a moment from it.
    const ns::Value record = ns::Value::dictionary({{"cid", "1"}, {"content", "没有时间的记录"},
                                                    {"sendtime", "明天下午"}, {"status", "待发送"}});
    auto posts = std::make_shared<EditorRecordViewController>();
    posts->setEditorRecordDic(record);
    auto reposts = std::make_shared<EditBroadViewController>();
    reposts->setWeiboInfoDic(record);
    auto page = std::make_shared<ui::ViewController>();
    shell->window->setRootViewController(page);
    t::settle();
    // Both editors share the base class that holds the timing and the sending, so one loop takes
    // them through the same steps, one after the other on the same page.
    for (const std::shared_ptr<TimedRecordEditor>& editor : {std::shared_ptr<TimedRecordEditor>(posts),
                                                             std::shared_ptr<TimedRecordEditor>(reposts)}) {
        page->presentViewController(std::make_shared<ui::NavigationController>(editor), false);
        t::settle();
        // Cleared on each pass, so the second editor's count does not include the first one's
        // save.
        standIn.clearLog();
        save(*editor);
        EXPECT_EQ(alertAfterSend(), "定时时间格式不正确");
        // The next save needs an editor that is no longer sending, so the refused attempt must be
        // over first.
        ASSERT_TRUE(t::waitFor([&] { return !editor->isSending(); }));
        EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty());
        EXPECT_NE(page->presentedViewController(), nullptr) << "the editor stays open";

        // A moment chosen in the picker is saved.
        editor->SetTimeButtonClick();
        editor->timechooseViewController()->timingPicker().setDate(kMorning + 3600, false);
        ASSERT_TRUE(t::tapText("确定"));
        save(*editor);
        // Called to answer the alert so that the save can finish; its words are not checked here.
        alertAfterSend();
        const auto saves = received(standIn, "product_api", "/api/index.php");
        // The log was not cleared since the refused attempt, so one entry also confirms that the
        // attempt sent nothing.
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(field(saves[0], "hour"), "18");  // 11:00 in Berlin
        // Leaves the page free for the next editor in the loop.
        page->dismissViewController(false);
        t::settle();
    }
}

}  // namespace
