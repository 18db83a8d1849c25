// One day's timed records against the stand-in: the pages with their more row, the sheets by status, a post that
// the stand-in's ticker sent, deleting alone or with the post, a failed delete, another day from the picker, and
// the timed-post editor opened from a record.
#include "records/RecordsFixture.h"
#include "support/LetGo.h"

#include <algorithm>

#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "Classes/Menu/sentRecord/SentRecordViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

namespace {

using namespace recordstest;

// Fixture for the screen with one day's timed records. Posts are stored before open(), which loads
// the present day; the editor helpers then work on the editor that the first record's sheet
// presents.
struct DayRecords : RecordsScreen {
    std::shared_ptr<SentRecordViewController> screen;

    void open() {
        screen = std::make_shared<SentRecordViewController>();
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        t::settle();
        ASSERT_TRUE(loaded());
    }
    bool loaded() {
        // The list also reloads after deletes, saves and a change of day, so tests wait on this
        // again after each of them.
        return t::waitFor([&] { return !screen->isBusy(); });
    }
    std::vector<std::string> rows() { return rowTexts(screen->sentRecordArrary()); }
    void tapRow(int row) { RecordsScreen::tapRow(*screen->table_list, row); }
    // The first record's "修改": the editor presented on it.
    std::shared_ptr<EditorRecordViewController> editFirstRecord() {
        tapRow(0);
        t::pressActionSheetButton("修改");
        // The result of the wait is not checked. If no editor came up the function returns null,
        // which is why its callers assert on the pointer first.
        t::waitFor([&] { return editor() != nullptr; });
        t::settle();
        return editor();
    }
    std::shared_ptr<EditorRecordViewController> editor() {
        // Looks inside the navigation controller that the editor is presented in. Null means that
        // no timed-post editor is open, and tests wait for that after a save or the back arrow.
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
            screen->navigationController()->presentedViewController());
        return stack ? std::dynamic_pointer_cast<EditorRecordViewController>(stack->topViewController()) : nullptr;
    }
    // Saves the editor as a person does when the save must fail: the alert's message. Nothing was stored and the
    // editor stays open.
    std::string failedSave(EditorRecordViewController& edit) {
        // Earlier saves would still be in the log, and the check for an empty one below must speak
        // of this attempt alone.
        standIn.clearLog();
        save(edit);
        const std::string message = alertAfterSend();
        EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty());
        // The alert can show before the editor has finished sending; waiting here lets the caller
        // try another save straight after.
        EXPECT_TRUE(t::waitFor([&] { return !edit.isSending(); }));
        // The same object is compared, not just the type, so an editor closed and opened anew
        // would not pass.
        EXPECT_EQ(editor().get(), &edit);
        return message;
    }
    // The record's picture deleted and 15:00 confirmed in the picker, as a person does it.
    static void deletePictureAndConfirmFifteenOClock(EditorRecordViewController& edit) {
        edit.deletePhotoButtonClick();
        // Deleting the picture asks first: without the confirmation the alert would stay up and
        // the picture would stay in the record.
        ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
        ASSERT_TRUE(t::pressAlertButton("确定"));
        t::settle();
        edit.SetTimeButtonClick();
        // kMorning is 10:00, so five hours more give 15:00 on the same day, or 22:00 on the
        // server's clock.
        edit.timechooseViewController()->timingPicker().setDate(kMorning + 5 * 3600, false);
        ASSERT_TRUE(t::tapText("确定"));
    }
    // Whether the editor shows the record's 40×30 picture.
    static bool showsRecordPicture(ui::View& root) {
        const auto images = t::findAll<ui::ImageView>(root);
        return std::any_of(images.begin(), images.end(), [](ui::ImageView* image) {
            // The picture is told from the editor's icons by its width of 40 pixels, so a test
            // that uses this must not show another image of that width.
            return t::isShown(*image) && image->image() && image->image()->pixelWidth() == 40;
        });
    }
    // A save's moment on the server's clock, "yyyy-MM-dd HH:mm".
    static std::string savedMoment(const std::string& save) {
        return field(save, "date") + " " + field(save, "hour") + ":" + field(save, "minute");
    }
};

