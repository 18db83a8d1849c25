// The records tab against the stand-in: a timed broadcast shows in that day's records and shows sent after the
// stand-in's ticker sent it; a waiting record's and a waiting repost's actions; a failed delete; the date bar and
// the month calendar; a day's list that comes late; the sent posts with their delete; the drafts with
// swipe-to-delete; the tab strip's taps.
#include "records/RecordsFixture.h"
#include "timelines/TimelineFixture.h"

#include <ctime>

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Classes/Menu/Myweibo/Recrode/EditBroadViewController.h"
#include "Classes/Menu/Myweibo/Recrode/RecordWeiboViewController.h"
#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "ui/AlertView.h"
#include "ui/DatePicker.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

namespace {

using namespace recordstest;

// Fixture for the tests of the records tab. A test first stores its posts, then calls open(),
// because the tab reads its lists when it comes up; after that it drives the tab by taps and waits
// on isBusy() before it looks at the rows.
struct RecordsTab : RecordsScreen {
    std::shared_ptr<RecordWeiboViewController> tab;

    void open() {
        tab = std::make_shared<RecordWeiboViewController>();
        // The tab sits in a navigation controller because presented() and the loading label's
        // check both go through tab->navigationController().
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(tab));
        t::settle();
        // An ASSERT in a helper leaves only the helper, not the test that called it, so a test
        // goes on with its next line even when the tab never settled.
        ASSERT_TRUE(settled());
    }
    bool settled() { return t::waitFor([&] { return !tab->isBusy(); }); }
    void chooseTab(const std::string& label) {
        ASSERT_TRUE(t::tapText(label)) << label;
        ASSERT_TRUE(settled());
    }
    // The rows as "text|status", with the more row as plain "更多". A day with two records therefore
    // gives three entries.
    std::vector<std::string> timedRows() { return rowTexts(tab->timedRows()); }
    // This hides the fixture's two-argument tapRow, so the call inside has to name RecordsScreen
    // to reach it.
    void tapRow(int row) { RecordsScreen::tapRow(*tab->table_list, row); }
    template <class Editor>
    std::shared_ptr<Editor> presented() {
        // Editors come up wrapped in a navigation controller of their own. The result is null both
        // when nothing is presented and when the top screen is of another type, so tests use it to
        // wait for an editor to open and to wait for it to close.
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
            tab->navigationController()->presentedViewController());
        return stack ? std::dynamic_pointer_cast<Editor>(stack->topViewController()) : nullptr;
    }
};

TEST_F(RecordsTab, ATimedBroadcastShowsInItsDaysRecordsAndShowsSentAfterTheTickerSentIt) {
    ASSERT_TRUE(t::typeInto(*composer->textView(), "三小时后的广播"));
    // kMorning is 10:00 on 2027-03-10 on the device's clock, so this picks 13:00 of the same day.
    composer->CustomTimingPickerBtnClicked(2, kMorning + 3 * 3600);
    chooseAllAccounts();
    tapSend();
    alertAfterSend();
    // The composer empties itself once the broadcast was accepted; opening the tab before that
    // could list the day without it.
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));

    open();
    chooseTab("定时记录");
    EXPECT_EQ(tab->nButtonTag(), RecordWeiboViewController::kTimedMode);
    EXPECT_TRUE(t::isShown(*t::findByText(*tab->view(), "2027-03-10")));
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"三小时后的广播|待发送", "更多"}));

    // Four hours on it is 14:00, an hour after the broadcast's 13:00. The reload that follows
    // fetches the record's new status.
    letTimePass(4 * 3600);
    tab->reloadTableViewDataSource();
    ASSERT_TRUE(settled());
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"三小时后的广播|发送成功", "更多"}));
    // A sent record offers nothing.
    tapRow(0);
    EXPECT_TRUE(t::visibleActionSheets().empty());
    // The post is on the account's service now: the sent posts show it first (read at the present, while the
    // account's token is valid).
    standIn.setClock(static_cast<std::int64_t>(std::time(nullptr)));
    chooseTab("已发送");
    ASSERT_GT(tab->postCount(), 0u);
    EXPECT_EQ(tab->postAt(0)->text, "三小时后的广播");
}

