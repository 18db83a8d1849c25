/*
 * Draws one month at a time and turns taps into month switches or chosen dates. The shown year and
 * month drive the layout: the weekday of the 1st and the number of days give the weeks, and these
 * give the height. rectForDay() and touchesEnded() use the same cell numbering in opposite
 * directions, so a change to one needs the matching change to the other. Arrow taps and the public
 * switch methods meet in switchMonth(), which resets the per-month state, animates the height and
 * then reports. The delegate is held weakly and is skipped once it is gone.
 */
#include "kits/MonthCalendarView.h"

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "graphics/Context.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "ui/Touch.h"

#include <fmt/format.h>

#include <cmath>

namespace kit {

namespace {

// Seven columns share 320 points, so a column is about 45.71 wide and cell edges do not fall on
// whole points.
constexpr double kColumnWidth = MonthCalendarView::kWidth / 7;
constexpr double kGridTop = MonthCalendarView::kTitleHeight + MonthCalendarView::kWeekdayHeight;
constexpr double kArrowZone = 60;  // the width of the title bar's ends that switch months

const ns::DateFormatter& dayFormatter() {
    // Built at the first call and then shared, because the layout methods parse a date each time
    // they need the weekday of the 1st.
    static const ns::DateFormatter formatter("yyyy-MM-dd");
    return formatter;
}

// Midnight of a day in the device's zone.
double dateOf(int year, int month, int day) {
    // Zero padding makes the text match the formatter's pattern, as in 2024-05-01. A text that
    // does not parse gives 0, the start of 1970.
    return dayFormatter().parse(fmt::format("{:04d}-{:02d}-{:02d}", year, month, day)).value_or(0);
}

// Century years are leap years only when 400 divides them: 2000 and 2024 are, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void drawCentred(gfx::Context& context, const std::string& text, const gfx::Rect& rect, const gfx::Font& font,
                 const gfx::Color& color) {
    const gfx::Size size = gfx::measureText(text, font);
    gfx::drawText(context, text, {rect.midX() - size.width / 2, rect.midY() - size.height / 2}, font, color);
}

}  // namespace

MonthCalendarView::MonthCalendarView() {
    const ns::DateComponents today = ns::dateComponents(ns::Clock::now());
    // The shown month starts equal to today's but moves with the switches, while the today fields
    // keep this value so that draw() can recognise the current month again.
    todayYear_ = year_ = today.year;
    todayMonth_ = month_ = today.month;
    today_ = today.day;
    // Needs year_ and month_ set above, since targetHeight() works out the weeks from them.
    setFrame({0, 0, kWidth, targetHeight()});
    setBackgroundColor(gfx::Color::white());
    // draw() places the rows by the month, not by the frame, so clipping keeps them inside while
    // the height is animating.
    setClipsToBounds(true);
    // The destructor cancels the report, so `this` never outlives the view here.
    firstReport_ = ns::performAfter(0, [this] { reportMonth(false); });
}

MonthCalendarView::~MonthCalendarView() { firstReport_.cancel(); }

int MonthCalendarView::daysInMonth() const {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is 1-12 and the table starts at 0. February of a leap year is answered before the
    // table is read.
    return month_ == 2 && isLeapYear(year_) ? 29 : kDays[month_ - 1];
}

int MonthCalendarView::firstWeekdayColumn() const {
    // The weekday counts from 1 for Sunday, so subtracting 1 gives the column.
    return ns::dateComponents(dateOf(year_, month_, 1)).weekday - 1;
}

// Blank cells before the 1st count too, and adding 6 rounds the division up. May 2024 has 3 blanks
// and 31 days: 40 / 7 gives 5 weeks. June has 6 and 30: 42 / 7 gives 6.
int MonthCalendarView::weeks() const { return (firstWeekdayColumn() + daysInMonth() + 6) / 7; }

double MonthCalendarView::targetHeight() const { return kGridTop + weeks() * kRowHeight; }

void MonthCalendarView::showNextMonth() { switchMonth(1); }

void MonthCalendarView::showPreviousMonth() { switchMonth(-1); }

void MonthCalendarView::switchMonth(int delta) {
    // Counting months from year 0 lets the year roll over by itself. One back from January 2024 is
    // 24288 - 1 = 24287, which gives year 2023 and remainder 11, so December.
    const int index = year_ * 12 + (month_ - 1) + delta;
    year_ = index / 12;
    month_ = index % 12 + 1;
    // Marks are bare day numbers, so any left here would show up on the same days of the new
    // month. Clearing comes before the report, so marks the delegate sets in answer to it stay.
    marked_.clear();
    // Days start at 1, so 0 selects none.
    selectedDay_ = 0;
    setNeedsDisplay();
    const double height = targetHeight();
    ui::View::animate(0.3, [this, height] {
        gfx::Rect frame = this->frame();
        frame.size.height = height;
        setFrame(frame);
    });
    reportMonth(true);
}

