// Navigation bar layout, action sheet buttons and tab badges, as a person sees and uses them.
#include <gtest/gtest.h>

#include "ui/ActionSheet.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Makes a bare controller with only a title, which the bars use for their own title, the back
// button or a tab.
std::shared_ptr<ui::ViewController> screen(const std::string& title) {
    auto controller = std::make_shared<ui::ViewController>();
    controller->setTitle(title);
    return controller;
}

// A null target asks for window coordinates, so views with different superviews can be compared
// with each other and with rendered pixels.
gfx::Rect onScreen(ui::View& view) { return view.convertRect(view.bounds(), nullptr); }

// One bar is taken through all the cases in turn, and each step starts from the state the last one
// left. Moving or removing a step changes what the later ones see.
TEST(Bars, NavigationBarCentresTheTitleBetweenItsItemsAndTitlesTheBackButtonAfterTheScreenBelow) {
    auto window = ui::testing::startApplication();
    auto home = screen("首页");
    auto nav = std::make_shared<ui::NavigationController>(home);
    window->setRootViewController(nav);
    ui::NavigationBar& bar = nav->navigationBar();
    int refreshes = 0;
    home->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "刷新", ui::BarButtonItemStyle::Bordered, [&](ui::BarButtonItem&) { ++refreshes; }));
    // Frames are read only after settling, since layout follows the changes; the back button's
    // title is at times read straight after a change.
    ui::testing::settle();

    // The root screen: no back button, its title centred on the bar, the right item at the right edge.
    EXPECT_EQ(bar.backButtonTitle(), "");
    EXPECT_EQ(bar.backButton()->superviewPointer(), nullptr);
    EXPECT_EQ(bar.titleLabel().text(), "首页");
    // A centre of 160 means a bar 320 wide. The right item ending at 315 then leaves a margin of
    // 5, the same as the back button gets on the left.
    EXPECT_DOUBLE_EQ(bar.titleLabel().frame().midX(), 160);
    ui::View* refresh = ui::testing::findByText(bar, "刷新");
    // ASSERT ends the test here, before the pointer is dereferenced below.
    ASSERT_NE(refresh, nullptr);
    EXPECT_DOUBLE_EQ(onScreen(*refresh).maxX(), 315);
    EXPECT_LE(bar.titleLabel().frame().maxX(), refresh->frame().minX());
    ASSERT_TRUE(ui::testing::tapText("刷新"));
    EXPECT_EQ(refreshes, 1);

    // A pushed screen: the back button at the left, titled after the screen below.
    auto detail = screen("微博正文");
    nav->pushViewController(detail, false);
    ui::testing::settle();
    EXPECT_EQ(bar.backButtonTitle(), "首页");
    ASSERT_NE(bar.backButton()->superviewPointer(), nullptr);
    EXPECT_DOUBLE_EQ(bar.backButton()->frame().minX(), 5);
    EXPECT_LE(bar.backButton()->frame().maxX(), bar.titleLabel().frame().minX());
    EXPECT_DOUBLE_EQ(bar.titleLabel().frame().midX(), 160);
    // The refresh item belongs to the home screen, so it must leave the bar when another screen is
    // on top.
    EXPECT_EQ(ui::testing::findByText(bar, "刷新"), nullptr);

    // The screen below may name its back item; an untitled screen below gives "返回".
    home->navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("回首页"));
    EXPECT_EQ(bar.backButtonTitle(), "回首页");
    // The title is emptied while the back item still names the button; only when that item is
    // removed too is the fallback text reached.
    home->setTitle("");
    home->navigationItem().setBackBarButtonItem(nullptr);
    EXPECT_EQ(bar.backButtonTitle(), "返回");

    // A left item takes the back button's place; hiding the back button leaves the left empty.
    detail->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>("关闭"));
    ui::testing::settle();
    EXPECT_EQ(bar.backButtonTitle(), "");
    EXPECT_EQ(bar.backButton()->superviewPointer(), nullptr);
    // The left item has to go first: with it in place the back button's title would be empty
    // anyway, and hiding would prove nothing.
    detail->navigationItem().setLeftBarButtonItem(nullptr);
    detail->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(bar.backButtonTitle(), "");
    // Brings the back button back, since the steps below measure against it and tap it.
    detail->navigationItem().setHidesBackButton(false);

    // A long title stays between the items.
    detail->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>("转发"));
    // Only the edges are checked here, not the centre: a title this long may have to move or
    // shrink to stay between the two buttons.
    detail->setTitle("一个非常非常非常非常长的标题");
    ui::testing::settle();
    const gfx::Rect title = bar.titleLabel().frame();
    EXPECT_GE(title.minX(), bar.backButton()->frame().maxX());
    EXPECT_LE(title.maxX(), ui::testing::findByText(bar, "转发")->frame().minX());

    // The back button pops.
    ui::testing::tap(*bar.backButton());
    // Time moves on by 1 before the stack is read, which leaves room for an animated pop to
    // finish.
    ui::testing::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(bar.backButtonTitle(), "");
}

