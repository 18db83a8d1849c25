// Text fields, text views and search bars with the virtual keyboard and its notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Refuses exactly the text "x" and gives up focus on return, so one delegate serves both the
// refusal and the return key checks.
class Guard : public ui::TextFieldDelegate {
public:
    std::vector<ns::TextRange> ranges;
    int returns = 0;
    bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField&, ns::TextRange range,
                                                                    const std::string& text) override {
        // The range is recorded before the answer, so refused changes are in the list too.
        ranges.push_back(range);
        return text != "x";
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        ++returns;
        // Focus ends while the field is still inside insertText, so the end of editing is nested
        // in the handling of return.
        field.resignFirstResponder();
        return true;
    }
};

// Follows one keyboard through rising, a change of field, a change of height and falling,
// comparing the names and the end frame of its notifications at each step.
TEST(TextInput, KeyboardRisesAndFallsWithItsFrameInTheNotifications) {
    auto window = ui::testing::startApplication();
    auto first = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    auto second = std::make_shared<ui::TextField>(gfx::Rect(10, 70, 300, 31));
    window->addSubview(first);
    window->addSubview(second);
    std::vector<std::string> seen;
    gfx::Rect endFrame;
    // Declared after seen and endFrame, which the observers write to by reference, so the tokens
    // are destroyed before them.
    std::vector<ns::ObserverToken> tokens;
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                             ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification})
        tokens.push_back(ns::NotificationCenter::defaultCenter().addObserver(name, [&](const ns::Notification& n) {
            seen.push_back(n.name);
            // Each notification overwrites the frame, so the checks below see the latest one.
            endFrame = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndKey);
        }));

    ui::testing::tap(*first);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillShowNotification}));
    // The screen is 320 by 480, so a keyboard 216 high has its top at 480 - 216 = 264.
    EXPECT_EQ(endFrame, gfx::Rect(0, 264, 320, 216));
    // The "did show" notification belongs to the end of the animation; until the clock is advanced
    // only "will show" has been seen.
    ui::testing::advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(seen.back(), ui::kKeyboardDidShowNotification);

    // Moving to another field keeps the keyboard up.
    seen.clear();
    ui::testing::tap(*second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_TRUE(seen.empty());

    // A taller keyboard (a candidate bar) is announced.
    ui::Keyboard::shared().setHeight(252);
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillShowNotification}));
    // The new top is 480 - 252 = 228. The notification comes within setHeight, without advancing
    // the clock.
    EXPECT_EQ(endFrame, gfx::Rect(0, 228, 320, 252));

    seen.clear();
    second->resignFirstResponder();
    ui::testing::advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}));
    // The end frame of a hiding keyboard starts at the screen's bottom edge, just out of sight.
    EXPECT_EQ(endFrame.y(), 480);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST(TextInput, TheKeyboardLiesAboveTheScreensAndBelowAlertsAndTakesItsOwnTouches) {
    auto window = ui::testing::startApplication();
    auto field = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    // The button spans y 400 to 440, inside the area the raised keyboard covers from 264 down, so
    // the same tap can be tried with the keyboard up and down.
    auto hidden = std::make_shared<ui::Button>(gfx::Rect(10, 400, 300, 40));
    int presses = 0;
    hidden->addTarget([&](ui::Control&) { ++presses; }, ui::ControlEventTouchUpInside);
    window->addSubview(field);
    window->addSubview(hidden);
    ASSERT_TRUE(ui::testing::typeInto(*field, "abc"));
    const auto& keyboard = ui::Keyboard::shared().view();
    ASSERT_EQ(keyboard->window(), window.get());
    EXPECT_EQ(keyboard->frame(), ui::Keyboard::shared().frame());

    // A screen put on the window later stays beneath the keyboard, and a tap on a key reaches no control below.
    auto screen = std::make_shared<ui::View>(gfx::Rect(0, 300, 320, 180));
    // This view covers y 300 to 480, the button included. Being added after the keyboard it would
    // normally be frontmost, which is what the next check rules out.
    window->addSubview(screen);
    EXPECT_EQ(window->subviews().back(), keyboard);
    // The helper returns the view that was hit, which shows that the keyboard took the tap and not
    // merely that the button missed it.
    ui::View* hit = ui::testing::tap(*hidden);
    EXPECT_EQ(presses, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDescendantOf(keyboard.get()));
    // A tap on the keyboard does not count as a tap elsewhere that would end editing.
    EXPECT_TRUE(field->isFirstResponder());

    // An alert opens above the keyboard and its buttons take taps through the window.
    auto alert = std::make_shared<ui::AlertView>("提示", "网络异常", std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
    alert->show();
    EXPECT_EQ(window->subviews().back(), alert);
    // The button lies in a view above the keyboard; the alert being gone afterwards proves that
    // the tap reached it.
    ui::testing::tap(*alert->buttonView(0));
    EXPECT_TRUE(ui::testing::visibleAlerts().empty());

    // Its key lowers it, and then the control takes taps again.
    ASSERT_TRUE(ui::testing::lowerKeyboard());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(keyboard->window(), nullptr);
    // The added view also lies over the button and would still catch the tap once the keyboard is
    // gone.
    screen->removeFromSuperview();
    ui::testing::tap(*hidden);
    EXPECT_EQ(presses, 1);
}

// Uses an emoji outside the basic plane, so ranges counted in characters or in bytes would give
// other numbers than the UTF-16 ones expected.
TEST(TextInput, TheDelegateSeesUtf16RangesAndMayRefuseAChange) {
    auto window = ui::testing::startApplication();
    auto field = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    auto guard = std::make_shared<Guard>();
    field->setDelegate(guard);
    window->addSubview(field);

    ASSERT_TRUE(ui::testing::typeInto(*field, "中文😀"));
    EXPECT_EQ(field->text(), "中文😀");
    // The result tells that a first responder took the typing, not that the text changed: it is
    // true here although the delegate refuses "x".
    ASSERT_TRUE(ui::Keyboard::shared().type("x"));
    EXPECT_EQ(field->text(), "中文😀");
    // The two Chinese characters take one unit each and the emoji two, so the caret at the end
    // stands at 4, with nothing selected.
    EXPECT_EQ(guard->ranges.back(), (ns::TextRange{4, 0}));
    ui::Keyboard::shared().deleteBackward();
    // The emoji is deleted whole: it starts at unit 2 and is 2 units long. Stepping back a single
    // unit would split its surrogate pair.
    EXPECT_EQ(guard->ranges.back(), (ns::TextRange{2, 2}));
    EXPECT_EQ(field->text(), "中文");

    // Return asks the delegate once and adds no line break. Guard resigns in its answer, so the
    // typing tried below finds no first responder and returns false.
    ui::Keyboard::shared().pressReturn();
    EXPECT_EQ(guard->returns, 1);
    EXPECT_EQ(field->text(), "中文");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().type("a"));
}

