// The desktop window's fit and input: scale, pointer, wheel and keys reach the screen as a person means them.
#include <gtest/gtest.h>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DesktopInput.h"
#include "ui/Keyboard.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;
using Key = ui::DesktopInput::Key;

TEST(Desktop, ANewWindowTakesTheLargestScaleThatFitsTheUsableHeight) {
    const struct {
        double usableHeight, scale;
    } cases[] = {
        {2120, 2},    // a tall screen: the pictures' own two pixels a point, no larger
        {1000, 2},    // 960 pixels of content and a title bar
        {999, 1.95},  //
        {860, 1.7},   // a 900-pixel laptop screen below its panel
        {740, 1.45},  // a 768-pixel one
        {520, 1},     //
        {200, 0.5},   // never smaller than half a pixel a point
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ui::DesktopFit::scaleForUsableHeight(c.usableHeight, 480), c.scale, 1e-9) << c.usableHeight;
    EXPECT_NEAR(ui::DesktopFit::scaleForUsableHeight(1000, 568), 1.65, 1e-9);
}

TEST(Desktop, AResizedWindowShowsTheWholeContentInItsMiddleAndTouchesFollowTheScale) {
    const gfx::Size content{320, 480};
    const struct {
        gfx::Size window;
        double scale;
        gfx::Point origin;
    } cases[] = {
        {{640, 960}, 2, {0, 0}},
        {{1000, 960}, 2, {180, 0}},  // wider: bands at the sides
        {{480, 1000}, 1.5, {0, 140}},  // taller: bands above and below
        {{333, 500}, 333.0 / 320, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto fit = ui::DesktopFit::inWindow(content, c.window);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(fit.origin, c.origin) << c.window.width << "x" << c.window.height;
    }

    auto window = t::startApplication();
    auto button = std::make_shared<ui::Button>(gfx::Rect(200, 400, 60, 40));
    int taps = 0;
    button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    window->addSubview(button);
    ui::DesktopInput input;
    input.setFit(ui::DesktopFit::inWindow(content, {480, 1000}));
    // The button's middle (230, 420) lies at 1.5 pixels a point below a 140-pixel band.
    input.press({345, 770});
    input.release({345, 770});
    EXPECT_EQ(taps, 1);
    // Where the button would be at two pixels a point is outside it at this scale.
    input.press({460, 840});
    input.release({460, 840});
    EXPECT_EQ(taps, 1);
}

struct Delegate : ui::ScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { calls.push_back("begin"); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end, settling" : "end");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { calls.push_back("settled"); }
};

struct Rows : ui::PickerViewDataSource, ui::PickerViewDelegate {
    std::vector<int> chosen;
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int) override { return 10; }
    void pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int) override { chosen.push_back(row); }
};