TEST_F(DayRecords, ADayListsItsRecordsPageByPageAndTheTickerSendsThemAtTheirTime) {
    storeTimedPost("晚上八点半", 20);  // the next day's 03:30 on the server's China clock
    storeTimedPost("午饭时间", 12);
    storeTimedPost("下午茶", 15);
    open();
    // The order is by time on the device and not by the order of storing: 12:30, 15:30, 20:30. The
    // last one comes from the server's next day.
    EXPECT_EQ(rows(), (std::vector<std::string>{"午饭时间|待发送", "下午茶|待发送", "晚上八点半|待发送", "更多"}));

    standIn.clearLog();
    // With three records the more row has index 3.
    tapRow(3);
    ASSERT_TRUE(loaded());
    // The device's day overlaps two of the server's China days.
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-10/2", "2027-03-11/2"}));
    // The second page was empty on both server days, so the three records and the more row stay as
    // they were.
    EXPECT_EQ(rows().size(), 4u);

    // It is 13:00 now. The record of 12:30 has been sent, while those of 15:30 and 20:30 still
    // wait.
    letTimePass(3 * 3600);
    // Here the change of account serves to load the day again, with the account itself unchanged.
    screen->changeAccount();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(rows(), (std::vector<std::string>{"午饭时间|发送成功", "下午茶|待发送", "晚上八点半|待发送", "更多"}));
}

TEST_F(DayRecords, EachStatusOffersItsOwnActions) {
    storeTimedPost("已经发出", 10);
    storeTimedPost("等待中", 16);
    // The clock moves from 10:00 to 11:00, past the first post's 10:30 but well before the second
    // one's 16:30.
    letTimePass(3600);
    open();
    ASSERT_EQ(rows()[0], "已经发出|发送成功");
    tapRow(0);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"删除发送记录", "同步删除微博", "取消"}));
    // The first sheet is closed before the next row is tapped, so the buttons read below belong to
    // the second record's sheet.
    t::pressActionSheetButton("取消");
    tapRow(1);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"修改", "删除", "取消"}));
    t::pressActionSheetButton("取消");
}

TEST_F(DayRecords, DeletingASentRecordWithItsPostRemovesBoth) {
    storeTimedPost("发出后删掉", 10);
    letTimePass(3600);
    open();
    standIn.clearLog();
    tapRow(0);
    t::pressActionSheetButton("同步删除微博");
    ASSERT_TRUE(t::waitFor([&] { return rows() == std::vector<std::string>{"更多"}; }));
    const auto deletes = received(standIn, "product_api", "/time/index.php");
    // The delete and the list's reload use the same path, so there may be several requests; the
    // first one is the delete.
    ASSERT_GE(deletes.size(), 1u);
    EXPECT_EQ(field(deletes[0], "record"), "0");
}

TEST_F(DayRecords, AFailedDeleteSaysWhyAndKeepsTheRecord) {
    storeTimedPost("删不掉", 16);
    open();
    // The answer has status 200 and carries its refusal in the body. The reason in "msg" is what
    // the alert shows, and the record must stay listed.
    standIn.script("product_api_host", R"({"path": "/time/index.php", "method": "POST", "status": 200,
        "headers": [["Content-Type", "application/json; charset=utf-8"]], "body": "{\"error\":true,\"msg\":\"记录不存在\"}"})");
    tapRow(0);
    t::pressActionSheetButton("删除");
    EXPECT_EQ(alertAfterSend(), "记录不存在");
    EXPECT_EQ(rows(), (std::vector<std::string>{"删不掉|待发送", "更多"}));
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(DayRecords, AnotherDayFromThePickerLoadsFromItsFirstPage) {
    storeTimedPost("今天的", 16);
    open();
    ASSERT_EQ(rows().size(), 2u);
    ASSERT_TRUE(t::tapText("选择日期"));
    auto& picker = screen->timechooseViewController()->timingPicker();
    ASSERT_TRUE(t::isShown(*screen->timechooseViewController()->view()));
    picker.setDate(kMorning + 86400, false);
    // Setting the picker's date loads nothing by itself; the confirm button does. The log is
    // cleared in between so that it holds the new day's requests alone.
    standIn.clearLog();
    ASSERT_TRUE(t::tapText("确定"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(rows(), (std::vector<std::string>{"更多"}));
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-11/1", "2027-03-12/1"}));
}

TEST_F(DayRecords, PushedOverAnotherScreenItKeepsTheMenuItemAndAfterAViewUnloadTheChosenDay) {
    // With a plain screen below it, this one is pushed and not the root, the place where a back
    // button could otherwise take over from the menu item.
    auto stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    shell->window->setRootViewController(stack);
    screen = std::make_shared<SentRecordViewController>();
    stack->pushViewController(screen, false);
    t::settle();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(t::tapText("选择日期"));
    screen->timechooseViewController()->timingPicker().setDate(kMorning + 86400, false);
    ASSERT_TRUE(t::tapText("确定"));
    ASSERT_TRUE(loaded());
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    // The warning makes covered screens give up their views. The chosen day has to survive in the
    // controller for the check after the pop.
    ui::ViewController::broadcastMemoryWarning();
    ASSERT_FALSE(screen->isViewLoaded());
    standIn.clearLog();
    stack->popViewController(false);
    t::settle();
    ASSERT_TRUE(loaded());
    // The rebuilt view asks for the 11th, spread over two server days, and not for the present
    // day.
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-11/1", "2027-03-12/1"}));

    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), "菜单");
    t::tap(*screen->navigationItem().leftBarButtonItem()->customView());
    t::settle();
    // The tap on the menu item must not act as a back button: the screen is still on top of the
    // stack.
    EXPECT_EQ(stack->topViewController(), screen);
}