// Adds the clear question to Guard, whose recorded ranges then show that an agreed clear also goes
// through the ordinary change question.
class ClearGuard : public Guard {
public:
    bool mayClear = true;
    bool textFieldShouldClear(ui::TextField&) override { return mayClear; }
};

TEST(TextInput, TheClearButtonShowsWhileEditingAndEmptiesTheFieldWhenTheDelegateAgrees) {
    auto window = ui::testing::startApplication();
    auto field = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    auto guard = std::make_shared<ClearGuard>();
    field->setDelegate(guard);
    field->setText("张三");
    window->addSubview(field);
    // There is text already, but WhileEditing keeps the button hidden until the field has focus.
    EXPECT_FALSE(field->isClearButtonShown());

    // Typing an empty string is a way to give the field focus without changing its text.
    ASSERT_TRUE(ui::testing::typeInto(*field, ""));
    ASSERT_TRUE(field->isClearButtonShown());
    // Within the field the button runs from x 275 to 294; the field starts at 10, so in the window
    // it ends at 304, inside the field's right edge at 310.
    const gfx::Rect clear = field->convertRect(field->clearButtonRect(), nullptr);
    EXPECT_LE(clear.maxX(), 310);

    guard->mayClear = false;
    ui::testing::tapAt(*window, {clear.midX(), clear.midY()});
    // The refusal stops the clear before any replacement is asked for.
    EXPECT_EQ(field->text(), "张三");
    guard->mayClear = true;
    ui::testing::tapAt(*window, {clear.midX(), clear.midY()});
    EXPECT_EQ(field->text(), "");
    // The whole text is replaced in one change; "张三" is two units long.
    EXPECT_EQ(guard->ranges.back(), (ns::TextRange{0, 2}));
    EXPECT_TRUE(field->isFirstResponder());
    // The field is still being edited, so it is the empty text that hides the button now.
    EXPECT_FALSE(field->isClearButtonShown());
}

}  // namespace