// Writes each delegate call as a line of text, so one comparison checks the calls, their order and
// their indexes. The clicked line also holds the title the sheet gives for that index, which ties
// the number to the right button.
class SheetLog : public ui::ActionSheetDelegate {
public:
    std::vector<std::string> events;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
        events.push_back("clicked " + std::to_string(index) + " " + sheet.buttonTitleAtIndex(index));
    }
    void actionSheet_didDismissWithButtonIndex(ui::ActionSheet&, int index) override {
        events.push_back("dismissed " + std::to_string(index));
    }
};

// Covers both ways of filling a sheet: all the titles given to the constructor, and buttons added
// one by one with the cancel index set by hand.
TEST(Bars, ActionSheetButtonsAreIndexedDestructiveFirstAndCancelLast) {
    auto window = ui::testing::startApplication();
    auto host = std::make_shared<ui::View>(window->bounds());
    window->addSubview(host);
    auto log = std::make_shared<SheetLog>();
    // The arguments name cancel before destructive, but the indexes follow the order on screen: 删除
    // is 0, 相机 1, 本地相册 2 and 取消 3, which makes four buttons.
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, log, "取消", "删除",
                                                   std::vector<std::string>{"相机", "本地相册"});
    sheet->setTag(10001);
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "本地相册");

    sheet->showInView(host);
    ASSERT_EQ(ui::testing::visibleActionSheets().size(), 1u);
    // Top to bottom as indexed, the cancel button lowest, all inside the screen.
    const gfx::Rect destructive = onScreen(*sheet->buttonView(0)), cancel = onScreen(*sheet->buttonView(3));
    // The strict comparisons ask for a visible gap, not just buttons that do not overlap.
    EXPECT_LT(destructive.maxY(), onScreen(*sheet->buttonView(1)).minY());
    EXPECT_LT(onScreen(*sheet->buttonView(2)).maxY(), cancel.minY());
    EXPECT_LE(cancel.maxY(), 480);

    ASSERT_TRUE(ui::testing::tapText("本地相册"));
    // One tap gives both calls, the click first, and both carry the same index.
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 2 本地相册", "dismissed 2"}));
    EXPECT_TRUE(ui::testing::visibleActionSheets().empty());

    // Buttons added later come after the others; the cancel index is set to the last one, as the screens do.
    log->events.clear();
    auto shared = std::make_shared<ui::ActionSheet>("分享到", log);
    for (const char* title : {"新浪微博", "腾讯微博"}) shared->addButtonWithTitle(title);
    // addButtonWithTitle returns the new button's index. The two titles above took 0 and 1, so the
    // cancel button gets 2.
    shared->setCancelButtonIndex(shared->addButtonWithTitle("取消"));
    // With no destructive button the index is -1, so it cannot be mistaken for the first button.
    EXPECT_EQ(shared->destructiveButtonIndex(), -1);
    EXPECT_EQ(shared->cancelButtonIndex(), 2);
    shared->showInView(host);
    ASSERT_TRUE(ui::testing::pressActionSheetButton("取消"));
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 2 取消", "dismissed 2"}));
}