TEST_F(DayRecords, TheEditorSavesTheRecordsOwnMomentAndPictureUntouchedAndClosesOnSuccess) {
    const std::string picture = uploadPicture();
    ASSERT_FALSE(picture.empty());
    storeTimedPost("原来的话", 16, picture);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textView()->text(), "原来的话");
    // The record's own moment is shown without spaces around its parts. A moment confirmed in the
    // picker is shown with them, as in " 03-10 \n 15:00 ", so the tests can tell the two apart.
    EXPECT_TRUE(t::findByText(*edit->view(), "03-10\n16:30"));
    EXPECT_TRUE(t::findByText(edit->navigationController()->navigationBar(), "未发送"));
    edit->textView()->setText("改过的话");
    standIn.clearLog();
    save(*edit);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(has(saves[0], "type=sina"));
    EXPECT_EQ(field(saves[0], "content"), "改过的话");
    // 16:30 in Berlin is 23:30 on the server's China clock.
    EXPECT_EQ(field(saves[0], "date"), "2027-03-10");
    EXPECT_EQ(field(saves[0], "hour"), "23");
    EXPECT_EQ(field(saves[0], "minute"), "30");
    EXPECT_EQ(field(saves[0], "istimer"), "1");
    // A picture that was not touched goes back as the path the record already had, with no new
    // upload.
    EXPECT_EQ(field(saves[0], "uploadpic"), picture);
    ASSERT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
    ASSERT_TRUE(t::waitFor([&] { return rows() == std::vector<std::string>{"改过的话|待发送", "更多"}; }));
}

TEST_F(DayRecords, TheEditorDeletesThePictureAndTurnsTimingOffKeepingTheConfirmedMoment) {
    storeTimedPost("带图的", 16, uploadPicture());
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    deletePictureAndConfirmFifteenOClock(*edit);
    EXPECT_TRUE(t::findByText(*edit->view(), " 03-10 \n 15:00 "));
    edit->SetTimeButtonClick();
    // Cancelling the picker turns timing off. It does not bring back the record's old moment, so
    // the 15:00 confirmed before is still the one sent.
    t::tapText("取消");
    standIn.clearLog();
    save(*edit);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    // The word "delete" takes the place of a picture path when the record's picture is to be
    // removed.
    EXPECT_EQ(field(saves[0], "uploadpic"), "delete");
    EXPECT_EQ(field(saves[0], "istimer"), "0");
    // 15:00 in Berlin is 22:00 in China. The moment is sent along even though "istimer" says that
    // it is off.
    EXPECT_EQ(field(saves[0], "hour"), "22");
    EXPECT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
}