namespace {

// Records what a text view tells its delegate, refusing the texts in `refused`.
class Editor : public ui::TextViewDelegate {
public:
    std::vector<std::string> calls;
    // Kept apart from calls, so the order of the other callbacks can be compared without the
    // change questions between them.
    std::vector<std::pair<ns::TextRange, std::string>> changes;
    // Matched against the whole replacement text; with the set left empty, every change is
    // allowed.
    std::set<std::string> refused;
    bool mayBegin = true;

    bool textViewShouldBeginEditing(ui::TextView&) override {
        calls.push_back("shouldBegin");
        return mayBegin;
    }
    void textViewDidBeginEditing(ui::TextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(ui::TextView&) override { calls.push_back("didEnd"); }
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView&, ns::TextRange range,
                                                          const std::string& text) override {
        changes.emplace_back(range, text);
        return !refused.count(text);
    }
    void textViewDidChange(ui::TextView&) override { calls.push_back("didChange"); }
};

// Measures growth against the height of the empty view instead of fixed numbers, so the checks
// don't depend on the exact metrics of the font.
TEST(TextInput, TypingIntoATextViewGrowsItsContentAndKeepsTheCaretInSight) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<ui::TextView>(gfx::Rect(0, 0, 320, 100));
    view->setFont(gfx::Font::systemFontOfSize(15));
    auto editor = std::make_shared<Editor>();
    view->setDelegate(editor);
    window->addSubview(view);
    const double emptyHeight = view->contentSize().height;
    EXPECT_GT(emptyHeight, 15);

