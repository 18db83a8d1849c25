// One day's timed records against the stand-in: the pages with their more row, the sheets by status, a post that
// the stand-in's ticker sent, deleting alone or with the post, a failed delete, another day from the picker, and
// the timed-post editor opened from a record.
#include "records/RecordsFixture.h"

#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "Classes/Menu/sentRecord/SentRecordViewController.h"
#include "ui/DatePicker.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

namespace {

using namespace recordstest;

struct DayRecords : RecordsScreen {
    std::shared_ptr<SentRecordViewController> screen;

    void open() {
        screen = std::make_shared<SentRecordViewController>();
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        t::settle();
        ASSERT_TRUE(loaded());
    }
    bool loaded() {
        return t::waitFor([&] { return !screen->isBusy(); });
    }
    std::vector<std::string> rows() { return rowTexts(screen->sentRecordArrary()); }
    void tapRow(int row) { RecordsScreen::tapRow(*screen->table_list, row); }
    // The first record's "修改": the editor presented on it.
    std::shared_ptr<EditorRecordViewController> editFirstRecord() {
        tapRow(0);
        t::pressActionSheetButton("修改");
        t::waitFor([&] { return editor() != nullptr; });
        t::settle();
        return editor();
    }
    std::shared_ptr<EditorRecordViewController> editor() {
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(
            screen->navigationController()->presentedViewController());
        return stack ? std::dynamic_pointer_cast<EditorRecordViewController>(stack->topViewController()) : nullptr;
    }
};

TEST_F(DayRecords, ADayListsItsRecordsPageByPageAndTheTickerSendsThemAtTheirTime) {
    storeTimedPost("晚上八点半", 20);  // the next day's 03:30 on the server's China clock
    storeTimedPost("午饭时间", 12);
    storeTimedPost("下午茶", 15);
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"午饭时间|待发送", "下午茶|待发送", "晚上八点半|待发送", "更多"}));

    standIn.clearLog();
    tapRow(3);
    ASSERT_TRUE(loaded());
    // The device's day overlaps two of the server's China days.
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-10/2", "2027-03-11/2"}));
    EXPECT_EQ(rows().size(), 4u);

    letTimePass(3 * 3600);
    screen->changeAccount();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(rows(), (std::vector<std::string>{"午饭时间|发送成功", "下午茶|待发送", "晚上八点半|待发送", "更多"}));
}

TEST_F(DayRecords, EachStatusOffersItsOwnActions) {
    storeTimedPost("已经发出", 10);
    storeTimedPost("等待中", 16);
    letTimePass(3600);
    open();
    ASSERT_EQ(rows()[0], "已经发出|发送成功");
    tapRow(0);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"删除发送记录", "同步删除微博", "取消"}));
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
    ASSERT_GE(deletes.size(), 1u);
    EXPECT_EQ(field(deletes[0], "record"), "0");
}

TEST_F(DayRecords, AFailedDeleteSaysSoAndKeepsTheRecord) {
    storeTimedPost("删不掉", 16);
    open();
    standIn.script("product_api_host",
                   R"({"path": "/time/index.php", "method": "POST", "status": 200, "body": "{\"error\":true,\"msg\":\"记录不存在\"}"})");
    tapRow(0);
    t::pressActionSheetButton("删除");
    EXPECT_EQ(alertAfterSend(), "删除失败！");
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
    standIn.clearLog();
    ASSERT_TRUE(t::tapText("确定"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(rows(), (std::vector<std::string>{"更多"}));
    EXPECT_EQ(daysAsked(received(standIn, "product_api", "/time/index.php")),
              (std::vector<std::string>{"2027-03-11/1", "2027-03-12/1"}));
}

TEST_F(DayRecords, TheEditorSavesTheRecordsOwnMomentAndPictureUntouchedAndClosesOnSuccess) {
    const std::string picture = uploadPicture();
    ASSERT_FALSE(picture.empty());
    storeTimedPost("原来的话", 16, picture);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textView()->text(), "原来的话");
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
    EXPECT_EQ(field(saves[0], "uploadpic"), picture);
    ASSERT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
    ASSERT_TRUE(t::waitFor([&] { return rows() == std::vector<std::string>{"改过的话|待发送", "更多"}; }));
}

TEST_F(DayRecords, TheEditorDeletesThePictureAndTurnsTimingOffKeepingTheConfirmedMoment) {
    storeTimedPost("带图的", 16, uploadPicture());
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    edit->deletePhotoButtonClick();
    ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
    ASSERT_TRUE(t::pressAlertButton("确定"));
    t::settle();
    edit->SetTimeButtonClick();
    // The picker opens on the record's own moment.
    EXPECT_EQ(edit->timechooseViewController()->timingPicker().date(),
              TimedMoment::fromText("2027-03-10,16,30")->secondsSince1970());
    edit->timechooseViewController()->timingPicker().setDate(kMorning + 5 * 3600, false);
    t::tapText("确定");
    EXPECT_TRUE(t::findByText(*edit->view(), " 03-10 \n 15:00 "));
    edit->SetTimeButtonClick();
    t::tapText("取消");
    standIn.clearLog();
    save(*edit);
    EXPECT_EQ(alertAfterSend(), "发送成功");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(field(saves[0], "uploadpic"), "delete");
    EXPECT_EQ(field(saves[0], "istimer"), "0");
    EXPECT_EQ(field(saves[0], "hour"), "22");
    EXPECT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
}

TEST_F(DayRecords, TheEditorsBackArrowClosesItWithoutAnyCall) {
    storeTimedPost("不改了", 16);
    open();
    const auto edit = editFirstRecord();
    ASSERT_NE(edit, nullptr);
    standIn.clearLog();
    t::tap(*edit->navigationItem().leftBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([&] { return editor() == nullptr; }));
    EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty());
}

}  // namespace
