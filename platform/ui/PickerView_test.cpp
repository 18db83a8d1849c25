/*
 * Exercises the picker wheels alone and inside a date picker, checking selected rows, delegate
 * calls, change counts, view reuse and column widths. Each fixture starts the application first
 * and puts its picker into the resulting window. Picker tests send real touches through that
 * window or spin a wheel directly, while date tests spin wheels and read the date back in a fixed
 * zone. Expectations build on one another within a test, because the selections and change counts
 * accumulate from step to step.
 */
#include "ui/DatePicker.h"
#include "ui/PickerView.h"

#include "foundation/DateFormatter.h"
#include "graphics/Text.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;

// Serves as both data source and delegate, so one object supplies the rows and records what the
// picker reports. The picker holds both roles weakly, so the fixture's `source` member is what
// keeps it alive.
struct Source : ui::PickerViewDataSource, ui::PickerViewDelegate {
    std::vector<std::pair<int, int>> selections;  // row, component
    bool rowViews = false;
    std::vector<std::shared_ptr<ui::View>> reused;
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    // The uneven counts let the tests hit both ends: rows 0 to 9 in the first component, 0 to 2 in
    // the second.
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int component) override { return component == 0 ? 10 : 3; }
    std::optional<std::string> pickerView_titleForRow_forComponent(ui::PickerView&, int row, int component) override {
        return std::to_string(component) + ":" + std::to_string(row);
    }
    std::shared_ptr<ui::View> pickerView_viewForRow_forComponent_reusingView(ui::PickerView&, int row, int component,
                                                                          std::shared_ptr<ui::View> reusing) override {
        // Null makes the picker fall back to the title, so component 1 keeps showing titles even
        // while `rowViews` is on.
        if (!rowViews || component != 0) return nullptr;
        if (reusing) reused.push_back(reusing);
        // Casting null gives null, so a first showing and a reused view of another class both end
        // in a new label. A reused label still carries its old row's text, which is why the text
        // is set every time.
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (!label) label = std::make_shared<ui::Label>();
        label->setText("row " + std::to_string(row));
        return label;
    }
    void pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int component) override {
        selections.emplace_back(row, component);
    }
};

struct PickerTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<Source> source = std::make_shared<Source>();
    // The picker fills the bottom of a 320 by 480 screen. Its middle is at y 108 of its own
    // height, so with 44-point rows the band runs from 86 to 130.
    std::shared_ptr<ui::PickerView> picker = std::make_shared<ui::PickerView>(gfx::Rect{0, 264, 320, 216});

    PickerTest() {
        picker->setDataSource(source);
        picker->setDelegate(source);
        window->addSubview(picker);
        t::settle();
    }
    // A finger on component `c`'s column at height `y` of the picker, moved by `dy`, lifted.
    void stroke(int c, double y, double dy) {
        const gfx::Rect column = picker->componentRect(c);
        // The column is in the picker's coordinates but the window takes touches in its own, hence
        // the conversion.
        const gfx::Point start = picker->convertPoint({column.midX(), y}, nullptr);
        window->touchDown(1, start);
        // Moving in quarters makes the drag arrive as several events: a `dy` of -88 passes -22,
        // -44 and -66 on its way. With a `dy` of 0 the finger never leaves its start, and the
        // stroke counts as a tap.
        for (int i = 1; i <= 4; ++i) window->touchMove(1, {start.x, start.y + dy * i / 4});
        window->touchUp(1, {start.x, start.y + dy});
        t::settle();
    }
};