    ASSERT_TRUE(ui::testing::typeInto(*view, "今天天气不错"));
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(view->text(), "今天天气不错");
    // Six characters typed in one call count as one change, hence a single "didChange".
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "didChange"}));
    // Still one line (the Chinese face's line is a little taller than the empty one).
    EXPECT_LT(view->contentSize().height, emptyHeight + 10);

    // Return goes through the delegate and into the text as a line break; lines below grow the content, which
    // scrolls to keep the caret in sight.
    ui::Keyboard::shared().type("\n第二行\n第三行\n第四行\n第五行");
    // The first entry is the text typed before. The line break is offered by itself, at unit 6
    // behind the six characters, although it was typed together with the lines after it.
    EXPECT_EQ(editor->changes[1], (std::pair<ns::TextRange, std::string>{{6, 0}, "\n"}));
    EXPECT_EQ(view->text(), "今天天气不错\n第二行\n第三行\n第四行\n第五行");
    EXPECT_GT(view->contentSize().height, 4 * emptyHeight - 4 * ui::TextView::kTextInset);
    // The view is 100 high and five lines don't fit, so the content must have scrolled.
    EXPECT_GT(view->contentOffset().y, 0);
    const gfx::Rect caret = view->caretRect();
    EXPECT_GE(caret.minY(), view->bounds().minY());
    EXPECT_LE(caret.maxY(), view->bounds().maxY());
    // With something laid over its foot (a bottom inset), the caret stays above it.
    view->setContentInset({0, 0, 40, 0});
    ui::Keyboard::shared().type("\n第六行");
    // The bottom 40 of the view count as covered, so the caret has to stop that much higher than
    // in the check before.
    EXPECT_LE(view->caretRect().maxY(), view->bounds().maxY() - 40);

    // A long line wraps within the width.
    const double before = view->contentSize().height;
    // The run of 200 letters has no space and is far wider than 320, so it has to break inside a
    // word as well as between words.
    ui::Keyboard::shared().type(std::string(200, 'w') + " end");
    EXPECT_GT(view->contentSize().height, before + 20);

    // Deleting an emoji takes both of its units at once.
    view->setText("好😀");
    ui::Keyboard::shared().deleteBackward();
    // "好" is unit 0, so the emoji is the range {1, 2}. The deletion works from the end of the text
    // that setText has just put in.
    EXPECT_EQ(editor->changes.back(), (std::pair<ns::TextRange, std::string>{{1, 2}, ""}));
    EXPECT_EQ(view->text(), "好");

    view->resignFirstResponder();
    EXPECT_EQ(editor->calls.back(), "didEnd");
    EXPECT_FALSE(view->isFirstResponder());
}

// Covers what can stop typing (a refused text, a refused start, a read-only view) and what decides
// where accepted text goes.
TEST(TextInput, TextViewDelegateMayRefuseAndTheCaretFollowsTheSelectionAndTheFinger) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<ui::TextView>(gfx::Rect(0, 0, 320, 200));
    auto editor = std::make_shared<Editor>();
    editor->refused = {"\n", "坏"};
    view->setDelegate(editor);
    view->setText("[哈哈]好");
    window->addSubview(view);

    // Both the character and the return are refused, yet typing succeeds as far as the helper is
    // concerned, because the view took focus.
    ASSERT_TRUE(ui::testing::typeInto(*view, "坏\n"));
    EXPECT_EQ(view->text(), "[哈哈]好");
    // Refused changes must not be reported as made.
    EXPECT_EQ(std::count(editor->calls.begin(), editor->calls.end(), "didChange"), 0);

    // Text goes in at a selection that was set, replacing what it covers.
    view->setSelectedRange({4, 1});
    // "[哈哈]" fills units 0 to 3, so the selection {4, 1} is exactly "好". Four new units in its
    // place leave the caret at 4 + 4 = 8.
    ui::Keyboard::shared().type("[微笑]");
    EXPECT_EQ(view->text(), "[哈哈][微笑]");
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{8, 0}));

    // A tap at the start of the first line puts the caret there.
    ui::testing::tapAt(*window, {ui::TextView::kTextInset + 1, ui::TextView::kTextInset + 8});
    EXPECT_EQ(view->selectedRange(), (ns::TextRange{0, 0}));
    // Typing after the tap shows that the caret really moved there for input, not only in the
    // reported selection.
    ui::Keyboard::shared().type("#");
    EXPECT_EQ(view->text(), "#[哈哈][微笑]");

    // A delegate that refuses to begin, or a read-only view, takes no keyboard.
    view->resignFirstResponder();
    // Lets the keyboard finish leaving, so that the visibility check below speaks for the refused
    // attempts and not for this hiding.
    ui::testing::advance(ui::Keyboard::kAnimationDuration);
    editor->mayBegin = false;
    EXPECT_FALSE(ui::testing::typeInto(*view, "a"));
    // Allowed again, so that the next refusal can come only from the view being read-only.
    editor->mayBegin = true;
    view->setEditable(false);
    EXPECT_FALSE(ui::testing::typeInto(*view, "a"));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(view->text(), "#[哈哈][微笑]");
}

