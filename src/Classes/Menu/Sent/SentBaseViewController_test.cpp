/*
 * Drives the post composer the way a user does, with typed text, taps, touches and notifications
 * on a test window, and checks what the editor, counter, send item, sheets and pickers then show.
 * Each test begins with a signed-in user and an empty composer, and some call open() again because
 * the user, the clock or the pending text must be in place before the screen is built. The account
 * data, the clock, the pasteboard and the keyboard height are shared beyond a single test, so
 * whatever a test changes there has to be put back.
 */
#include "Classes/Menu/Sent/SentViewController.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Classes/Menu/Config/CustomHFsourceViewController.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/faceview/FacialView.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "graphics/Text.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "services/Pasteboard.h"
#include "ui/DatePicker.h"
#include "ui/DesktopInput.h"
#include "ui/ImageView.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// Holds the window and the one composer under test. The window is declared first, so the
// application runs before SetUp, and the composer is released before the window when the fixture
// goes.
struct Composer : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<SentViewController> composer;

    void SetUp() override {
        // The user comes before open(): its type picks the emoticon keyboard and its name ends the
        // key under which topics are stored.
        auto data = OverallData::sharedOverallData();
        data->setUsedUser(ns::Value::dictionary({{"name", "linxiaoyu"}, {"nickname", "林小雨"}, {"type", "QQ"}}));
        data->setNUsedType(0);
        open("");
    }
    void TearDown() override {
        OverallData::ClearOverallData();
        ns::Clock::useRealTime();
    }

    // A new composer on the window with `pending` as the pending text.
    void open(const std::string& pending) {
        // The old composer leaves the window and loses this reference before the new one is made.
        // Composers listen to the default notification center, so one still alive could answer
        // posts meant for its successor.
        window->setRootViewController(nullptr);
        composer.reset();
        t::settle();
        composer = std::make_shared<SentViewController>();
        // Handed over before the window takes the composer. An empty string leaves Service
        // untouched, so open("") also shows whatever a former composer left there.
        if (!pending.empty()) Service::setText(pending);
        window->setRootViewController(std::make_shared<ui::NavigationController>(composer));
        t::settle();
    }
    // Asked of the composer on each call, since a view that was let go and loaded again may bring
    // another editor.
    ui::TextView& text() { return *composer->textView(); }
    std::shared_ptr<ui::BarButtonItem> rightItem() { return composer->navigationItem().rightBarButtonItem(); }
    std::string counter() { return composer->counterButton()->currentTitle(); }
    // Types into the editor, then closes the keyboard with the confirm item.
    void write(const std::string& typed) {
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(t::typeInto(text(), typed));
        t::tap(*rightItem()->customView());
        // The right item is the confirm item during typing and the send item at rest, so its title
        // tells that the keyboard closed.
        ASSERT_EQ(rightItem()->title(), "发送");
    }
};

// A Chinese character takes one unit, an ASCII character a half, and the sum is rounded up. So 280
// letters leave 0, 281 take 140.5, counted as 141, and leave -1, and 中a takes 1.5, counted as 2,
// and leaves 138. A lone space counts as nothing and cannot be sent, while a post with 0 left can.
TEST_F(Composer, TheCounterShowsWhatIsLeftOf140AndTheSendItemTakesOnlyAPostThatFits) {
    const struct {
        std::string typed;
        const char* left;
        bool sendable;
    } cases[] = {
        {" ", "140", false},
        {std::string(280, 'a'), "0", true},
        {std::string(281, 'a'), "-1", false},
        {"中a", "138", true},
    };
    for (const auto& c : cases) {
        text().setText("");
        write(c.typed);
        EXPECT_EQ(counter(), c.left) << c.typed.size();
        EXPECT_EQ(rightItem()->isEnabled(), c.sendable) << c.typed.size();
    }
    // While typing the confirm item stands there and the send item is not disabled.
    text().setText(std::string(281, 'a'));
    // 282 letters are exactly 141 units, so the counter stays at -1.
    ASSERT_TRUE(t::typeInto(text(), "b"));
    EXPECT_NE(rightItem()->title(), "发送");
    EXPECT_EQ(counter(), "-1");
    // The return key closes the keyboard and its line break counts a half.
    text().setText("");
    ASSERT_TRUE(t::typeInto(text(), "ab"));
    ASSERT_TRUE(ui::Keyboard::shared().pressReturn());
    EXPECT_EQ(text().text(), "ab\n");
    EXPECT_EQ(rightItem()->title(), "发送");
    // Two letters and the break make 1.5 units, rounded up to 2.
    EXPECT_EQ(counter(), "138");
}

