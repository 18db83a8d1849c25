/*
 * Checks the timing picker panel in its three modes: the heading, the picker's mode, the frame of
 * the date-only panel and the tags its buttons hand to the delegate. Each case makes its own panel
 * and log, and presses cancel and then confirm through the driver.
 */
#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"

#include <gtest/gtest.h>

#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <vector>

namespace t = ui::testing;

namespace {

struct PressLog : CustomTimingPickerDelegate {
    std::vector<int> tags;
    void CustomTimingPickerBtnClicked(int tag) override { tags.push_back(tag); }
};

TEST(TimingPicker, EachModeHasItsHeadingPanelAndPickerAndBothButtonsReportTheirTagUnchanged) {
    auto window = t::startApplication();
    const struct {
        int mode;
        const char* heading;
        ui::DatePickerMode picker;
    } cases[] = {{0, "选择时间", ui::DatePickerMode::DateAndTime},
                 {1, "选择日期", ui::DatePickerMode::Date},
                 {2, "设置时间间隔", ui::DatePickerMode::CountDownTimer}};
    for (const auto& c : cases) {
        // The panel holds its delegate weakly, so this pointer has to live until the tags are
        // compared.
        auto log = std::make_shared<PressLog>();
        auto panel = std::make_shared<CustomTimingPickerViewController>();
        // Set before typeLable(), which loads the view and so fixes heading, frame and picker
        // mode.
        panel->setBChangeDateType(c.mode);
        panel->setDelegate(log);
        EXPECT_EQ(panel->typeLable()->text(), c.heading);
        EXPECT_EQ(panel->timingPicker().datePickerMode(), c.picker) << c.mode;
        EXPECT_EQ(panel->dateView()->layer().cornerRadius(), 8);
        if (c.mode == 1) {
            EXPECT_EQ(panel->dateView()->frame(), gfx::Rect(11, 70, 299, 295));
        }
        panel->openOn(*window);
        t::settle();
        ASSERT_TRUE(t::tapText("取消"));
        ASSERT_TRUE(t::tapText("确定"));
        EXPECT_EQ(log->tags, (std::vector<int>{1, 2})) << c.mode;
        EXPECT_TRUE(panel->dateView()->superview()) << "the panel leaves the screen only when its owner takes it off";
        // The window is shared by the cases: the panel goes, so that the next taps find the next
        // panel's buttons.
        panel->dateView()->removeFromSuperview();
    }
}

}  // namespace