// A screen over the editor, and a memory warning that lets the editor's view go: it comes back with what the person
// made of the record, and saves that.
TEST_F(DayRecords, TheEditorLetGoUnderACoveringScreenComesBackAsThePersonLeftIt) {
    storeTimedPost("带图的", 16, uploadPicture());
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    // The picture arrives some time after the editor opens. Seeing it first gives the later check,
    // that it is gone, something to prove.
    ASSERT_TRUE(t::waitFor([&] { return showsRecordPicture(*edit->view()); }));
    edit->textView()->setText("改了一半");
    deletePictureAndConfirmFifteenOClock(*edit);

    ASSERT_TRUE(hftest::letGoUnderACover(*edit));
    // A load of the record's picture started by the new view would finish here, so the picture
    // cannot turn up after the checks.
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(edit->textView()->text(), "改了一半");
    EXPECT_TRUE(t::findByText(*edit->view(), " 03-10 \n 15:00 "));
    EXPECT_FALSE(showsRecordPicture(*edit->view())) << "the record's picture stays deleted";
    EXPECT_EQ(t::findByImage(*edit->view(), gfx::imageNamed("close.png")), nullptr);
    auto* location = dynamic_cast<ui::Button*>(t::findByImage(*edit->view(), gfx::imageNamed("1_12.png")));
    ASSERT_NE(location, nullptr);
    // Timing is still on after the return, so the location button has to come back disabled as
    // well.
    EXPECT_FALSE(location->isEnabled());

    const std::string saved = saveOnce(*edit);
    EXPECT_EQ(field(saved, "content"), "改了一半");
    EXPECT_EQ(field(saved, "uploadpic"), "delete");
    EXPECT_EQ(savedMoment(saved), "2027-03-10 22:00");
}

TEST_F(DayRecords, TheEditorsPickerProposesLikeEveryComposersAndOnlyACancelFreesTheLocationButton) {
    storeTimedPost("看时间", 16);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    // The picker's panel is let go while it is closed: it is looked at again each time it shows.
    const auto picker = [&] { return edit->timechooseViewController()->timingPicker().date(); };
    auto* location = dynamic_cast<ui::Button*>(t::findByImage(*edit->view(), gfx::imageNamed("1_12.png")));
    ASSERT_NE(location, nullptr);
    // The record is timed, and the location button starts out disabled for it.
    EXPECT_FALSE(location->isEnabled());

    // Each opening proposes 90 seconds after what the picker showed last, from the present on, whatever the
    // record's moment.
    edit->SetTimeButtonClick();
    EXPECT_EQ(picker(), kMorning + 90);
    ASSERT_TRUE(t::tapText("确定"));
    EXPECT_FALSE(location->isEnabled());
    edit->SetTimeButtonClick();
    // The second opening goes on from the first proposal: 10:01:30 and 90 seconds more make
    // 10:03:00.
    EXPECT_EQ(picker(), kMorning + 180);
    ASSERT_TRUE(t::tapText("取消"));
    // The cancel turned timing off, and that gives the location button back.
    EXPECT_TRUE(location->isEnabled());
    EXPECT_NE(t::findByImage(*edit->view(), gfx::imageNamed("19_2_1.png")), nullptr);
    edit->SetTimeButtonClick();
    ASSERT_TRUE(t::tapText("确定"));
    EXPECT_TRUE(location->isEnabled()) << "a confirmed moment leaves the location button as it was";
    // The third opening proposes 10:04:30, which the editor shows to the minute as 10:04. The
    // cancelled 10:03:00 counted as a step too.
    EXPECT_TRUE(t::findByText(*edit->view(), " 03-10 \n 10:04 "));

    const std::string saved = saveOnce(*edit);
    // Confirming after a cancel turns timing on again.
    EXPECT_EQ(field(saved, "istimer"), "1");
    EXPECT_EQ(savedMoment(saved), "2027-03-10 17:04");
}