// Judges the badge by rendered pixels rather than by its views, so it holds however the tab bar
// draws it.
TEST(Bars, TabBadgesShowTheirTextInRedAtTheTabsCorner) {
    auto window = ui::testing::startApplication();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto timeline = screen("首页"), messages = screen("消息");
    tabs->setViewControllers({timeline, messages});
    window->setRootViewController(tabs);
    ui::testing::settle();

    // Renders the window at scale 1, so that a point is a pixel, and scans the 24 by 20 area at
    // the tab's top right corner. A tab from x 160 to 320 is searched from 296 to 319. It returns
    // at the first red pixel.
    auto redInCorner = [&](std::size_t index) {
        auto image = ui::renderToImage(*window, 1);
        const gfx::Rect tab = onScreen(*tabs->tabBar().viewForItem(index));
        for (int y = static_cast<int>(tab.minY()); y < static_cast<int>(tab.minY() + 20); ++y)
            for (int x = static_cast<int>(tab.maxX() - 24); x < static_cast<int>(tab.maxX()); ++x) {
                const gfx::Color c = image->pixelAt(x, y);
                // Green and blue must be low as well, or white, which has full red, would count.
                if (c.r > 0.8 && c.g < 0.3 && c.b < 0.3) return true;
            }
        return false;
    };
    // Shows that the corner holds no red without a badge, so a later hit can only come from the
    // badge.
    EXPECT_FALSE(redInCorner(1));
    messages->tabBarItem().setBadgeValue("3");
    ui::testing::settle();
    EXPECT_EQ(messages->tabBarItem().badgeValue(), "3");
    EXPECT_TRUE(redInCorner(1));
    // The neighbouring tab must stay clear, which catches a badge drawn on the wrong tab.
    EXPECT_FALSE(redInCorner(0));
    // An empty badge, or none, shows nothing.
    messages->tabBarItem().setBadgeValue("");
    ui::testing::settle();
    EXPECT_FALSE(redInCorner(1));
    // The badge is empty at this point, so a real value is set first; otherwise removing it would
    // change nothing that can be seen.
    messages->tabBarItem().setBadgeValue("12");
    messages->tabBarItem().setBadgeValue(std::nullopt);
    ui::testing::settle();
    EXPECT_FALSE(redInCorner(1));
}

// A navigation controller without an item of its own shows its root screen's item, while one that
// has an item keeps it. The first two tabs cover the former, the third the latter.
TEST(Bars, ATabOfANavigationStackShowsItsRootScreensItemAndBadge) {
    auto window = ui::testing::startApplication();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto timeline = screen("首页"), messages = screen("消息");
    timeline->setTabBarItem(std::make_shared<ui::TabBarItem>("主页", nullptr, 0));
    messages->setTabBarItem(std::make_shared<ui::TabBarItem>("消息", nullptr, 1));
    // The root screen's title differs from the stack's own item, so the title read from the third
    // tab tells which of them was used.
    auto own = std::make_shared<ui::NavigationController>(screen("记录"));
    own->setTabBarItem(std::make_shared<ui::TabBarItem>("发送记录", nullptr, 2));
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(timeline),
                              std::make_shared<ui::NavigationController>(messages), own});
    window->setRootViewController(tabs);
    ui::testing::settle();

    EXPECT_EQ(tabs->tabBar().items().at(0)->title(), "主页");
    // Compares pointers: the bar must hold the very item of the screen, not a copy. That is why
    // the badge set on the screen below shows up in the bar without another call.
    EXPECT_EQ(tabs->tabBar().items().at(1), messages->tabBarItemPtr());
    EXPECT_EQ(tabs->tabBar().items().at(2)->title(), "发送记录");
    EXPECT_EQ(tabs->tabBar().selectedItem(), timeline->tabBarItemPtr());
    messages->tabBarItem().setBadgeValue("2");
    EXPECT_EQ(tabs->tabBar().items().at(1)->badgeValue(), "2");
}

