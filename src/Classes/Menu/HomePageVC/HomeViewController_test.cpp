/*
 * Checks the home page in three layers. The HomeGrid and HomeGate tests call static functions of
 * HomeViewController for layout and login rules, with no page on screen. The HomePage tests build
 * a Shell, set the account and stored menu first, then bring the page up through showHome and
 * inspect its real tiles, bars and alerts. Those settings have to come before showHome, because
 * the page reads them while it is being shown. Timed transitions are carried forward with settle
 * or advance before anything is checked.
 */
#include "Classes/Menu/HomePageVC/HomeViewController.h"

#include <gtest/gtest.h>

#include "Classes/testing/ShellFixture.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

using shelltest::Shell;
using Choice = HomeViewController::TileChoice;

TEST(HomeGrid, ContentHeightFollowsTheNextFreeRow) {
    // The expected height is the top of the row holding the next free place plus 120, but at least
    // 480. With 3 tiles the next place starts at 312 + 104 = 416, giving 536; with 0 it is 312 +
    // 120 = 432, raised to 480.
    const std::pair<std::size_t, double> cases[] = {{0, 480}, {2, 480}, {3, 536}, {5, 536},
                                                    {6, 640}, {8, 640}, {9, 744}, {11, 744}};
    for (const auto& [count, height] : cases) EXPECT_EQ(HomeViewController::contentHeight(count), height) << count;
}

TEST(HomeGrid, LibraryTilesFillRowsOfThreeBelowTheFixedTiles) {
    // Columns start at 0, 107 and 214, and rows are 104 apart from 312. Tile 7 is row 2, column 1,
    // so it lands at x 107, y 312 + 208 = 520.
    EXPECT_EQ(HomeViewController::libraryTileFrame(0), gfx::Rect(0, 312, 107, 104));
    EXPECT_EQ(HomeViewController::libraryTileFrame(2), gfx::Rect(214, 312, 107, 104));
    EXPECT_EQ(HomeViewController::libraryTileFrame(3), gfx::Rect(0, 416, 107, 104));
    EXPECT_EQ(HomeViewController::libraryTileFrame(7), gfx::Rect(107, 520, 107, 104));
}

TEST(HomeGrid, TallScreenGetsTheTallerScrollView) {
    ui::testing::startApplication();
    EXPECT_EQ(HomeViewController::gridFrame().size.height, 436);
    ui::Screen::main().setSize(ui::Screen::kTallPhoneSize);
    EXPECT_EQ(HomeViewController::gridFrame().size.height, 524);
    // The main screen is shared by the tests, so the usual size is put back for those that follow.
    ui::Screen::main().setSize(ui::Screen::kPhoneSize);
}

TEST(HomeGate, TileActionsInEachLoginState) {
    struct Case {
        int tag;
        bool account, product;
        Choice choice;
        int section;
    };
    // Tags below zero are fixed tiles, tags from zero up are pinned categories. A bound account
    // decides first; without one, a product login leads to the binding alert and no login at all
    // to the login screen. Pictures (-7), the category chooser (-4) and the categories themselves
    // open in each state tried here. A section of -1 marks rows where no section is compared.
    const Case cases[] = {
        {-1, true, false, Choice::Compose, -1},          {-8, true, false, Choice::OpenSection, 2},
        {-7, true, false, Choice::OpenSection, 3},       {-3, true, true, Choice::OpenSection, 1},
        {-6, true, true, Choice::OpenSection, 4},        {-4, true, true, Choice::ChooseCategories, -1},
        {0, true, true, Choice::OpenCategory, -1},       {-1, false, true, Choice::BindAccountAlert, -1},
        {-8, false, true, Choice::BindAccountAlert, -1}, {-3, false, false, Choice::ShowLogin, -1},
        {-6, false, false, Choice::ShowLogin, -1},       {-7, false, false, Choice::OpenSection, 3},
        {-7, false, true, Choice::OpenSection, 3},       {-4, false, false, Choice::ChooseCategories, -1},
        {4, false, false, Choice::OpenCategory, -1},
    };
    for (const auto& c : cases) {
        const auto action = HomeViewController::actionForTile(c.tag, c.account, c.product);
        EXPECT_EQ(action.choice, c.choice) << c.tag << " " << c.account << c.product;
        if (c.choice == Choice::OpenSection) {
            EXPECT_EQ(action.section, c.section) << c.tag;
        }
    }
}