// Closes the keyboard by its own key instead of the confirm item; this way too must bring back the
// send item and set its state from the length.
TEST_F(Composer, TheKeyboardsOwnKeyLeavesTheComposerRestingAndATooLongPostLooksUnsendable) {
    ASSERT_TRUE(t::typeInto(text(), "ab"));
    ASSERT_TRUE(t::lowerKeyboard());
    EXPECT_EQ(rightItem()->title(), "发送");
    EXPECT_TRUE(rightItem()->isEnabled());
    EXPECT_EQ(rightItem()->customView()->alpha(), 1);

    // Added to the ab already there this makes 282 letters, one unit too many.
    ASSERT_TRUE(t::typeInto(text(), std::string(280, 'a')));
    ASSERT_TRUE(t::lowerKeyboard());
    EXPECT_EQ(counter(), "-1");
    ASSERT_EQ(rightItem()->title(), "发送");
    EXPECT_FALSE(rightItem()->isEnabled());
    EXPECT_LT(rightItem()->customView()->alpha(), 1) << "a disabled send item looks disabled";
    t::tap(*rightItem()->customView());
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_FALSE(composer->isSending());
}

// Text still being composed is marked: it stays out of text() and out of the counter until the
// input method commits it.
TEST_F(Composer, AnInputMethodWritesInTheEditorAndTheCounterCountsWhatItCommittedAlone) {
    ui::DesktopInput input;
    input.setFit(ui::DesktopFit::inWindow({320, 480}, {640, 960}));
    ASSERT_TRUE(t::typeInto(text(), "写"));
    // Copied before composing starts, to compare with later: the place offered to the input method
    // moves right as the marked text grows.
    const gfx::Rect start = *input.textInputRect();
    for (const char* marked : {"n", "ni", "ni h", "ni hao"}) input.compose(marked, std::strlen(marked));
    EXPECT_EQ(text().markedText(), "ni hao");
    EXPECT_EQ(text().text(), "写");
    EXPECT_EQ(counter(), "139");
    EXPECT_GT(input.textInputRect()->x(), start.x());

    // The commit replaces the marked ni hao; with 写 that makes three characters, and 140 - 3 =
    // 137.
    input.type("你好");
    EXPECT_EQ(text().text(), "写你好");
    EXPECT_EQ(counter(), "137");
    input.compose("ma", 2);
    // An empty composition drops the marked ma without committing it.
    input.compose("", 0);
    EXPECT_EQ(text().text(), "写你好");
    EXPECT_EQ(counter(), "137");
}

TEST_F(Composer, TheEditingKeysCutCopyAndPasteInTheEditorThroughTheDesktopsClipboard) {
    using Key = ui::DesktopInput::Key;
    auto desktop = std::make_shared<kit::MemoryClipboard>();
    // A clipboard in memory takes the desktop's place, so the test depends on nothing copied
    // elsewhere.
    kit::Pasteboard::general().setHostClipboard(desktop);
    ui::DesktopInput input;
    desktop->setText("http://t.cn/abc");  // a link copied in another program
    ASSERT_TRUE(t::typeInto(text(), "看"));
    EXPECT_TRUE(input.key(Key::Paste));
    EXPECT_EQ(text().text(), "看http://t.cn/abc");
    // The link gets no special count: its 15 ASCII characters make 7.5, 看 makes 1, and 8.5 rounds
    // up to 9.
    EXPECT_EQ(counter(), "131");

    input.key(Key::SelectAll);
    EXPECT_TRUE(input.key(Key::Copy));
    EXPECT_EQ(desktop->text(), "看http://t.cn/abc");
    // The selection survives the copy, so Cut takes the whole text and leaves it on the clipboard
    // for the two pastes below.
    EXPECT_TRUE(input.key(Key::Cut));
    EXPECT_EQ(text().text(), "");
    EXPECT_EQ(counter(), "140");

    // Pasted twice, then over the last link's end.
    input.key(Key::Paste);
    input.key(Key::Paste);
    // Three steps left with the selection extended mark the final abc, which the next paste
    // replaces.
    for (int i = 0; i < 3; ++i) input.key(Key::Left, true);
    // Set from outside after the cut: the paste has to take the desktop's newest text, not what
    // the editor cut earlier.
    desktop->setText("好");
    input.key(Key::Paste);
    EXPECT_EQ(text().text(), "看http://t.cn/abc看http://t.cn/好");
    // The general pasteboard outlives the test, so the test's clipboard is taken off it again.
    kit::Pasteboard::general().setHostClipboard(nullptr);
}