// Looks for the link by probing rather than by computed positions, then uses the found point for
// drawing, tapping and the delegate.
TEST(TextInput, AReadOnlyTextViewShowsDetectedLinksAndATapOpensThem) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<ui::TextView>(gfx::Rect(10, 10, 300, 120));
    view->setFont(gfx::Font::systemFontOfSize(16));
    view->setText("原文在这里 http://t.cn/abc 欢迎转发");
    view->setEditable(false);
    view->setDataDetectorTypes(ui::DataDetectorTypeLink);
    window->addSubview(view);
    ui::testing::settle();

    // Find the link's place by asking along the first line.
    std::optional<gfx::Point> onLink;
    // Steps of 2 along y 18 stop at the first hit, so the point lies close to the link's left edge
    // whatever the widths of the characters before it.
    for (double x = 10; x < 290 && !onLink; x += 2)
        if (view->linkAtPoint({x, 18})) onLink = gfx::Point{x, 18};
    ASSERT_TRUE(onLink);
    EXPECT_EQ(view->linkAtPoint(*onLink), "http://t.cn/abc");
    // This point is at the start of the line, on the plain text before the link.
    EXPECT_EQ(view->linkAtPoint({12, 18}), std::nullopt);

    // Drawn in the link colour, the rest in black.
    auto image = ui::renderToImage(*window, 1);
    bool blue = false;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = 0; dx < 20; ++dx) {
            // The view stands at (10, 10) in the window and the image has scale 1, so adding 10
            // turns a point of the view into a pixel.
            const gfx::Color c = image->pixelAt(static_cast<int>(onLink->x) + 10 + dx, static_cast<int>(onLink->y) + 10 + dy);
            // One matching pixel is enough, as glyphs cover only part of the block and have soft
            // edges. Strong blue with little red excludes both black text and a white ground.
            blue = blue || (c.b > 0.6 && c.r < 0.3);
        }
    EXPECT_TRUE(blue);

    ui::testing::tapAt(*window, {onLink->x + 10, onLink->y + 10});
    EXPECT_EQ(ui::Application::shared().openedURLs(), (std::vector<std::string>{"http://t.cn/abc"}));
    EXPECT_FALSE(view->isFirstResponder());
    // In the view this is (12, 18), the point found above to hold no link, so the list of opened
    // addresses must not grow.
    ui::testing::tapAt(*window, {22, 28});
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);

    // A delegate may keep the link inside the application.
    struct Keeper : ui::TextViewDelegate {
        std::vector<std::string> asked;
        bool textView_shouldInteractWithURL(ui::TextView&, const std::string& url) override {
            asked.push_back(url);
            // Answering false keeps the application from opening the address, so the count stays
            // at 1 while the delegate has been asked.
            return false;
        }
    };
    auto keeper = std::make_shared<Keeper>();
    view->setDelegate(keeper);
    ui::testing::tapAt(*window, {onLink->x + 10, onLink->y + 10});
    EXPECT_EQ(keeper->asked, (std::vector<std::string>{"http://t.cn/abc"}));
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);

    // While editable the same text is only text.
    view->setEditable(true);
    // Text and point are the same as before; only the editable state makes the answer differ.
    EXPECT_EQ(view->linkAtPoint(*onLink), std::nullopt);
    ui::testing::tapAt(*window, {onLink->x + 10, onLink->y + 10});
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    // The tap that opened the link earlier now starts editing.
    EXPECT_TRUE(view->isFirstResponder());
}

}  // namespace