namespace {

// Builds the app's views, shows the menu and lets pending work finish before handing out the page.
// The cast is unchecked: it relies on the home page being the top controller of homePageNavigat at
// that moment.
HomeViewController& showHome(Shell& shell) {
    shell.app->initAllView();
    shell.app->MenuShow();
    ui::testing::settle();
    return static_cast<HomeViewController&>(*shell.app->homePageNavigat->topViewController());
}

// Collects the grid's direct button children in the order they were added, so fixed tiles come
// before pinned ones. The pointers are borrowed from the grid; ask again after the grid is
// rebuilt.
std::vector<ui::Button*> tiles(HomeViewController& home) {
    std::vector<ui::Button*> out;
    for (const auto& view : home.grid()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get())) out.push_back(button);
    return out;
}

}  // namespace

TEST(HomePage, PinnedCategoriesOfTheCurrentAccountFollowTheSixFixedTiles) {
    Shell shell;
    Shell::useAccount(true);
    auto entry = [](const char* name, int id) { return ns::Value::array({name, id}); };
    // Menus are stored per account under the account name followed by "menu". The four entries
    // cover a known category, a name without a picture, the add tile's name and one more known
    // category that starts a new row.
    ns::UserDefaults::standard().setObject(
        "1850000001menu", ns::Value::array({entry("节日精选", 1), entry("未知分类", 2), entry("添加", 3),
                                            entry("精彩视频", 4)}));
    auto& home = showHome(shell);
    const auto all = tiles(home);
    ASSERT_EQ(all.size(), 10u);
    // Six fixed tiles come first, so index 9 is pinned entry 3: second pinned row, first column.
    EXPECT_EQ(all[9]->frame(), gfx::Rect(0, 416, 107, 104));
    EXPECT_EQ(home.grid()->contentSize().height, 536);

    // A button carries its own image view besides the icon added as a subview, so that one is
    // skipped. A tile without an icon gives an empty pointer, which the loop below would report.
    auto iconOf = [](ui::Button* tile) {
        for (const auto& view : tile->subviews())
            if (auto* icon = dynamic_cast<ui::ImageView*>(view.get()); icon && view.get() != &tile->imageView())
                return icon->image();
        return gfx::Image::Ptr();
    };
    auto& images = OVerallimage::sharedOVerallimage();
    EXPECT_EQ(iconOf(all[6]), images.mnu_jieriImage());
    // A category name without a picture of its own falls back to this image, while its caption
    // still shows the stored name.
    EXPECT_EQ(iconOf(all[7]), images.mnu_xiaoshuoImage());
    EXPECT_EQ(iconOf(all[8]), images.mnu_addTopicImage());
    EXPECT_EQ(iconOf(all[9]), gfx::imageNamed("jcshipin.png"));
    for (auto* tile : all) {
        EXPECT_TRUE(iconOf(tile)) << tile->tag();
        EXPECT_TRUE(tile->backgroundImageForState(ui::ControlStateNormal)) << tile->tag();
    }
    EXPECT_NE(ui::testing::findByText(*shell.window, "未知分类"), nullptr);
}