TEST_F(RecordsTab, AWaitingRecordIsChangedInItsEditorOrDeletedAndAFailedDeleteSaysWhy) {
    // storeTimedPost puts a post at half past the hour it is given, so these two wait at 16:30 and
    // 17:30 and row 0 is the earlier one.
    storeTimedPost("等着发", 16);
    storeTimedPost("也在等", 17);
    open();
    chooseTab("定时记录");
    tapRow(0);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"修改", "删除", "取消"}));
    t::pressActionSheetButton("修改");
    ASSERT_TRUE(t::waitFor([&] { return presented<EditorRecordViewController>() != nullptr; }));
    auto editor = presented<EditorRecordViewController>();
    editor->textView()->setText("改成这样");
    editor->SetTimeButtonClick();
    // Ten o'clock plus 8 hours 15 minutes is 18:15 on the same day, which is later than the other
    // record's 17:30.
    editor->timechooseViewController()->timingPicker().setDate(kMorning + 8 * 3600 + 15 * 60, false);
    ASSERT_TRUE(t::tapText("确定"));
    save(*editor);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    ASSERT_TRUE(t::waitFor([&] { return presented<EditorRecordViewController>() == nullptr; }));
    // Back on the tab the day shows the record as it is now: its new text at its new moment.
    ASSERT_TRUE(settled());
    // Rows run by time: moved from 16:30 to 18:15, the changed record now stands behind the one at
    // 17:30. Row 0 is the other record from here on.
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"也在等|待发送", "改成这样|待发送", "更多"}));
    EXPECT_TRUE(t::findByText(*tab->view(), "2027-03-10 18:15:00"));

    tapRow(0);
    t::pressActionSheetButton("修改");
    ASSERT_TRUE(t::waitFor([&] { return presented<EditorRecordViewController>() != nullptr; }));
    // Leaving by the left bar button closes the editor without a save, so both records are still
    // there for the delete below.
    t::tap(*presented<EditorRecordViewController>()->navigationItem().leftBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([&] { return presented<EditorRecordViewController>() == nullptr; }));
    ASSERT_TRUE(settled());

    // The first delete meets a server error and the second one, further down, must go through, so
    // this answer has to be used up by one request.
    standIn.script("product_api_host", R"({"path": "/time/index.php", "method": "POST", "status": 500, "body": "x"})");
    tapRow(0);
    ASSERT_EQ(sheetButtons().size(), 3u);
    ASSERT_TRUE(t::pressActionSheetButton("删除"));
    EXPECT_EQ(alertAfterSend(), "网络异常");
    // Two records and the more row: the failed delete took nothing off the list.
    EXPECT_EQ(timedRows().size(), 3u);

    tapRow(0);
    t::pressActionSheetButton("删除");
    ASSERT_TRUE(t::waitFor([&] { return timedRows() == std::vector<std::string>{"改成这样|待发送", "更多"}; }));
}