TEST_F(PickerTest, TapsAndDragsSelectRowsAndTellTheDelegate) {
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    stroke(0, 108 + 44, 0);  // a tap one row below the band
    // Dragging up brings higher rows into the band: 88 points are two rows of 44, so row 1 becomes
    // row 3.
    stroke(0, 150, -88);     // the finger moves up two rows
    stroke(1, 108 + 44, 0);
    // 200 points are more than four rows, but only one row lies before row 1, so the wheel ends at
    // row 0 and reports that once.
    stroke(1, 108, 200);     // down past the first row: stops there
    // The tap at y 20 asks for row -2, which is held at 0. The wheel is already there, so no fifth
    // selection is recorded.
    stroke(1, 108 - 88, 0);  // a tap two rows above the band, past the first row
    EXPECT_EQ(source->selections, (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {1, 1}, {0, 1}}))
        << "moving to where the wheel already is selects nothing";
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);

    // From code: kept in range, and the delegate hears nothing.
    picker->selectRow_inComponent_animated(99, 0, true);
    // Row 99 is held to the last of ten rows, index 9.
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    EXPECT_EQ(source->selections.size(), 4u);
}

TEST_F(PickerTest, RowViewsAreHandedBackForReuse) {
    source->rowViews = true;
    // The picker was already laid out with titles when the fixture settled, so it must ask again
    // after the flag changes.
    picker->reloadAllComponents();
    t::settle();
    ASSERT_TRUE(picker->viewForRow_forComponent(0, 0));
    // The 216-point height has space for about two rows on either side of the band, so row 2 is on
    // screen while row 0 is selected.
    EXPECT_TRUE(t::findByText(*window, "row 2"));
    EXPECT_FALSE(picker->viewForRow_forComponent(0, 1)) << "titles where the delegate gives no view";

    picker->spinComponent(0, 7);
    t::settle();
    EXPECT_TRUE(t::findByText(*window, "row 7"));
    // With row 7 in the middle, row 0 is far outside the wheel. Its label must be gone or carry
    // another row's text.
    EXPECT_FALSE(t::findByText(*window, "row 0"));
    EXPECT_FALSE(source->reused.empty()) << "rows that left the wheel come back as reusable views";
}