namespace {

// The contact list's way with its search bar: the cancel button comes with editing, retitled.
class Searcher : public ui::SearchBarDelegate {
public:
    std::vector<std::string> calls;
    bool mayBegin = true;

    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override {
        calls.push_back("shouldBegin");
        // Leaving early on a refusal keeps the cancel button from appearing for an edit that never
        // starts.
        if (!mayBegin) return false;
        bar.setShowsCancelButton(true);
        // Retitles every button found inside the bar, without needing to know which one is the
        // cancel button.
        for (auto* button : ui::testing::findAll<ui::Button>(bar)) button->setTitle("取消");
        return true;
    }
    void searchBarTextDidBeginEditing(ui::SearchBar&) override { calls.push_back("didBegin"); }
    void searchBarTextDidEndEditing(ui::SearchBar& bar) override {
        calls.push_back("didEnd");
        // Hiding it when editing ends covers both ways out, search and cancel, as each of them
        // resigns.
        bar.setShowsCancelButton(false);
    }
    void searchBar_textDidChange(ui::SearchBar&, const std::string& text) override { calls.push_back("change:" + text); }
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override {
        calls.push_back("search:" + bar.text());
        // Resigning within the callback puts "didEnd" right behind "search:" in the list.
        bar.resignFirstResponder();
    }
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override {
        calls.push_back("cancel");
        bar.resignFirstResponder();
    }
};

TEST(TextInput, SearchBarTellsItsDelegateAsAPersonSearchesAndCancels) {
    auto window = ui::testing::startApplication();
    auto bar = std::make_shared<ui::SearchBar>(gfx::Rect(0, 0, 320, 40));
    bar->setPlaceholder("搜索好友名称");
    bar->setKeyboardType(ui::KeyboardType::NamePhonePad);
    auto searcher = std::make_shared<Searcher>();
    bar->setDelegate(searcher);
    window->addSubview(bar);
    // Searches for the untranslated title, since the delegate retitles the button only when
    // editing begins.
    EXPECT_EQ(ui::testing::findByText(*window, "Cancel"), nullptr);

    // The hint is visible text while the bar is empty, so it can serve as the target of the tap.
    ASSERT_TRUE(ui::testing::tapText("搜索好友名称"));
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    ui::testing::settle();
    ASSERT_NE(ui::testing::findByText(*window, "取消"), nullptr);
    // The field makes room for the cancel button.
    EXPECT_LE(bar->searchField().frame().maxX(), bar->cancelButton().frame().minX());

    ui::Keyboard::shared().type("张");
    // One call carries a character and the return key, and they arrive separately: first the
    // change, then the search.
    ui::Keyboard::shared().type("三\n");
    // Each change reports the bar's whole text, so the second reads "张三" and not just the
    // character added.
    EXPECT_EQ(searcher->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change:张", "change:张三",
                                                         "search:张三", "didEnd"}));
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(ui::testing::findByText(*window, "取消"), nullptr);

    // Back into the bar, clear the text, then cancel.
    searcher->calls.clear();
    ASSERT_TRUE(ui::testing::typeInto(*bar, ""));
    // Each call removes one character, so "张三" passes through "张" to the empty text and gives two
    // changes.
    ui::Keyboard::shared().deleteBackward();
    ui::Keyboard::shared().deleteBackward();
    ASSERT_TRUE(ui::testing::tapText("取消"));
    // "cancel" precedes "didEnd" because it is the cancel callback that resigns.
    EXPECT_EQ(searcher->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change:张", "change:",
                                                         "cancel", "didEnd"}));
    EXPECT_EQ(bar->text(), "");

    // Setting the text tells nothing; a delegate that says no keeps the keyboard away.
    searcher->calls.clear();
    bar->setText("李四");
    searcher->mayBegin = false;
    EXPECT_FALSE(ui::testing::typeInto(*bar, "x"));
    EXPECT_FALSE(bar->becomeFirstResponder());
    // The two attempts to begin each ask once and go no further. That setText reported no change
    // shows in the same list.
    EXPECT_EQ(searcher->calls, (std::vector<std::string>{"shouldBegin", "shouldBegin"}));
    EXPECT_EQ(bar->text(), "李四");
}

}  // namespace