TEST(Desktop, TheWheelScrollsTheScrollViewUnderThePointerWithItsBounceAndIndicators) {
    auto window = t::startApplication();
    // Two lists side by side in a pager of two pages, and a picker below them.
    auto pager = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 240));
    pager->setContentSize({640, 240});
    pager->pagingEnabled = true;
    auto left = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 160, 240));
    auto right = std::make_shared<ui::ScrollView>(gfx::Rect(160, 0, 160, 240));
    for (const auto& list : {left, right}) {
        list->setContentSize({160, 1000});
        pager->addSubview(list);
    }
    auto delegate = std::make_shared<Delegate>();
    right->setDelegate(delegate);
    window->addSubview(pager);
    auto picker = std::make_shared<ui::PickerView>(gfx::Rect(0, 250, 320, 216));
    auto rows = std::make_shared<Rows>();
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    window->addSubview(picker);
    t::settle();
    ui::DesktopInput input;
    input.setFit(ui::DesktopFit::inWindow({320, 480}, {640, 960}));

    // Three notches towards the person over the right list move its content up by three notches' worth.
    EXPECT_TRUE(input.wheel({500, 200}, 0, -3));
    EXPECT_EQ(right->contentOffset(), gfx::Point(0, 3 * ui::DesktopInput::kPointsPerNotch));
    EXPECT_EQ(left->contentOffset(), gfx::Point(0, 0));
    EXPECT_TRUE(right->isDragging());
    EXPECT_TRUE(right->areScrollIndicatorsShown());
    t::advance(ui::ScrollView::kWheelRest);
    EXPECT_FALSE(right->isDragging());
    EXPECT_EQ(right->contentOffset(), gfx::Point(0, 120));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "end"}));

    // Past the start the content stretches, then springs back once the wheel rests.
    delegate->calls.clear();
    EXPECT_TRUE(input.wheel({500, 200}, 0, 5));
    EXPECT_LT(right->contentOffset().y, 0);
    t::advance(ui::ScrollView::kWheelRest);
    EXPECT_EQ(right->contentOffset(), gfx::Point(0, 0));
    t::advance(ui::ScrollView::kSettleDuration);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "end, settling", "settled"}));

    // A sideways turn over a list that only scrolls up and down pages the pager holding it.
    EXPECT_TRUE(input.wheel({100, 200}, 6, 0));
    t::advance(ui::ScrollView::kWheelRest);
    EXPECT_EQ(pager->contentOffset(), gfx::Point(320, 0));
    EXPECT_EQ(left->contentOffset(), gfx::Point(0, 0));

    // Over the picker the wheel spins it a row a notch; over nothing that scrolls it does nothing.
    EXPECT_TRUE(input.wheel({320, 720}, 0, -2));
    EXPECT_EQ(rows->chosen, (std::vector<int>{2}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    pager->removeFromSuperview();
    EXPECT_FALSE(input.wheel({320, 200}, 0, -2));
}

struct Searcher : ui::SearchBarDelegate {
    std::vector<std::string> searched;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override { searched.push_back(bar.text()); }
};

struct Answers : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    std::vector<std::string> clicked;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        clicked.push_back(alert.buttonTitleAtIndex(index));
    }
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
        clicked.push_back(sheet.buttonTitleAtIndex(index));
    }
};

TEST(Desktop, EnterIsTheReturnKeyOfTheFocusedFieldAndEscapeCancelsTheAlertOrSheetOnTop) {
    auto window = t::startApplication();
    ui::DesktopInput input;
    EXPECT_FALSE(input.key(Key::Return));  // no field has the focus

    auto bar = std::make_shared<ui::SearchBar>(gfx::Rect(0, 0, 320, 40));
    auto searcher = std::make_shared<Searcher>();
    bar->setDelegate(searcher);
    window->addSubview(bar);
    ASSERT_TRUE(t::typeInto(*bar, ""));
    input.type("上海");
    EXPECT_TRUE(input.key(Key::Return));
    EXPECT_EQ(searcher->searched, (std::vector<std::string>{"上海"}));

    auto field = std::make_shared<ui::TextField>(gfx::Rect(0, 60, 320, 30));
    int returns = 0;
    field->addTarget([&](ui::Control&) { ++returns; }, ui::ControlEventEditingDidEndOnExit);
    window->addSubview(field);
    ASSERT_TRUE(t::typeInto(*field, "ab"));
    EXPECT_TRUE(input.key(Key::Backspace));
    EXPECT_TRUE(input.key(Key::Return));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field->text(), "a");

    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<ui::AlertView>("提示", "确定退出？", answers, "取消", std::vector<std::string>{"确定"});
    alert->show();
    auto sheet = std::make_shared<ui::ActionSheet>("", answers, "关闭", std::nullopt, std::vector<std::string>{"保存"});
    sheet->showInView(window);
    t::settle();
    EXPECT_TRUE(input.key(Key::Escape));
    EXPECT_EQ(answers->clicked, (std::vector<std::string>{"关闭"}));
    EXPECT_TRUE(t::visibleActionSheets().empty());
    EXPECT_TRUE(input.key(Key::Escape));
    EXPECT_EQ(answers->clicked, (std::vector<std::string>{"关闭", "取消"}));
    EXPECT_TRUE(t::visibleAlerts().empty());

    // An alert without a cancel button waits for its own answer.
    auto notice = std::make_shared<ui::AlertView>("提示", "发送成功", answers, std::nullopt, std::vector<std::string>{"好"});
    notice->show();
    t::settle();
    EXPECT_FALSE(input.key(Key::Escape));
    EXPECT_EQ(t::visibleAlerts().size(), 1u);
}

}  // namespace