// Checks both kinds of view an item can give, since a button and a custom view are faded through
// separate pointers.
TEST(Bars, ADisabledItemIsDrawnFadedAndDoesNothing) {
    auto window = ui::testing::startApplication();
    auto home = screen("首页");
    window->setRootViewController(std::make_shared<ui::NavigationController>(home));
    int taps = 0;
    auto titled = std::make_shared<ui::BarButtonItem>("刷新", ui::BarButtonItemStyle::Bordered,
                                                      [&](ui::BarButtonItem&) { ++taps; });
    auto custom = std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(gfx::Rect(0, 0, 47, 31)));
    // Both items are placed in a bar on screen, so the tap at the end goes to a button that is
    // really in a window.
    home->navigationItem().setLeftBarButtonItem(titled);
    home->navigationItem().setRightBarButtonItem(custom);
    ui::testing::settle();
    // For titled, view() gives the item's button, for custom the view passed in. Each is enabled
    // again to check that the alpha returns to exactly 1.
    for (const auto& item : {titled, custom}) {
        item->setEnabled(false);
        EXPECT_LT(item->view()->alpha(), 1);
        item->setEnabled(true);
        EXPECT_EQ(item->view()->alpha(), 1);
    }
    titled->setEnabled(false);
    ui::testing::tap(*titled->view());
    // Two guards stand behind this: the button itself is disabled, and trigger checks the item's
    // flag before it runs the action.
    EXPECT_EQ(taps, 0);
}

// The text colours must follow the bar's picture, so the same bar is given one picture after
// another and the colours are read again each time.
TEST(Bars, TheTitleAndTitledItemsReadOnTheBarsPictureLightOrDark) {
    auto window = ui::testing::startApplication();
    auto album = screen("照片");
    auto nav = std::make_shared<ui::NavigationController>(album);
    window->setRootViewController(nav);
    album->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>("取消"));
    ui::NavigationBar& bar = nav->navigationBar();
    // White, a very light grey and a dark grey: no single text colour is set here, and each
    // picture must get one that reads on it.
    for (const std::uint32_t pixel : {0xFFFFFFFFu, 0xFFF4F4F4u, 0xFF202020u}) {
        // All 16 pixels of the 4 by 4 picture are the same, so the pixel at (0, 0) stands for the
        // whole background.
        bar.setBackgroundImage(gfx::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, pixel)));
        ui::testing::settle();
        const gfx::Color background = bar.backgroundImage()->pixelAt(0, 0);
        EXPECT_GE(gfx::contrastRatio(bar.titleLabel().textColor(), background), 4.5) << std::hex << pixel;
        // The cast requires the view found by its text to be the button itself, not the label
        // inside it, because only a button has a title colour per state.
        auto* cancel = dynamic_cast<ui::Button*>(ui::testing::findByText(bar, "取消"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_GE(gfx::contrastRatio(cancel->titleColorForState(ui::ControlStateNormal), background), 4.5)
            << std::hex << pixel;
    }
}

// A system item's face is drawn with the pinned fonts: none shows a box for a character they lack.
TEST(Bars, EverySystemItemsFaceHasItsGlyphs) {
    // The window is not kept, as the items' views are inspected without being put on screen.
    ui::testing::startApplication();
    // Relies on the enumerators running from 0 without gaps and on FastForward being the last. An
    // item added after it is not covered until this bound is moved.
    for (int i = 0; i <= static_cast<int>(ui::BarButtonSystemItem::FastForward); ++i) {
        auto item = std::make_shared<ui::BarButtonItem>(static_cast<ui::BarButtonSystemItem>(i));
        // ADD_FAILURE does not stop the loop, so one run lists every face that fails. The number
        // is the enumerator's value: item 8 is Reply.
        for (const auto& face : ui::testing::textsWithoutGlyphs(*item->view())) ADD_FAILURE() << "item " << i << ": " << face;
    }
}

}  // namespace
