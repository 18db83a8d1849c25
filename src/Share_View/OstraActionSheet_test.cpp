/*
 * Shows OstraActionSheet in a started application's window and closes it through its toolbar
 * buttons. The first test checks layout and reporting: a recording delegate must receive the
 * picker's date from the confirm button and nothing from the cancel button. The second leaves the
 * delegate unset and gives a height too small for blank buttons, and the sheet must still close.
 * Both settle the window before searching it and advance time after a tap before looking for
 * sheets left open.
 */
#include "Share_View/OstraActionSheet.h"

#include <gtest/gtest.h>

#include "ui/DatePicker.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Keeps the reported dates in order, so a test sees how often the sheet reported as well as what.
// The sheet holds its delegate weakly, so the test must keep its own shared pointer to the log.
class TimeLog : public TransparendValueDelegate {
public:
    std::vector<double> chosen;
    void selectedTime(double date) override { chosen.push_back(date); }
};

// The compared views sit in different parents, so their frames can't be compared directly; this
// brings them into one coordinate space.
gfx::Rect onScreen(ui::View& view) { return view.convertRect(view.bounds(), nullptr); }

}  // namespace

TEST(OstraActionSheet, ConfirmHandsThePickersDateOverAndCancelHandsNothingBothClose) {
    auto window = ui::testing::startApplication();
    auto log = std::make_shared<TimeLog>();
    for (const bool confirm : {true, false}) {
        auto sheet = std::make_shared<OstraActionSheet>(260, "选择时间");
        sheet->setDelegate(log);
        // (260 − 40) / 50 blank buttons make the room the bar and picker cover.
        EXPECT_EQ(sheet->numberOfButtons(), 4);
        sheet->showInView(window);
        ui::testing::settle();
        ASSERT_EQ(ui::testing::visibleActionSheets().size(), 1u);
        // The bar reads 取消, the title and 确定 from left to right, the picker below it, all on screen.
        auto* cancel = ui::testing::findByText(*window, "取消");
        auto* title = ui::testing::findByText(*window, "选择时间");
        auto* done = ui::testing::findByText(*window, "确定");
        ASSERT_TRUE(cancel && title && done);
        EXPECT_LT(onScreen(*cancel).minX(), onScreen(*title).minX());
        EXPECT_LT(onScreen(*title).maxX(), onScreen(*done).minX());
        const gfx::Rect picker = onScreen(*sheet->datePicker());
        EXPECT_GE(picker.minY(), onScreen(*sheet->toolBar()).maxY());
        EXPECT_LE(picker.maxY(), 480);

        if (confirm) ui::testing::snapshot(*window, "ostra-action-sheet");
        // The date is set on the cancel pass too, so a cancel that reported it would leave a
        // second entry in the shared log.
        sheet->datePicker()->setDate(1'800'000'000);
        ASSERT_TRUE(ui::testing::tapText(confirm ? "确定" : "取消"));
        ui::testing::advance(1);
        EXPECT_TRUE(ui::testing::visibleActionSheets().empty());
    }
    EXPECT_EQ(log->chosen, std::vector<double>{1'800'000'000});
}

TEST(OstraActionSheet, ASheetWithoutDelegateOrRoomStillCloses) {
    auto window = ui::testing::startApplication();
    // 30 is not above 40, so the blank count is 0. With no delegate set, the lock in getSelectTime
    // yields null and done goes straight on to the dismissal.
    auto sheet = std::make_shared<OstraActionSheet>(30, "");
    EXPECT_EQ(sheet->numberOfButtons(), 0);
    sheet->showInView(window);
    ui::testing::settle();
    ASSERT_TRUE(ui::testing::tapText("确定"));
    ui::testing::advance(1);
    EXPECT_TRUE(ui::testing::visibleActionSheets().empty());
}