TEST_F(RecordsTab, AWaitingRepostIsChangedInTheRepostEditorOrDeletedAndAnEmptyDayListsNothing) {
    const auto original = OverallData::sharedOverallData()->sinaWeibo2_tools()
                              ->statusUpdate_inReplyToStatusId_latitude_longitude("原帖", 0, 200.0, 200.0);
    // The repost below is stored with this post's id, so without the original the test cannot go
    // on.
    ASSERT_NE(original, nullptr);
    std::string error;
    // The repost goes straight to the service, without a composer. Its 18:00 lies ahead of the
    // present 10:00 whether read on the device's clock or on China's, where it would be 11:00 in
    // Berlin, so it is waiting and belongs to the day shown.
    ASSERT_TRUE(Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
        "1850000001", "定时转一下", "2027-03-10", "18", "00", 1, "1", "林小雨", "1850000001",
        std::to_string(original->aid), &error))
        << error;
    open();
    EXPECT_FALSE(t::findByText(*tab->view(), "定时转播")) << "no label chooses the list";
    // No label leads to the reposts, so the test calls what a label's tap would otherwise reach,
    // with the index of that list.
    tab->labelchoose(RecordWeiboViewController::kRepostsTab);
    ASSERT_TRUE(t::waitFor([&] { return !tab->isBusy(); }));
    EXPECT_EQ(tab->nButtonTag(), RecordWeiboViewController::kRepostsMode);
    ASSERT_EQ(timedRows(), (std::vector<std::string>{"定时转一下|待发送", "更多"}));
    tapRow(0);
    t::pressActionSheetButton("修改");
    ASSERT_TRUE(t::waitFor([&] { return presented<EditBroadViewController>() != nullptr; }));
    auto editor = presented<EditBroadViewController>();
    editor->textView()->setText("改过的转播");
    save(*editor);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    ASSERT_TRUE(t::waitFor([&] { return presented<EditBroadViewController>() == nullptr; }));
    // The editor's closing and the list's reload are separate steps, so the new text is waited for
    // rather than expected at once.
    ASSERT_TRUE(t::waitFor([&] { return timedRows() == std::vector<std::string>{"改过的转播|待发送", "更多"}; }));

    // Here the HTTP status is 200 and the refusal stands in the body: "error" is true and "msg"
    // holds the reason. The alert shows that reason, unlike a status of 500, which gives the
    // general "网络异常".
    standIn.script("product_api_host", R"({"path": "/time/index.php", "method": "POST", "status": 200,
        "headers": [["Content-Type", "application/json; charset=utf-8"]], "body": "{\"error\":true,\"msg\":\"转播不存在\"}"})");
    tapRow(0);
    t::pressActionSheetButton("删除");
    EXPECT_EQ(alertAfterSend(), "转播不存在");
    ASSERT_EQ(timedRows().size(), 2u);

    tapRow(0);
    t::pressActionSheetButton("删除");
    // The list of reposts ends where a page brought none: the day is empty, without a more row.
    ASSERT_TRUE(t::waitFor([&] { return timedRows().empty() && !tab->isBusy(); }));
}

TEST_F(RecordsTab, TheDateBarStepsADayAndTheCalendarMarksTheDaysWithTimedPosts) {
    storeTimedPost("今天的", 16);
    open();
    chooseTab("定时记录");
    // Clearing the log after the first day has loaded leaves just the requests of the step to the
    // next day.
    standIn.clearLog();
    tab->rightButtonClick();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->datestr(), "2027-03-11");
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"更多"}));
    // Each entry is a day and a page number. The device's 11 March in Berlin runs from 07:00 on
    // the 11th to 07:00 on the 12th in China, so the server is asked for two of its days, each
    // from page 1.
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-11/1", "2027-03-12/1"}));

    // An empty page leaves the page number where it was.
    standIn.clearLog();
    // On a day without records the more row is row 0, so this tap asks for another page.
    tapRow(0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-11/1", "2027-03-12/1"}));

    tab->timeButtonClick();
    ASSERT_TRUE(t::waitFor([&] { return tab->calendar() && tab->calendar()->superview() != nullptr; }));
    EXPECT_EQ(tab->calendar()->markedDays(), (std::set<int>{10}));
    t::tap(*tab->calendar());  // a tap outside the days chooses nothing
    // Any moment inside a day stands for that day: 10:00 on the 10th brings the date bar to
    // "2027-03-10", reloads the list and takes the calendar off the screen.
    tab->calendarView_dateSelected(*tab->calendar(), kMorning);
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->datestr(), "2027-03-10");
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"今天的|待发送", "更多"}));
    EXPECT_EQ(tab->calendar()->superview(), nullptr);
    // The dates handed over are what the calendar marks when it comes back.
    tab->endGetCarlendarList({kMorning + 86400});
    // The marks are days of the month and are replaced, not added to: a moment on 11 March leaves
    // {11}, and the earlier 10 is gone.
    EXPECT_EQ(tab->calendar()->markedDays(), (std::set<int>{11}));
    EXPECT_NE(tab->calendar()->superview(), nullptr);
}

