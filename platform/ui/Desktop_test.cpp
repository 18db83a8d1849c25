// The desktop window's fit and input: scale, pointer, wheel and keys reach the screen as a person means them.
#include <gtest/gtest.h>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DesktopInput.h"
#include "ui/Keyboard.h"
#include "services/Pasteboard.h"
#include "ui/PickerView.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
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

// Hears what a text view or field asks before its text changes; a field takes `limit` UTF-16 units at most.
struct Listener : ui::TextViewDelegate, ui::TextFieldDelegate {
    std::vector<std::string> heard;
    std::size_t limit = 1000;
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView&, ns::TextRange, const std::string& text) override {
        heard.push_back(text);
        return true;
    }
    bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& field, ns::TextRange range,
                                                                    const std::string& text) override {
        heard.push_back(text);
        return ns::utf16Length(field.text()) - range.length + ns::utf16Length(text) <= limit;
    }
};

// A field across the window at `y`.
std::shared_ptr<ui::TextField> addField(ui::Window& window, double y, const std::shared_ptr<Listener>& listener,
                                        bool secure = false) {
    auto field = std::make_shared<ui::TextField>(gfx::Rect(0, y, 320, 30));
    field->setSecureTextEntry(secure);
    field->setDelegate(listener);
    window.addSubview(field);
    return field;
}

bool samePicture(ui::View& view, const gfx::Image::Ptr& picture) {
    return ui::renderToImage(view, 1)->pixels() == picture->pixels();
}

// Two pixels a point, as on a tall screen.
ui::DesktopInput inputAtTwice() {
    ui::DesktopInput input;
    input.setFit(ui::DesktopFit::inWindow({320, 480}, {640, 960}));
    return input;
}

TEST(Desktop, AnInputMethodsCompositionShowsInATextViewAtItsPlaceAndEntersTheTextOnlyWhenCommitted) {
    auto window = t::startApplication();
    auto view = std::make_shared<ui::TextView>(gfx::Rect(0, 40, 320, 100));
    auto listener = std::make_shared<Listener>();
    view->setDelegate(listener);
    window->addSubview(view);
    ui::DesktopInput input = inputAtTwice();
    EXPECT_FALSE(input.compose("ni", 2));  // nothing has the focus
    EXPECT_EQ(input.textInputRect(), std::nullopt);

    ASSERT_TRUE(t::typeInto(*view, "写"));
    listener->heard.clear();
    const gfx::Image::Ptr before = ui::renderToImage(*view, 1);
    // The input method is told the caret in window pixels: in the view, as high as a line (of the Chinese face).
    const gfx::Rect start = *input.textInputRect();
    EXPECT_GT(start.minY(), 2 * 40);
    EXPECT_LT(start.maxY(), 2 * 140);
    EXPECT_GE(start.height(), 2 * view->font().lineHeight());
    EXPECT_LT(start.height(), 2 * 2 * view->font().lineHeight());

    // The composition grows, its caret and the rectangle going along; it is not in the text and nobody hears it.
    double x = start.x();
    for (const auto& [marked, caret] : std::vector<std::pair<std::string, std::size_t>>{
             {"n", 1}, {"ni", 2}, {"ni h", 4}, {"ni hao", 6}}) {
        EXPECT_TRUE(input.compose(marked, caret));
        EXPECT_EQ(view->markedText(), marked);
        EXPECT_GT(input.textInputRect()->x(), x) << marked;
        x = input.textInputRect()->x();
    }
    EXPECT_EQ(view->text(), "写");
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_FALSE(samePicture(*view, before));
    // Its caret moves back within it.
    input.compose("ni hao", 2);
    EXPECT_LT(input.textInputRect()->x(), x);
    EXPECT_GT(input.textInputRect()->x(), start.x());

    // Cancelled, it leaves the view as it was.
    input.compose("", 0);
    EXPECT_EQ(view->markedText(), "");
    EXPECT_EQ(view->text(), "写");
    EXPECT_TRUE(samePicture(*view, before));
    EXPECT_EQ(input.textInputRect(), start);

    // A long one wraps with the text around it and grows the content; committed, it gives way to the text the
    // input method chose, which the delegate hears.
    const double oneLine = view->contentSize().height;
    input.compose("zhong hua ren min gong he guo zhong yang ren min zheng fu", 57);
    EXPECT_GT(view->contentSize().height, oneLine + 10);
    input.type("中华人民共和国中央人民政府");
    EXPECT_EQ(view->markedText(), "");
    EXPECT_EQ(view->text(), "写中华人民共和国中央人民政府");
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"中华人民共和国中央人民政府"}));

    // The rectangle follows the caret as the text scrolls.
    view->setText(std::string(20, '\n'));
    view->scrollRangeToVisible(view->selectedRange());
    const gfx::Rect scrolled = *input.textInputRect();
    view->setContentOffset({0, view->contentOffset().y - 10});
    EXPECT_NEAR(input.textInputRect()->y(), scrolled.y() + 20, 1e-9);

    // A tap elsewhere drops a composition, and the caret goes where the finger was in the text.
    view->setText("好\n好好好好");
    view->setSelectedRange({2, 0});
    const double secondLine = view->caretRect().midY();
    view->setSelectedRange({0, 0});
    input.compose("zhong hua ren min gong he guo zhong yang ren min zheng fu", 57);  // two lines before the text
    view->setContentOffset({0, 0});
    t::tapAt(*window, {ui::TextView::kTextInset + 1, 40 + secondLine});
    EXPECT_EQ(view->markedText(), "");
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{2, 0}));

    // Leaving the view drops a composition that was never committed.
    input.compose("ma", 2);
    view->resignFirstResponder();
    EXPECT_EQ(view->markedText(), "");
    EXPECT_EQ(input.textInputRect(), std::nullopt);
}