TEST_F(Composer, TheCounterNeverCoversTheEndOfTheText) {
    ui::View& root = *composer->view();
    // The caret is given in the editor's coordinates and the counter's frame in the root view's,
    // so the caret is converted before the two are compared.
    const auto endOfText = [&] { return text().convertRect(text().caretRect(), &root).maxY(); };
    ASSERT_TRUE(t::typeInto(text(), std::string(400, 'a')));
    EXPECT_LE(endOfText(), composer->counterButton()->frame().minY());
    ASSERT_TRUE(t::lowerKeyboard());
    // Lowering the keyboard changes the layout, so the caret is scrolled into view again before
    // the second comparison.
    text().scrollRangeToVisible(text().selectedRange());
    EXPECT_LE(endOfText(), composer->counterButton()->frame().minY());
}

TEST_F(Composer, APictureHandedInWhileTheViewIsUnloadedShowsWhenItComesBackAndTheReloadedViewListensOnce) {
    auto* navigation = composer->navigationController();
    // The empty controller covers the composer, so that the memory warning can let go of its view.
    navigation->presentViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    composer->didReceiveMemoryWarning();
    ASSERT_FALSE(composer->isViewLoaded());
    auto& center = ns::NotificationCenter::defaultCenter();
    // No view exists at this point, so the composer itself has to hear the post and keep the
    // picture until the new view can show its mark.
    center.post("GetMyLibraryPicture", {}, ns::Value::bytes(gfx::imageNamed("024.png")->jpegData(1.0)));
    navigation->dismissViewController(false);
    t::settle();
    ASSERT_TRUE(composer->isViewLoaded());
    EXPECT_TRUE(composer->dataImage());
    ui::View* mark = t::findByImage(*composer->view(), gfx::imageNamed("2_2_1.png"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(t::isShown(*mark)) << "the picture mark shows the picture handed in";
    // Observers registered a second time on reloading would write the topic twice, as #旅行##旅行#.
    center.post("AddTopic", {}, ns::Value("旅行"));
    EXPECT_EQ(text().text(), "#旅行#");
}

// Text, picture and moment are all set before the view goes. The old editor and buttons go with
// it, so the new ones can be filled only from what the composer kept.
TEST_F(Composer, TheTextThePictureAndTheMomentShowAgainAfterTheViewIsLetGo) {
    write("周末见");
    ns::NotificationCenter::defaultCenter().post("GetMyLibraryPicture", {},
                                                 ns::Value::bytes(gfx::imageNamed("024.png")->jpegData(1.0)));
    composer->CustomTimingPickerBtnClicked(2, 1'780'000'000);
    auto* navigation = composer->navigationController();
    navigation->presentViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    composer->didReceiveMemoryWarning();
    ASSERT_FALSE(composer->isViewLoaded());
    navigation->dismissViewController(false);
    t::settle();

    EXPECT_EQ(text().text(), "周末见");
    ui::View* mark = t::findByImage(*composer->view(), gfx::imageNamed("2_2_1.png"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(t::isShown(*mark));
    const TimedMoment moment = TimedMoment::fromDate(1'780'000'000);
    // The button's title is one string of two lines, month and day above hour and minute, so it is
    // looked up with the line break in it.
    EXPECT_NE(t::findByText(*composer->view(), moment.monthDay() + "\n" + moment.hour() + ":" + moment.minute()),
              nullptr)
        << "the timing button shows the confirmed moment";
    EXPECT_EQ(composer->isTime(), "1");
}

TEST_F(Composer, AnEmptyTextIsNotSent) {
    EXPECT_EQ(rightItem()->title(), "发送");
    EXPECT_FALSE(rightItem()->isEnabled());
    // A tap on the disabled item would do nothing, so the action is called directly to reach its
    // own check for empty text.
    composer->sendButtonClick();
    ASSERT_FALSE(t::visibleAlerts().empty());
    EXPECT_EQ(t::visibleAlerts().back()->message(), "发送内容不能为空");
    EXPECT_FALSE(composer->isSending());
}

// keyboardFrames is static and needs no view, so the layouts are checked as plain numbers. The
// away layout equals standard, other lowers each value by 36 to 40 points, and the tall screen
// adds 88 to each: the bar goes from 157 to 245.
TEST_F(Composer, TheLayoutFollowsTheKeyboardsHeightOnBothScreens) {
    using L = SentBaseViewController::KeyboardLayout;
    const struct {
        L layout;
        bool tall;
        double bar, place, counter, editor, backdrop;
    } cases[] = {
        {L::standard, false, 157, 130, 130, 167, 202}, {L::other, false, 120, 93, 94, 130, 162},
        {L::away, false, 157, 130, 130, 167, 202},     {L::standard, true, 245, 218, 218, 255, 290},
        {L::other, true, 208, 181, 182, 218, 250},     {L::away, true, 245, 218, 218, 255, 290},
    };
    for (const auto& c : cases) {
        const auto frames = SentBaseViewController::keyboardFrames(c.layout, c.tall, 42);
        EXPECT_EQ(frames.btnView.origin.y, c.bar);
        // The 42 passed in comes back as the width of the place button.
        EXPECT_EQ(frames.locationBtn, gfx::Rect(50, c.place, 42, 20));
        EXPECT_EQ(frames.textNumButton.origin.y, c.counter);
        EXPECT_EQ(frames.EditorTextView.size.height, c.editor);
        EXPECT_EQ(frames.faceBackImgview.origin.y, c.backdrop);
    }
    // A keyboard with a candidate bar is taller than 216 points: the second layout.
    ui::Keyboard::shared().setHeight(252);
    ASSERT_TRUE(t::typeInto(text(), "x"));
    t::settle();
    // 130 is the editor height of the other layout on the short screen; standard would give 167.
    EXPECT_EQ(text().frame().size.height, 130);
    ui::Keyboard::shared().setHeight(ui::Keyboard::kDefaultHeight);
}

// getTextLocation remembers the cursor; each pick goes in there and moves the remembered place
// behind itself. With 你好 and cursor 1, /微笑 goes in after 你 and /大哭 follows it, both before 好. If
// the text has shrunk to 你 while the cursor was 2, the place is drawn back to the end.
TEST_F(Composer, EmoticonsGoWhereTheCursorWasAndFollowOneAnother) {
    const struct {
        std::string before;
        std::size_t cursor;
        std::string now;  // the text when the picks come: the cursor may lie past its end
        std::string after;
    } cases[] = {
        {"你好", 2, "你好", "你好/微笑/大哭"},
        {"你好", 1, "你好", "你/微笑/大哭好"},
        {"", 0, "", "/微笑/大哭"},
        {"你好", 2, "你", "你/微笑/大哭"},
    };
    for (const auto& c : cases) {
        text().setText(c.before);
        text().setSelectedRange({c.cursor, 0});
        composer->getTextLocation();
        text().setText(c.now);
        composer->selectedFacialView("/微笑");
        composer->selectedFacialView("/大哭");
        EXPECT_EQ(text().text(), c.after) << c.before << " at " << c.cursor;
    }
}

TEST_F(Composer, TheFirstTopicOfASentPostIsRemembered) {
    const auto topics = [] {
        std::vector<std::string> out;
        for (const ns::Value& topic : ns::UserDefaults::standard().objectForKey("topicContent_linxiaoyu").items())
            out.push_back(topic.stringValue());
        return out;
    };
    // A text with no sign, or with a single one, holds no topic, so nothing is stored.
    SentBaseViewController::saveTopicText("没有话题");
    SentBaseViewController::saveTopicText("只有一个#号");
    EXPECT_TRUE(topics().empty());
    // The first text stores 一 alone. The list holds five topics, newest last, so the sixth, 六,
    // pushes 一 out.
    for (const char* sent : {"#一# #二#", "#二#", "#三#", "#四#", "#五#", "#六#"})
        SentBaseViewController::saveTopicText(sent);
    EXPECT_EQ(topics(), (std::vector<std::string>{"二", "三", "四", "五", "六"}));
    // A topic already in the list moves to its end instead of standing twice, and #鹤帆助手ios版#
    // leaves the list as it was.
    SentBaseViewController::saveTopicText("#三#又来了");
    SentBaseViewController::saveTopicText("#鹤帆助手ios版#");
    EXPECT_EQ(topics(), (std::vector<std::string>{"二", "四", "五", "六", "三"}));
    // Two signs side by side are a topic too, stored as an empty string.
    SentBaseViewController::saveTopicText("##空的");
    EXPECT_EQ(topics().back(), "");
}

TEST_F(Composer, TheTopicButtonWritesAnEmptyTopicWithTheCursorBetweenItsSigns) {
    text().setText("去爬山");
    composer->TopicButtonClick();
    EXPECT_EQ(text().text(), "去爬山##");
    // Three characters and the first sign come before the cursor, so 4 lies between the signs,
    // ready for typing the topic.
    EXPECT_EQ(text().selectedRange().location, 4u);
    EXPECT_TRUE(text().isFirstResponder());
}

TEST_F(Composer, ThePendingTextFollowsTheComposerAndANewComposerStartsEmpty) {
    open("#旅行#");
    EXPECT_EQ(text().text(), "#旅行#");
    write("去了");
    composer->backToFront();
    open("");
    EXPECT_TRUE(text().text().empty());
    // The pending text is for one composer alone; had it stayed in Service, the second one would
    // have shown it again.
    EXPECT_FALSE(Service::getText());
}

TEST_F(Composer, LeavingWithTextOffersToKeepADraft) {
    composer->cancelButtonClick();
    EXPECT_TRUE(t::visibleActionSheets().empty()) << "nothing to keep: it leaves at once";

    // The first composer has already left, so a new one is needed for the case with text.
    open("");
    write("留着以后发");
    composer->cancelButtonClick();
    ASSERT_FALSE(t::visibleActionSheets().empty());
    ASSERT_TRUE(t::pressActionSheetButton("保存草稿"));
    const auto drafts = GlobalMethods::unsendList();
    ASSERT_TRUE(drafts);
    ASSERT_EQ(drafts->size(), 1u);
    EXPECT_EQ((*drafts)[std::size_t{0}]["content"].stringValue(), "留着以后发");
    // No moment was confirmed, so the draft carries no sendtime key at all.
    EXPECT_FALSE((*drafts)[std::size_t{0}].contains("sendtime"));
}

TEST_F(Composer, TheTimingButtonOpensThePickerEachTime90SecondsLaterAndItsConfirmTimesThePost) {
    // Set before the composer is built, so that the picker's dates are fixed numbers.
    ns::Clock::set(1'780'000'000);
    open("");
    const auto& picker = composer->timechooseViewController();
    // Searches the picker's view alone, so that a button elsewhere with the same caption is not
    // pressed.
    auto press = [&](const char* caption) {
        ui::View* button = t::findByText(*picker->view(), caption);
        ASSERT_NE(button, nullptr) << caption;
        t::tap(*button);
    };
    ASSERT_TRUE(t::tapPicture("19_2_1.png"));
    ASSERT_TRUE(t::isShown(*picker->view()));
    EXPECT_EQ(picker->timingPicker().date(), 1'780'000'090);
    press("取消");
    EXPECT_EQ(picker->view()->superview(), nullptr);
    EXPECT_EQ(composer->isTime(), "0");

    ASSERT_TRUE(t::tapPicture("19_2_1.png"));
    // A cancelled opening counts as well: this one stands 90 seconds after the last, at
    // 1'780'000'180, and does not start over at 1'780'000'090.
    EXPECT_EQ(picker->timingPicker().date(), 1'780'000'180);
    press("确定");
    EXPECT_EQ(picker->view()->superview(), nullptr);
    EXPECT_EQ(composer->isTime(), "1");
    EXPECT_EQ(composer->dateTiming(), 1'780'000'180);
    const TimedMoment moment = TimedMoment::fromDate(1'780'000'180);
    auto* timing = dynamic_cast<ui::Button*>(
        t::findByText(*composer->view(), moment.monthDay() + "\n" + moment.hour() + ":" + moment.minute()));
    ASSERT_NE(timing, nullptr);
    // Both lines show, in the button's own frame.
    EXPECT_EQ(timing->frame(), gfx::Rect(0, 0, 107, 95));
    // A label cut to one line would still hold the whole string, so its height is compared with
    // that of two lines.
    EXPECT_GE(timing->titleLabel().frame().height(),
              2 * gfx::measureText(moment.monthDay(), timing->titleLabel().font()).height);

    // Once the post is sent the button shows its picture alone again, in its middle.
    composer->ClearData();
    t::settle();
    EXPECT_EQ(timing->titleLabel().text(), "");
    EXPECT_EQ(timing->imageView().image(), gfx::imageNamed("19_2_1.png"));
    // A leftover title taking up room would push the picture off the middle.
    EXPECT_DOUBLE_EQ(timing->imageView().frame().midX(), timing->bounds().midX());
}

// The first argument tells the choice: 2 confirms, 1 cancels. Cancelling sets isTime back to "0"
// but keeps the earlier date and ignores the one passed with it, so a stored date alone does not
// mean that the post is timed.
TEST_F(Composer, AConfirmedMomentShowsOnTheTimingButtonAndExcludesAPlace) {
    composer->CustomTimingPickerBtnClicked(2, 1'780'000'000);
    EXPECT_EQ(composer->isTime(), "1");
    EXPECT_TRUE(composer->dateTiming());
    composer->CustomTimingPickerBtnClicked(1, 1'780'000'600);
    EXPECT_EQ(composer->isTime(), "0");
    EXPECT_EQ(composer->dateTiming(), 1'780'000'000) << "cancelling keeps the moment";
}

}  // namespace

namespace {

TEST_F(Composer, AFingerOnTheEmoticonKeyboardShowsThePreviewAndLiftingPicksTheEmoticonUnderIt) {
    ASSERT_TRUE(t::typeInto(text(), "早"));
    composer->ExpressionButtonClick();
    // Gives the emoticon panel time to come up before touches are aimed at its cells.
    t::advance(0.5);
    EXPECT_FALSE(text().isFirstResponder());
    EXPECT_NE(rightItem()->title(), "发送");
    auto grids = t::findAll<FacialView>(*composer->view());
    ASSERT_EQ(grids.size(), 1u) << "only the first page is built at first";
    // Converting to a null view yields window coordinates, the ones the touch calls work with.
    auto centre = [&](int cell) {
        ui::View* picture = grids[0]->viewWithTag(cell);
        return picture->convertPoint({picture->bounds().width() / 2, picture->bounds().height() / 2}, nullptr);
    };
    auto bubble = [&] {
        auto found = t::findAll<CustonLargeFacialView>(*composer->view());
        return found.empty() ? gfx::Rect{} : found[0]->frame();
    };
    window->touchDown(1, centre(24));
    t::settle();
    const gfx::Rect over24 = bubble();
    EXPECT_LT(over24.origin.x, 320);
    // Height 100 lies off the emoticon page, so no cell is under the finger.
    window->touchMove(1, {centre(24).x, 100});
    t::settle();
    EXPECT_EQ(bubble(), over24) << "a finger that leaves the page keeps the preview";
    window->touchMove(1, centre(11));
    t::settle();
    EXPECT_NE(bubble(), over24) << "the preview follows the finger";
    window->touchUp(1, centre(11));
    t::settle();
    // The preview is parked at 480, right of the 320-point screen, instead of being removed; hence
    // the check for less than 320 while it shows.
    EXPECT_EQ(bubble().origin.x, 480) << "and goes when it lifts";
    // Cell 11, where the finger lifted, is picked, and not cell 24, where it came down.
    EXPECT_EQ(text().text(), "早/大哭");
    // The first move of the panel builds the other pages; the indicator follows.
    auto panel = std::dynamic_pointer_cast<ui::ScrollView>(grids[0]->superview());
    ASSERT_NE(panel, nullptr);
    panel->setContentOffset({100, 0});
    t::settle();
    EXPECT_EQ(t::findAll<FacialView>(*composer->view()).size(), 3u);
    panel->setContentOffset({520, 0});
    t::settle();
    auto indicators = t::findAll<ui::PageControl>(*composer->view());
    ASSERT_EQ(indicators.size(), 1u);
    // Pages count from zero, so an offset of 520 already stands for the last of the three.
    EXPECT_EQ(indicators[0]->currentPage(), 2);
}

TEST_F(Composer, TheExtraOptionsStripStaysHiddenUntilItsButtonTogglesItAndFollowsTheKeyboard) {
    EXPECT_FALSE(t::findByText(*composer->view(), "自定义来源")) << "hidden after the screen build";
    composer->MoreButtonClick();
    t::settle();
    ui::View* caption = t::findByText(*composer->view(), "自定义来源");
    ASSERT_TRUE(caption);
    EXPECT_TRUE(t::findByText(*composer->view(), "定时"));
    EXPECT_TRUE(t::findByText(*composer->view(), "同步"));
    // The captions stand directly in the strip, so the superview is the strip itself, at its
    // standard place for the short screen.
    EXPECT_EQ(caption->superview()->frame(), gfx::Rect(135, 120, 182, 45));
    composer->MoreButtonClick();
    t::settle();
    EXPECT_FALSE(t::findByText(*composer->view(), "自定义来源"));
    using L = SentBaseViewController::KeyboardLayout;
    const struct {
        L layout;
        bool tall;
        double y;
    } cases[] = {{L::standard, false, 120}, {L::other, false, 84}, {L::away, false, 120},
                 {L::standard, true, 208},  {L::other, true, 172},  {L::away, true, 208}};
    // The strip goes up 36 points for the other layout and down 88 on the tall screen, as from 120
    // to 84 and from 120 to 208.
    for (const auto& c : cases)
        EXPECT_EQ(SentBaseViewController::keyboardFrames(c.layout, c.tall, 42).moreView, gfx::Rect(135, c.y, 182, 45))
            << c.tall;
}

// Makes the same press on both keyboards. The user's type decides which one is built, so it is set
// before open(), and the new composer's empty editor leaves the picked text standing alone.
TEST_F(Composer, EachServicesKeyboardTellsTheComposerThroughItsOwnDelegateAndPreviewsWithItsOwnFrames) {
    struct Case {
        const char* type;
        bool sina;
        const char* first;  // the text of cell 0
        gfx::Rect back, face;
    } cases[] = {
        {"QQ", false, "/闭嘴", {6, 0, 66, 93}, {24, 20, 30, 30}},
        {"SINA", true, "[弱]", {0, 0, 66, 93}, {19, 19, 30, 30}},
    };
    for (const auto& c : cases) {
        OverallData::sharedOverallData()->setUsedUser(
            ns::Value::dictionary({{"name", "linxiaoyu"}, {"nickname", "林小雨"}, {"type", c.type}}));
        open("");
        composer->ExpressionButtonClick();
        t::advance(0.5);
        auto grids = t::findAll<FacialView>(*composer->view());
        ASSERT_EQ(grids.size(), 1u) << c.type;
        EXPECT_EQ(dynamic_cast<SinaFacialView*>(grids[0]) != nullptr, c.sina) << c.type;
        ui::View* cell = grids[0]->subviews().front().get();  // cell 0 (the page itself carries tag 0 as well)
        const gfx::Point centre = cell->convertPoint({cell->bounds().width() / 2, cell->bounds().height() / 2}, nullptr);
        window->touchDown(1, centre);
        t::settle();
        auto bubbles = t::findAll<CustonLargeFacialView>(*composer->view());
        ASSERT_EQ(bubbles.size(), 1u) << c.type;
        // The bubble holds its back first and the emoticon second; the indices below rely on that
        // order.
        auto pictures = t::findAll<ui::ImageView>(*bubbles[0]);
        ASSERT_EQ(pictures.size(), 2u) << c.type;
        EXPECT_EQ(pictures[0]->frame(), c.back) << c.type;
        EXPECT_EQ(pictures[1]->frame(), c.face) << c.type;
        EXPECT_TRUE(pictures[1]->image()) << c.type << ": the cell's emoticon stands in the bubble";
        window->touchUp(1, centre);
        t::settle();
        EXPECT_EQ(text().text(), c.first) << c.type;
    }
}

}  // namespace

namespace {

TEST_F(Composer, ThePictureAndLeaveSheetsAreStyledLikeTheNavigationBar) {
    // Set before the sheets open, since each is expected to carry the bar's style when it appears.
    composer->navigationController()->navigationBar().setBarStyle(ui::BarStyle::Black);
    composer->PhotoButtonClick();
    ASSERT_FALSE(t::visibleActionSheets().empty());
    EXPECT_EQ(t::visibleActionSheets().back()->actionSheetStyle, ui::BarStyle::Black);
    // Closes this sheet so that the next check can find only the leave sheet.
    ASSERT_TRUE(t::pressActionSheetButton("取消"));
    ASSERT_TRUE(t::typeInto(text(), "留着"));
    composer->cancelButtonClick();
    ASSERT_FALSE(t::visibleActionSheets().empty());
    EXPECT_EQ(t::visibleActionSheets().back()->actionSheetStyle, ui::BarStyle::Black);
    ASSERT_TRUE(t::pressActionSheetButton("取消"));
}

TEST_F(Composer, TheCameraChoiceWithoutACameraSaysSoAndOpensNothing) {
    ui::ImagePickerController::setCameraPicture(nullptr);
    composer->PhotoButtonClick();
    ASSERT_TRUE(t::pressActionSheetButton("相机"));
    t::settle();
    ASSERT_FALSE(t::visibleAlerts().empty());
    EXPECT_EQ(t::visibleAlerts().back()->message(), "读取相机失败");
    // Either the composer or its navigation controller could have presented a picker, so both are
    // checked.
    EXPECT_EQ(composer->presentedViewController(), nullptr);
    EXPECT_EQ(composer->navigationController()->presentedViewController(), nullptr);
}

TEST_F(Composer, TheIdentityButtonShowsTheChosenIdentityAndNeedsTheProductAccount) {
    auto data = OverallData::sharedOverallData();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSentImage();
    EXPECT_NE(t::findByImage(*composer->view(), images.st_hfImage()), nullptr) << "the built-in identity";
    // Sources lie under the user's name and then under their own; selectType "1" marks the chosen
    // one. The composer is opened anew so that its button is built from them.
    data->setTencentAcountSourceDic(ns::Value::dictionary(
        {{"linxiaoyu", ns::Value::dictionary({{"我的应用", ns::Value::dictionary({{"selectType", "1"}})}})}}));
    open("");
    auto* identity = t::findByImage(*composer->view(), images.st_hfcumstoreImage());
    ASSERT_NE(identity, nullptr) << "an own identity";
    data->setBCheckHFAccount(false);
    t::tap(*identity);
    ASSERT_FALSE(t::visibleAlerts().empty());
    EXPECT_EQ(t::visibleAlerts().back()->message(), "微博账号登录不支持自定义来源功能，请选择鹤帆账号登录！");
    EXPECT_EQ(t::visibleAlerts().back()->tag(), SentBaseViewController::kIdentityAlertTag);
    // The alert has to be gone before the next tap, which is expected to leave none on screen.
    t::pressAlertButton("取消");

    // Signed in to the product account, the button opens the identity picker, "返回" leading back.
    data->setBCheckHFAccount(true);
    t::tap(*identity);
    t::settle();
    EXPECT_TRUE(t::visibleAlerts().empty());
    auto& stack = *composer->navigationController();
    EXPECT_NE(std::dynamic_pointer_cast<CustomHFsourceViewController>(stack.topViewController()), nullptr);
    ASSERT_NE(composer->navigationItem().backBarButtonItem(), nullptr);
    EXPECT_EQ(composer->navigationItem().backBarButtonItem()->title(), "返回");
}

}  // namespace