TEST_F(RecordsTab, EachDayIsTheDevicesDayThoughTheServerKeepsChinaDays) {
    storeTimedPost("晚上八点半", 20);  // the next day's 03:30 on the server's China clock
    storeTimedPost("早上六点半", 6);   // the same day's 13:30 there
    open();
    chooseTab("定时记录");
    // Both posts are on the device's 10 March although the server files them under the 10th and
    // the 11th. The list joins both server days and sorts by time, whatever order the posts were
    // stored in.
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"早上六点半|待发送", "晚上八点半|待发送", "更多"}));
    EXPECT_TRUE(t::findByText(*tab->view(), "2027-03-10 20:30:00"));

    tab->rightButtonClick();
    ASSERT_TRUE(settled());
    // The request for the device's 11th also covers the server's 11th, which holds the evening
    // post at 03:30. It must be dropped here, or it would show on two days.
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"更多"}));
    // Two steps back without a wait between them, from the 11th over the 10th to the 9th. The
    // first step's load may still be running when the second begins, and its records must not end
    // up on the 9th.
    tab->leftButtonClick();
    tab->leftButtonClick();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->datestr(), "2027-03-09");
    // The device's 9th reaches to 07:00 of the server's 10th. The morning post, at 13:30 there,
    // comes after that and stays out.
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"更多"}));

    // The calendar marks the day the list shows them on.
    tab->timeButtonClick();
    ASSERT_TRUE(t::waitFor([&] { return tab->calendar() && tab->calendar()->superview() != nullptr; }));
    // Marked by the server's days, the evening post would add an 11.
    EXPECT_EQ(tab->calendar()->markedDays(), (std::set<int>{10}));
}

TEST_F(RecordsTab, ASentPostIsDeletedFromItsServiceAndLeavesTheList) {
    auto client = OverallData::sharedOverallData()->sinaWeibo2_tools();
    // The post is made through the client so that its id is known; the delete request is checked
    // against that id below.
    const auto post = client->statusUpdate_inReplyToStatusId_latitude_longitude("我自己发的", 0, 200.0, 200.0);
    ASSERT_NE(post, nullptr);
    open();
    ASSERT_GT(tab->postCount(), 0u);
    ASSERT_EQ(tab->postAt(0)->text, "我自己发的");
    const std::size_t before = tab->postCount();
    tapRow(0);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"查看", "删除", "取消"}));
    standIn.clearLog();
    t::pressActionSheetButton("删除");
    ASSERT_TRUE(t::waitFor([&] { return tab->postCount() == before - 1; }));
    // The id can travel in the path or as a parameter, depending on the call used. Either form
    // will do, but the two together must come to one request.
    EXPECT_EQ(received(standIn, "sina_v2", "/statuses/destroy/" + std::to_string(post->aid) + ".json").size() +
                  received(standIn, "sina_v2", "/statuses/destroy.json").size(),
              1u);
    // No timeline request followed: the row was taken from the list in memory, so the shorter list
    // does not come from a reload.
    EXPECT_EQ(received(standIn, "sina_v2", "/statuses/user_timeline.json").size(), 0u);
}

TEST_F(RecordsTab, TheSentListEndsInItsMoreRowAfterEveryPageAndAFailedRefreshKeepsItsPosts) {
    open();
    const std::size_t listed = tab->postCount();
    ASSERT_GT(listed, 0u);
    // Asks the table's data source directly. With n posts the answer is n + 1, the last row being
    // the more row at index n.
    const auto rowCount = [&] { return tab->tableView_numberOfRowsInSection(*tab->table_list, 0); };
    ASSERT_EQ(rowCount(), static_cast<int>(listed) + 1);

    // Both hosts are prepared, each with both paths, so the page is empty whichever interface the
    // account uses. One path answers with a bare array, the other with an object holding
    // "statuses".
    for (const char* host : {"sina_v1_host", "sina_v2_host"})
        standIn.script(host, R"([{"path": "/statuses/user_timeline.json", "status": 200, "body": "[]"},
                                 {"path": "/2/statuses/user_timeline.json", "status": 200, "body": "{\"statuses\": []}"}])");
    tapRow(static_cast<int>(listed));
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->postCount(), listed);
    ASSERT_EQ(rowCount(), static_cast<int>(listed) + 1) << "an empty page keeps the more row";

    // "hold" keeps the answer back until release(), which leaves time to look at the loading label
    // before the failure arrives.
    standIn.script("sina_v2_host",
                   R"({"path": "/2/statuses/user_timeline.json", "hold": true, "status": 500, "body": "x"})");
    // The tap on the more row needed the end of the list; a pull to refresh has to begin at the
    // top.
    tab->table_list->setContentOffset({0, 0}, false);
    standIn.clearLog();
    timelinetest::pullToRefresh(*shell->window, *tab->table_list);
    ASSERT_TRUE(t::waitFor([&] { return !received(standIn, "sina_v2", "/statuses/user_timeline.json").empty(); }));
    // The label is looked up from the navigation controller's view, not from the tab's own view.
    const ui::View* label = t::findByText(*tab->navigationController()->view(), "获取微博信息");
    EXPECT_TRUE(label && t::isShown(*label));
    standIn.release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->postCount(), listed) << "a refresh that failed keeps the posts";
    EXPECT_EQ(rowCount(), static_cast<int>(listed) + 1);
}