void MonthCalendarView::reportMonth(bool animated) {
    // A switch made before the first report has run replaces it; the delegate then hears of the
    // new month once, not twice.
    firstReport_.cancel();
    if (auto delegate = delegate_.lock())
        delegate->calendarView_switchedToMonth_targetHeight_animated(*this, month_, targetHeight(), animated);
}

void MonthCalendarView::markDates(const std::vector<double>& dates) {
    marked_.clear();
    for (double date : dates) {
        const ns::DateComponents c = ns::dateComponents(date);
        // The year is compared as well, or 3 May 2023 would mark May 2024. Two times on one day
        // end up as a single mark.
        if (c.year == year_ && c.month == month_) marked_.insert(c.day);
    }
    setNeedsDisplay();
}

gfx::Rect MonthCalendarView::rectForDay(int day) const {
    if (day < 1 || day > daysInMonth()) return {};
    // Cells count from 0 at the top left, blanks included. 20 May 2024 is cell 3 + 19 = 22: column
    // 1, row 3, so its top is 64 + 3 * 44 = 196.
    const int cell = firstWeekdayColumn() + day - 1;
    return {(cell % 7) * kColumnWidth, kGridTop + (cell / 7) * kRowHeight, kColumnWidth, kRowHeight};
}

void MonthCalendarView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(this);
    // The title bar takes the tap whether or not it hits an arrow, so a tap between the two ends
    // does nothing.
    if (p.y < kTitleHeight) {
        if (p.x < kArrowZone) showPreviousMonth();
        if (p.x > kWidth - kArrowZone) showNextMonth();
        return;
    }
    // Checked before the casts below, which cut towards zero and would put a point slightly left
    // of or above the grid into its first column or row.
    if (p.y < kGridTop || p.x < 0 || p.x >= kWidth) return;
    const int cell = static_cast<int>((p.y - kGridTop) / kRowHeight) * 7 + static_cast<int>(p.x / kColumnWidth);
    const int day = cell - firstWeekdayColumn() + 1;
    // Blank cells before the 1st give 0 or less, and those after the last day give too much.
    if (day < 1 || day > daysInMonth()) return;
    selectedDay_ = day;
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->calendarView_dateSelected(*this, dateOf(year_, month_, day));
}

void MonthCalendarView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Font titleFont = gfx::Font::boldSystemFontOfSize(17);
    const gfx::Font smallFont = gfx::Font::systemFontOfSize(12);
    const gfx::Font dayFont = gfx::Font::boldSystemFontOfSize(16);
    const gfx::Color ink = gfx::Color::rgb255(73, 86, 115);

    context.save();
    // Limits the gradient to the title and weekday rows; restore() lifts the clip before the grid
    // is drawn.
    context.clipToRect({0, 0, kWidth, kGridTop});
    context.drawLinearGradient({{0, gfx::Color::rgb255(244, 244, 245)}, {1, gfx::Color::rgb255(204, 204, 209)}},
                               {0, 0}, {0, kGridTop});
    context.restore();
    drawCentred(context, fmt::format("{}年{}月", year_, month_), {0, 0, kWidth, kTitleHeight}, titleFont, ink);
    drawCentred(context, "‹", {0, 0, kArrowZone, kTitleHeight}, titleFont, ink);
    drawCentred(context, "›", {kWidth - kArrowZone, 0, kArrowZone, kTitleHeight}, titleFont, ink);
    static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int i = 0; i < 7; ++i)
        drawCentred(context, kWeekdays[i], {i * kColumnWidth, kTitleHeight, kColumnWidth, kWeekdayHeight}, smallFont,
                    ink);

    context.setStrokeColor(gfx::Color::rgb255(205, 207, 212));
    context.setLineWidth(1);
    for (int w = 0; w <= weeks(); ++w)
        context.strokeLineSegments({{0, kGridTop + w * kRowHeight + 0.5}, {kWidth, kGridTop + w * kRowHeight + 0.5}});

    const bool thisMonth = year_ == todayYear_ && month_ == todayMonth_;
    for (int day = 1; day <= daysInMonth(); ++day) {
        const gfx::Rect cell = rectForDay(day);
        gfx::Color text = ink;
        // Selection is tested first, so today shows the selection colour once it is tapped. The
        // fill has to precede the number, which would otherwise be covered.
        if (day == selectedDay_) {
            context.setFillColor(gfx::Color::rgb255(0, 114, 226));
            context.fillRect(cell.insetBy(1, 1));
            text = gfx::Color::white();
        } else if (thisMonth && day == today_) {
            context.setFillColor(gfx::Color::rgb255(115, 137, 165));
            context.fillRect(cell.insetBy(1, 1));
            text = gfx::Color::white();
        }
        drawCentred(context, std::to_string(day), cell, dayFont, text);
        if (marked_.count(day)) {
            // The dot takes the number's colour, so it stays visible on a filled cell: white
            // there, ink elsewhere.
            context.setFillColor(text);
            context.fillEllipse({cell.midX() - 2.5, cell.maxY() - 9, 5, 5});
        }
    }
}

}  // namespace kit