TEST(HomePage, EveryAccountShowsItsOwnPinnedCategories) {
    Shell shell;
    Shell::useAccount(true);
    ns::UserDefaults::standard().setObject("1850000001menu", ns::Value::array({ns::Value::array({"音乐之声", 7})}));
    // An empty array is a stored choice of no categories. After the switch only the six fixed
    // tiles may remain, with nothing carried over from the first account.
    ns::UserDefaults::standard().setObject("zhangwei88menu", ns::Value::array());
    auto& home = showHome(shell);
    EXPECT_EQ(tiles(home).size(), 7u);
    OverallData::sharedOverallData()->setUsedUser(
        ns::Value::dictionary({{"name", "zhangwei88"}, {"nickname", "张伟"}, {"type", "QQ"}}));
    // Changing the used account alone does not redraw the page; this notice makes it read the new
    // account's menu.
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
    EXPECT_EQ(tiles(home).size(), 6u);
    EXPECT_EQ(home.userName(), "zhangwei88");
}

TEST(HomePage, WithoutAnyLoginTheBarOffersLoginAndTilesOpenTheWelcomeScreen) {
    Shell shell;
    showHome(shell);
    shell.app->addOperateViewController(0);
    ui::testing::advance(1.0);
    EXPECT_NE(ui::testing::findByText(*shell.window, "登录"), nullptr);
    // The search is limited to the home page's own view, so the same words elsewhere in the window
    // cannot match.
    auto* tile = ui::testing::findByText(*shell.app->homePageNavigat->view(), "话题跟踪");
    ASSERT_NE(tile, nullptr);
    ui::testing::tap(*tile);
    ASSERT_TRUE(shell.app->loginNavigat);
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
}

TEST(HomePage, ProductLoginWithoutAccountShowsTheBindingAlertButOpensPictures) {
    Shell shell;
    // A product login without a bound account, the state in which composing is refused but
    // pictures stay open.
    OverallData::sharedOverallData()->setBCheckHFAccount(true);
    showHome(shell);
    shell.app->addOperateViewController(0);
    ui::testing::advance(1.0);
    EXPECT_EQ(ui::testing::findByText(*shell.window, "登录"), nullptr);
    ASSERT_TRUE(ui::testing::tapText("写微博"));
    auto alerts = ui::testing::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没有绑定微博账号，请绑定微博账号或者注销退出!");
    // The alert is closed before the next tile is tried.
    ui::testing::pressAlertButton("确定");
    auto* tile = ui::testing::findByText(*shell.app->homePageNavigat->view(), "图片库");
    ASSERT_NE(tile, nullptr);
    ui::testing::tap(*tile);
    ui::testing::advance(1.0);
    EXPECT_EQ(shell.layers().back(), shell.app->picsourcesNavigat.get());
}

TEST(HomePage, AHandedOverPictureOpensTheNewPostScreenShowingIt) {
    Shell shell;
    Shell::useAccount(true);
    auto& home = showHome(shell);
    const auto before = shell.app->homePageNavigat->viewControllers().size();
    home.showSentView(gfx::imageNamed("024.png"));
    ui::testing::advance(1.0);
    ASSERT_EQ(shell.app->homePageNavigat->viewControllers().size(), before + 1) << "pushed";
    auto composer = std::dynamic_pointer_cast<SentViewController>(shell.app->homePageNavigat->topViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->dataImage());
    // The composer holds the picture as encoded bytes, so decoding them again shows that they form
    // a usable image.
    EXPECT_TRUE(gfx::Image::decode(std::span<const std::uint8_t>(*composer->dataImage())));
    for (const char* shown : {"2_2_1.png", "close.png"}) {
        ui::View* view = ui::testing::findByImage(*composer->view(), gfx::imageNamed(shown));
        ASSERT_NE(view, nullptr) << shown;
        EXPECT_TRUE(ui::testing::isShown(*view)) << shown;
    }
    // A picture is held: the back control offers to keep a draft instead of leaving at once.
    ui::testing::tap(*composer->navigationItem().leftBarButtonItem()->customView());
    EXPECT_FALSE(ui::testing::visibleActionSheets().empty());
    // The composer is still on top, so the tap has not popped it behind the sheet.
    EXPECT_EQ(shell.app->homePageNavigat->topViewController(), composer);
}