TEST_F(RecordsTab, TencentPagesAskWithTheFlagOfHowTheListStarted) {
    // The service checks the signature's time against its own clock.
    ns::Clock::set(static_cast<double>(std::time(nullptr)));
    timelinetest::useDemoAccount(timelinetest::Service::tencent);
    open();
    const std::size_t listed = tab->postCount();
    ASSERT_GT(listed, 0u);
    ASSERT_TRUE(OverallData::sharedOverallData()->tencentWeibo_tools()->sendWeibo("刚发的一条"));

    // A pull asks for what came since the first listed post and puts it on top of the list.
    timelinetest::pullToRefresh(*shell->window, *tab->table_list);
    ASSERT_TRUE(settled());
    ASSERT_EQ(tab->postCount(), listed + 1);
    EXPECT_EQ(tab->postAt(0)->text, "刚发的一条");

    tab->changeAccount();
    ASSERT_TRUE(settled());
    chooseTab("草稿箱");
    chooseTab("已发送");

    const auto asked = timelinetest::queriesTo(standIn, "tencent_api", "/api/statuses/user_timeline");
    std::vector<std::string> flags;
    // The real page time differs from run to run, so it is reduced to "0" for none and "t" for
    // some. The log was not cleared, so the set-up's request is the first entry.
    for (const auto& query : asked) flags.push_back(query.at("pageflag") + "/" + (query.at("pagetime") == "0" ? "0" : "t"));
    // Set-up, the pull, the account change, the tab chosen again.
    EXPECT_EQ(flags, (std::vector<std::string>{"0/0", "2/t", "1/0", "0/0"}));
}

TEST_F(RecordsTab, APostTheServiceCannotDeleteStaysListedAndOnlySinaSaysSo) {
    auto client = OverallData::sharedOverallData()->sinaWeibo2_tools();
    ASSERT_NE(client->statusUpdate_inReplyToStatusId_latitude_longitude("还在的", 0, 200.0, 200.0), nullptr);
    open();
    const std::size_t before = tab->postCount();
    ASSERT_GT(before, 0u);
    // A copy is changed, so the listed post keeps its id. The service knows no post 987654321,
    // which makes the delete fail.
    auto unknown = std::make_shared<Status>(*tab->postAt(0));
    unknown->aid = 987654321;
    tab->deleteSinaWeibo(unknown);
    ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
    EXPECT_EQ(t::visibleAlerts().back()->message(), RecordWeiboViewController::kDeleteFailed);
    t::pressAlertButton("确定");
    EXPECT_EQ(tab->postCount(), before);

    tab->deleteTencWeibo(unknown);
    // Nothing on the screen announces this failure, so there is no alert to wait for. The workers
    // have to finish and the main loop has to run before a missing alert proves anything.
    ASSERT_TRUE(t::waitForWorkers());
    t::settle();
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_FALSE(tab->isBusy());
    EXPECT_EQ(tab->postCount(), before);
}

TEST_F(RecordsTab, DraftsAreListedAndASwipeDeletesOneFromTheDraftList) {
    // The index -1 adds a draft instead of replacing one. The draft saved last is listed first.
    for (const char* text : {"第一份草稿", "第二份草稿"})
        GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", text}, {"savetime", "03-10 09:00"}}), -1);
    open();
    chooseTab("草稿箱");
    ASSERT_EQ(tab->drafts().size(), 2u);
    EXPECT_EQ(tab->drafts()[std::size_t{0}]["content"].stringValue(), "第二份草稿");
    auto cell = tab->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    // A drag of 120 points to the left brings out the row's delete button.
    t::drag(*cell, -120, 0);
    ASSERT_TRUE(t::tapText("删除"));
    t::settle();
    ASSERT_EQ(tab->drafts().size(), 1u);
    // The stored drafts are read again, because the tab's own list could shrink without the draft
    // leaving the store.
    const auto stored = GlobalMethods::unsendList();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[std::size_t{0}]["content"].stringValue(), "第一份草稿");
}