struct DatePickerTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::DatePicker> picker = std::make_shared<ui::DatePicker>();
    int changes = 0;
    static constexpr const char* kZone = "Asia/Shanghai";

    DatePickerTest() {
        picker->setTimeZone(kZone);
        picker->addTarget([this](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
        window->addSubview(picker);
    }
    // Both helpers use the same zone, so the results do not depend on the machine's own zone.
    double at(int y, int mo, int d, int h, int mi) { return ns::dateFromComponents({y, mo, d, h, mi, 0}, kZone); }
    std::string shown() { return ns::DateFormatter("yyyy-MM-dd HH:mm", kZone).format(picker->date()); }
};

TEST_F(DatePickerTest, WheelsChangeTheDateWithinItsLimits) {
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    picker->setDate(at(2013, 5, 31, 10, 15));
    EXPECT_EQ(changes, 0) << "a date set from code is no change of the user's";

    // Column 1 is the month. May 31 moved on by one month is held to June's last day, and the time
    // of day is kept.
    picker->wheels().spinComponent(1, 1);  // June has no 31st
    EXPECT_EQ(shown(), "2013-06-30 10:15");
    // Day rows count from zero, so row 29 is the 30th.
    EXPECT_EQ(picker->wheels().selectedRowInComponent(2), 29);

    picker->setMaximumDate(at(2013, 6, 20, 0, 0));
    picker->wheels().spinComponent(0, 1);  // no year after the maximum's: the wheel stays
    // Neither the new limit nor the spin that could not move counts as a change; the one counted
    // is the month's.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->wheels().selectedRowInComponent(2), 19) << "the wheels show the date within the limits";
    // Row 19 plus two is the 22nd. The date is brought back to the maximum, including its midnight
    // time, and the wheel returns to row 19. The spin still counts as the second change.
    picker->wheels().spinComponent(2, 2);
    EXPECT_EQ(shown(), "2013-06-20 00:00") << "the 22nd lies past the maximum";
    EXPECT_EQ(picker->wheels().selectedRowInComponent(2), 19);
    EXPECT_EQ(changes, 2);
}

TEST_F(DatePickerTest, TimeModesStepByTheMinuteInterval) {
    picker->setDatePickerMode(ui::DatePickerMode::DateAndTime);
    picker->setMinuteInterval(7);  // does not divide an hour: ignored
    picker->setMinuteInterval(5);
    EXPECT_EQ(picker->minuteInterval(), 5);
    picker->setDate(at(2013, 5, 7, 16, 33));
    // Minute rows are steps of the interval, and a minute between steps selects the lower one: 33
    // / 5 gives row 6, which stands for 30.
    EXPECT_EQ(picker->wheels().selectedRowInComponent(2), 6);
    picker->wheels().spinComponent(2, 1);
    // The step starts from the selected row, not from minute 33: row 7 is 35, where adding five
    // minutes would give 38.
    EXPECT_EQ(shown(), "2013-05-07 16:35");
    picker->wheels().spinComponent(0, 1);
    EXPECT_EQ(shown(), "2013-05-08 16:35");
    std::optional<std::string> title = picker->wheels().delegate()->pickerView_titleForRow_forComponent(
        picker->wheels(), picker->wheels().selectedRowInComponent(0), 0);
    EXPECT_EQ(title.value_or(""), "5月8日 周三");

    picker->setDatePickerMode(ui::DatePickerMode::CountDownTimer);
    picker->setCountDownDuration(90 * 60);
    // 90 minutes split into hour row 1 and 30 minutes, which is row 6 at five minutes a row.
    EXPECT_EQ(picker->wheels().selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->wheels().selectedRowInComponent(1), 6);
    // Emptying the minutes first leaves one hour. Taking the hour away then reaches zero, which is
    // raised to the five-minute interval.
    picker->wheels().spinComponent(1, -6);
    picker->wheels().spinComponent(0, -1);
    EXPECT_EQ(picker->countDownDuration(), 5 * 60) << "a count-down of nothing becomes one step";
    // Four spins moved a wheel, two in each mode; setting the mode, date or duration from code
    // adds nothing.
    EXPECT_EQ(changes, 4);
}

// Every title of every wheel fits its column as the picker draws it, in the widths the pickers are shown at.
TEST(DatePickerColumns, EveryTitleFitsItsColumn) {
    auto window = t::startApplication();
    const std::pair<ui::DatePickerMode, double> cases[] = {{ui::DatePickerMode::DateAndTime, 320},
                                                           {ui::DatePickerMode::Date, 299},
                                                           {ui::DatePickerMode::Time, 320},
                                                           {ui::DatePickerMode::CountDownTimer, 320}};
    const gfx::Font font = ui::PickerView::titleFont();
    for (const auto& [mode, width] : cases) {
        auto picker = std::make_shared<ui::DatePicker>(gfx::Rect{0, 0, width, ui::PickerView::kHeight});
        picker->setTimeZone("Asia/Shanghai");
        picker->setDatePickerMode(mode);
        window->addSubview(picker);
        t::settle();
        ui::PickerView& wheels = picker->wheels();
        // delegate() locks a weak pointer, and this reference owns nothing once the line ends, so
        // `picker` has to outlive its use.
        auto& titles = *wheels.delegate();
        const int last = wheels.numberOfComponents() - 1;
        // The last column must leave the side margin free: it may reach 311 at a width of 320, or
        // 290 at 299.
        EXPECT_LE(wheels.componentRect(last).maxX(), width - ui::PickerView::kSideMargin) << width;
        for (int c = 0; c <= last; ++c) {
            // Titles lose the inset on both sides, so a column 100 points wide has 88 for its
            // text.
            const double room = wheels.componentRect(c).width() - 2 * ui::PickerView::kTitleInset;
            std::string widest;
            double widestWidth = 0;
            for (int row = 0; row < wheels.numberOfRowsInComponent(c); ++row) {
                const std::string title = titles.pickerView_titleForRow_forComponent(wheels, row, c).value_or("");
                // Only the widest title needs comparing with the room, since the others then fit
                // too; it is kept by name for the failure message.
                if (const double w = gfx::measureText(title, font).width; w > widestWidth)
                    widest = title, widestWidth = w;
            }
            EXPECT_LE(widestWidth, room) << "\"" << widest << "\" in column " << c << " of " << width;
        }
        picker->removeFromSuperview();
    }
}

}  // namespace