TEST(Desktop, AFieldShowsACompositionPastItsLimitButTakesOnlyWhatFitsAndASecureFieldTakesNone) {
    auto window = t::startApplication();
    auto listener = std::make_shared<Listener>();
    listener->limit = 7;
    auto field = addField(*window, 40, listener);
    ui::DesktopInput input = inputAtTwice();
    ASSERT_TRUE(t::typeInto(*field, "abcd"));
    const gfx::Image::Ptr before = ui::renderToImage(*field, 1);
    const gfx::Rect start = *input.textInputRect();

    input.compose("zhong guo ren", 13);  // longer than the three units left: shown all the same
    EXPECT_EQ(field->markedText(), "zhong guo ren");
    EXPECT_FALSE(samePicture(*field, before));
    EXPECT_GT(input.textInputRect()->x(), start.x());
    input.type("中国人");
    EXPECT_EQ(field->text(), "abcd中国人");
    // A commit past the limit is refused, as typing is, and its composition ends.
    input.compose("hao", 3);
    input.type("好");
    EXPECT_EQ(field->text(), "abcd中国人");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"abcd", "中国人", "好"}));

    // A secure field shows no composition (it would show the password in the clear) but takes typed text.
    auto secure = addField(*window, 100, nullptr, true);
    ASSERT_TRUE(t::typeInto(*secure, "pw"));
    const gfx::Image::Ptr dots = ui::renderToImage(*secure, 1);
    EXPECT_FALSE(secure->takesInputMethod());
    input.compose("mi ma", 5);
    EXPECT_EQ(secure->markedText(), "");
    EXPECT_TRUE(samePicture(*secure, dots));
    input.type("Q9");
    EXPECT_EQ(secure->text(), "pwQ9");
}

TEST(Desktop, TheEditingKeysSelectCutCopyAndPasteThroughTheDesktopsClipboardAsTypingWould) {
    auto window = t::startApplication();
    auto desktop = std::make_shared<kit::MemoryClipboard>();
    kit::Pasteboard::general().setHostClipboard(desktop);
    auto listener = std::make_shared<Listener>();
    listener->limit = 16;
    auto field = addField(*window, 40, listener);
    ui::DesktopInput input = inputAtTwice();
    EXPECT_FALSE(input.key(Key::SelectAll));  // nothing has the focus
    ASSERT_TRUE(t::typeInto(*field, "hello world"));
    const gfx::Image::Ptr caretOnly = ui::renderToImage(*field, 1);

    // Shift with the arrows selects from the caret, and the selection shows; an arrow alone ends it.
    for (int i = 0; i < 5; ++i) input.key(Key::Left, true);
    EXPECT_EQ(field->selectedRange(), (ns::TextRange{6, 5}));
    EXPECT_FALSE(samePicture(*field, caretOnly));
    input.key(Key::Right, true);
    EXPECT_EQ(field->selectedRange(), (ns::TextRange{7, 4}));
    EXPECT_TRUE(input.key(Key::Copy));
    EXPECT_EQ(desktop->text(), "orld");
    input.key(Key::Left);
    EXPECT_EQ(field->selectedRange(), (ns::TextRange{7, 0}));
    EXPECT_FALSE(input.key(Key::Copy));  // nothing selected

    // Select all and cut; the cut goes through the delegate.
    listener->heard.clear();
    input.key(Key::SelectAll);
    EXPECT_TRUE(input.key(Key::Cut));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(desktop->text(), "hello world");
    EXPECT_EQ(listener->heard, (std::vector<std::string>{""}));

    // What another program copied pastes at the caret and over a selection, asking the delegate.
    desktop->setText("http://t.cn/abc");
    EXPECT_TRUE(input.key(Key::Paste));
    EXPECT_EQ(field->text(), "http://t.cn/abc");
    for (int i = 0; i < 3; ++i) input.key(Key::Left, true);
    desktop->setText("xyz");
    input.key(Key::Paste);
    EXPECT_EQ(field->text(), "http://t.cn/xyz");
    EXPECT_EQ(field->selectedRange(), (ns::TextRange{15, 0}));
    // Past the field's limit the delegate refuses it, as it would the typing.
    desktop->setText("/more");
    input.key(Key::Paste);
    EXPECT_EQ(field->text(), "http://t.cn/xyz");
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"", "http://t.cn/abc", "xyz", "/more"}));

    // Text typed in a secure field is never copied out of it.
    auto secure = addField(*window, 100, nullptr, true);
    ASSERT_TRUE(t::typeInto(*secure, "secret"));
    input.key(Key::SelectAll);
    EXPECT_FALSE(input.key(Key::Copy));
    EXPECT_FALSE(input.key(Key::Cut));
    EXPECT_EQ(secure->text(), "secret");
    EXPECT_EQ(desktop->text(), "/more");
    kit::Pasteboard::general().setHostClipboard(nullptr);
}

TEST(Desktop, TheArrowsMoveAndExtendBetweenTheLinesOfATextView) {
    auto window = t::startApplication();
    auto view = std::make_shared<ui::TextView>(gfx::Rect(0, 40, 320, 200));
    window->addSubview(view);
    ui::DesktopInput input;
    ASSERT_TRUE(t::typeInto(*view, "一二\n三四"));
    input.key(Key::Left);
    input.key(Key::Up, true);
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{1, 3}));
    input.key(Key::Down);
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{4, 0}));
    // A character outside the basic plane is passed over whole.
    view->setText("a😀b");
    view->setSelectedRange({1, 0});
    input.key(Key::Right, true);
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{1, 2}));
}

}  // namespace