TEST_F(DayRecords, ATencentRecordsEditUploadsANewPictureAndSavesOnTheTencentPathWithTimingTurnedOff) {
    const auto data = OverallData::sharedOverallData();
    const ns::Value tencent = data->tencentAccountList()[std::size_t{0}];
    ASSERT_EQ(tencent["name"].stringValue(), "linxiaoyu");
    // The service takes moments on the server's clock, so 16:30 on the device is turned into 23:30
    // before it is stored.
    const auto moment = TimedMoment::fromText("2027-03-10,16,30")->onServer();
    std::string error;
    ASSERT_TRUE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        "linxiaoyu", "腾讯的定时", "", moment.date(), moment.hour(), moment.minute(), 0, "1", &error))
        << error;
    data->setUsingAccount_AccountSourceDic(tencent, data->TencentAcountSourceDic()["linxiaoyu"]["我的应用"]);
    data->setUsingAccount(tencent);
    // Used type 0 is the Tencent account here. The rest of the test depends on it, since the save
    // and the upload follow the account in use.
    ASSERT_EQ(data->nUsedType(), 0);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textView()->text(), "腾讯的定时");
    EXPECT_EQ(t::findByImage(*edit->view(), gfx::imageNamed("close.png")), nullptr) << "no picture to delete";
    // The identity button keeps its first face although the account posts under an own identity; the broadcast
    // button shows no target list.
    auto& images = OVerallimage::sharedOVerallimage();
    EXPECT_NE(t::findByImage(*edit->view(), images.st_hfImage()), nullptr);
    EXPECT_EQ(t::findByImage(*edit->view(), images.st_hfcumstoreImage()), nullptr);
    EXPECT_NE(t::findByImage(*edit->view(), gfx::imageNamed("19_2_5.png")), nullptr);

    // A picture from the local picture store, and the picker opened and cancelled.
    ns::NotificationCenter::defaultCenter().post("GetMyLibraryPicture", {},
                                                 ns::Value::bytes(gfx::Image::blank(40, 30)->jpegData(0.9)));
    t::settle();
    edit->SetTimeButtonClick();
    ASSERT_TRUE(t::tapText("取消"));
    // The cancel takes the record's moment off the editor's face, though the save below still
    // carries it.
    EXPECT_EQ(t::findByText(*edit->view(), "03-10\n16:30"), nullptr);
    // A picture that cannot be uploaded fails the save, which sends nothing and keeps the edit for another try.
    standIn.script("product_api_host", R"({"path": "/timer/index.php", "status": 500, "body": "x"})");
    EXPECT_EQ(failedSave(*edit), "网络异常");
    EXPECT_NE(t::findByImage(*edit->view(), gfx::imageNamed("close.png")), nullptr) << "the picture stays";

    const std::string saved = saveOnce(*edit);
    // The new picture went up once, to the Tencent side of the timed posts (the day's list reloads meanwhile).
    const auto uploads = [&](const std::string& side) {
        const auto requests = received(standIn, "product_api", side);
        return std::count_if(requests.begin(), requests.end(), [](const auto& r) { return has(r, "action=upload"); });
    };
    EXPECT_EQ(uploads("/timer/index.php"), 1);
    EXPECT_EQ(uploads("/time/index.php"), 0);
    EXPECT_TRUE(has(saved, "type=tencent"));
    EXPECT_TRUE(has(saved, "account=linxiaoyu"));
    EXPECT_EQ(field(saved, "content"), "腾讯的定时");
    EXPECT_EQ(field(saved, "istimer"), "0");
    // Timing is off and no moment was confirmed, so the record's own 16:30 goes out, as 23:30 in
    // China.
    EXPECT_EQ(savedMoment(saved), "2027-03-10 23:30");
    // rfind with start position 0 can match at the very beginning only, which makes this a test
    // for the prefix "weibo/".
    EXPECT_EQ(field(saved, "uploadpic").rfind("weibo/", 0), 0u) << field(saved, "uploadpic");
    EXPECT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
}

TEST_F(DayRecords, TheMomentGivenToTheEditorIsTheOneSavedWhileNoneIsConfirmed) {
    storeTimedPost("换个时间", 16);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->strTime(), "2027-03-10 16:30:00");
    // A moment that cannot be read is refused before anything is sent, and the editor stays.
    edit->setStrTime("明天上午");
    EXPECT_EQ(failedSave(*edit), "定时时间格式不正确");

    edit->setStrTime("2027-03-11 09:05:00");
    // 09:05 in Berlin is 16:05 in China on the same day. The picker was never confirmed, so the
    // moment set on the editor is used.
    EXPECT_EQ(savedMoment(saveOnce(*edit)), "2027-03-11 16:05");
}

TEST_F(DayRecords, TheEditorsBackArrowClosesItWithoutAnyCall) {
    storeTimedPost("不改了", 16);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    // Opening the day and the editor has already made requests; what is checked below is that
    // closing adds no save.
    standIn.clearLog();
    t::tap(*edit->navigationItem().leftBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
    EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty());
}

}  // namespace