TEST_F(RecordsTab, ADraftOpensInTheComposerAndLeavesNoPictureFileBehindWhenKeptOrSent) {
    for (const char* text : {"带图的旧草稿", "带图的新草稿"}) {
        const auto picture = GlobalMethods::savePhoto(*gfx::Image::blank(40, 30));
        ASSERT_TRUE(picture);
        GlobalMethods::saveUnsendWeibo_Index(
            ns::Value::dictionary({{"content", text}, {"savetime", "03-10 09:00"}, {"localpicture", *picture}}), -1);
    }
    const auto pictureOf = [&](std::size_t row) { return tab->drafts()[row]["localpicture"].stringValue(); };
    // The picture folder is taken from a stored draft's path, so the test does not need to know
    // where it lies. Its file count shows files left behind that no draft names any more.
    const std::string pictures =
        ns::deleteLastPathComponent(GlobalMethods::unsendList()->items()[0]["localpicture"].stringValue());
    const auto pictureFiles = [&] { return ns::folderContents(pictures).size(); };
    open();
    chooseTab("草稿箱");
    const std::string first = pictureOf(0);

    // Left unchanged: saved again in its place, with its picture in a new file that replaces the old one.
    tapRow(0);
    ASSERT_TRUE(t::waitFor([&] { return presented<DetialWeiboSentViewController>() != nullptr; }));
    // This local composer, the one presented on the draft, hides the fixture's member of the same
    // name for the rest of the test.
    auto composer = presented<DetialWeiboSentViewController>();
    EXPECT_EQ(composer->textView()->text(), "带图的新草稿");
    EXPECT_TRUE(composer->dataImage());
    t::tap(*composer->navigationItem().leftBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([&] { return presented<DetialWeiboSentViewController>() == nullptr; }));
    t::advance(1.0);
    ASSERT_EQ(tab->drafts().size(), 2u);
    EXPECT_EQ(tab->drafts()[std::size_t{0}]["content"].stringValue(), "带图的新草稿");
    EXPECT_NE(pictureOf(0), first);
    EXPECT_FALSE(ns::fileExists(first));
    // Still two files for two drafts: a count of three would mean that the replaced picture had
    // stayed on disk.
    EXPECT_EQ(pictureFiles(), 2u);

    // Changed and sent: it goes out with its picture and leaves the list with its file.
    const std::string second = pictureOf(0);
    tapRow(0);
    ASSERT_TRUE(t::waitFor([&] { return presented<DetialWeiboSentViewController>() != nullptr; }));
    composer = presented<DetialWeiboSentViewController>();
    composer->textView()->setText("带图的新草稿，改好了");
    standIn.clearLog();
    t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    ASSERT_TRUE(t::waitFor([&] { return presented<DetialWeiboSentViewController>() == nullptr; }));
    t::advance(1.0);
    // The upload may go through either version of the interface, so both logs are joined before
    // exactly one upload is expected.
    auto uploads = received(standIn, "sina_v2", "/statuses/upload.json");
    const auto v1 = received(standIn, "sina_v1", "/statuses/upload.json");
    uploads.insert(uploads.end(), v1.begin(), v1.end());
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(has(uploads[0], "带图的新草稿，改好了"));
    ASSERT_EQ(tab->drafts().size(), 1u);
    EXPECT_EQ(tab->drafts()[std::size_t{0}]["content"].stringValue(), "带图的旧草稿");
    EXPECT_FALSE(ns::fileExists(second));
    EXPECT_EQ(pictureFiles(), 1u);

    // Swiped away: its file goes too.
    const std::string last = pictureOf(0);
    auto cell = tab->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    t::drag(*cell, -120, 0);
    ASSERT_TRUE(t::tapText("删除"));
    t::settle();
    EXPECT_TRUE(tab->drafts().empty());
    EXPECT_FALSE(ns::fileExists(last));
    EXPECT_EQ(pictureFiles(), 0u);
}

TEST_F(RecordsTab, TheStripHoldsTheThreeListsLabelsAndNothingElse) {
    open();
    std::vector<std::string> labels;
    for (const auto& label : tab->labelArray()) labels.push_back(label->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"已发送", "定时记录", "草稿箱"}));
    for (const auto& label : tab->labelArray()) EXPECT_EQ(label->delegate().get(), tab.get());
    EXPECT_FALSE(t::findByText(*tab->view(), "发送记录")) << "no label opens one day's timed records";
}

TEST_F(RecordsTab, ADaysListThatComesLateDoesNotLandInTheNextDaysList) {
    storeTimedPost("今天的", 16);
    open();
    // Counts all requests for timed records so far, so the test can tell when the held one has
    // reached the server.
    const auto asked = [&] { return received(standIn, "product_api", "/time/index.php").size(); };
    const std::size_t before = asked();
    // Only the first request is held; the later ones, for the next day, are answered at once.
    standIn.script("product_api_host", R"({"path": "/time/index.php", "count": 1, "hold": true})");
    // chooseTab() would wait here until the tab is no longer busy, and it stays busy while the
    // answer is held.
    ASSERT_TRUE(t::tapText("定时记录"));
    ASSERT_TRUE(t::waitFor([&] { return asked() > before; })) << "today's list is held at the server";
    // The next day is asked for while today's list is still on its way.
    tab->rightButtonClick();
    ASSERT_TRUE(settled());
    // Today's list, dropped, comes back after the next day's shows.
    standIn.release();
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(tab->datestr(), "2027-03-11");
    EXPECT_EQ(timedRows(), std::vector<std::string>{"更多"});
    // Two requests for each of the two days. The total shows that today's answers really came in
    // late, so the empty list above is not just the result of a load that never finished.
    EXPECT_EQ(received(standIn, "product_api", "/time/index.php").size(), 4u) << "both lists came";
}

TEST_F(RecordsTab, LetGoWhileCoveredItComesBackOnTheListAndDayChosen) {
    open();
    const std::size_t sent = tab->postCount();
    ASSERT_GT(sent, 0u);
    standIn.clearLog();
    // Covers the tab and makes it give up its view. What is checked after uncover() must come from
    // the controller, since the old labels and rows are gone.
    timelinetest::coverAndLetGo(*tab);
    ASSERT_FALSE(tab->isViewLoaded());
    timelinetest::uncover(*tab);
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->postCount(), sent);
    EXPECT_TRUE(received(standIn, "sina_v2", "/statuses/user_timeline.json").empty()) << "the sent posts stay";

    chooseTab("定时记录");
    // The day is moved off today first; otherwise a tab that fell back to the present day would
    // pass unnoticed.
    tab->rightButtonClick();
    ASSERT_TRUE(settled());
    timelinetest::coverAndLetGo(*tab);
    ASSERT_FALSE(tab->isViewLoaded());
    timelinetest::uncover(*tab);
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->currentTag(), RecordWeiboViewController::kTimedTab);
    EXPECT_EQ(tab->datestr(), "2027-03-11");
    EXPECT_TRUE(t::findByText(*tab->view(), "2027-03-11"));
    EXPECT_EQ(timedRows(), (std::vector<std::string>{"更多"}));
}

TEST_F(RecordsTab, OnlyACompletedTapOnAnotherLabelSwitchesTheList) {
    open();
    ASSERT_EQ(tab->currentTag(), RecordWeiboViewController::kSentTab);
    standIn.clearLog();
    // A tap on the label already chosen must not load the list again.
    ASSERT_TRUE(t::tapText("已发送"));
    t::settle();
    EXPECT_TRUE(received(standIn, "sina_v2", "/statuses/user_timeline.json").empty());

    MyLabel& drafts = *tab->labelArray()[RecordWeiboViewController::kDraftsTab];
    auto* window = shell->window.get();
    // Touches are given in window coordinates, so the point is converted from the label's own.
    const gfx::Point inside = drafts.convertPoint({20, 10}, nullptr);
    window->touchDown(0, inside);
    // The finger goes down on the label but lifts 100 points below it, which does not count as a
    // tap.
    window->touchUp(0, {inside.x, inside.y + 100});
    t::settle();
    EXPECT_EQ(tab->currentTag(), RecordWeiboViewController::kSentTab);

    chooseTab("草稿箱");
    EXPECT_EQ(tab->currentTag(), RecordWeiboViewController::kDraftsTab);
    EXPECT_EQ(tab->nButtonTag(), RecordWeiboViewController::kDraftsMode);
}

}  // namespace
