/*
 * Drives the application delegate through a Shell fixture and checks which navigation views lie on
 * the window, from bottom to top, after section switches and overlays. The first two groups call
 * static functions and need no shell; the others build their own, so each starts from a new one.
 * Animations are moved on with ui::testing::advance or settle before their outcome is read. Tests
 * that open the content library or expect the home page on top first give the shell an account,
 * because without one the delegate refuses the library and puts the settings on top.
 */
#include "Classes/HFPilot_2_0AppDelegate.h"

#include <gtest/gtest.h>

#include "Classes/testing/ShellFixture.h"
#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

using shelltest::Shell;

// The percent escape in the content stays undecoded, and the sixth part, "extra", is dropped
// because only the first five count.
TEST(HandOverRecord, TakesFivePartsAsWrittenAndRefusesTheRest) {
    const auto record = HFPilot_2_0AppDelegate::creatDicForLibiary("revodez://春天来了%20+花+pic/1.jpg+jpg+demoapp+extra");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["content"].stringValue(), "春天来了%20");
    EXPECT_EQ((*record)["picture"]["name"].stringValue(), "花");
    EXPECT_EQ((*record)["picture"]["path"].stringValue(), "pic/1.jpg");
    EXPECT_EQ((*record)["picture"]["type"].stringValue(), "jpg");
    // Exactly three keys: the callback belongs to the outer record under "openurl" and must not
    // turn up here as well.
    EXPECT_EQ((*record)["picture"].size(), 3u);
    EXPECT_EQ((*record)["openurl"].stringValue(), "demoapp");

    struct Case {
        const char* url;
        bool accepted;
    };
    // Most cases vary only the callback. "my.app-2" shows that dots, hyphens and digits may follow
    // the first letter, while "2app" fails because it starts with a digit. http, HTTPS, file and
    // this program's own revodez are well formed but still refused, capitals making no difference
    // for HTTPS.
    const Case cases[] = {
        {"revodez://text++++my.app-2", true},      // empty parts are parts
        {"revodez://text+name+path+type+x+y", true},
        {"revodez://text+name+path+type", false},  // too few parts
        {"revodez://", false},
        {"other://text+name+path+type+demoapp", false},
        {"revodez://text+name+path+type+http", false},
        {"revodez://text+name+path+type+HTTPS", false},
        {"revodez://text+name+path+type+file", false},
        {"revodez://text+name+path+type+revodez", false},
        {"revodez://text+name+path+type+2app", false},
        {"revodez://text+name+path+type+", false},
        {"revodez://text+name+path+type+app/x", false},
        {"revodez://text+name+path+type+app:evil", false},
        {"revodez://text+name+path+type+应用", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HFPilot_2_0AppDelegate::creatDicForLibiary(c.url).has_value(), c.accepted) << c.url;
}

TEST(SectionGate, SectionsThatNeedACurrentAccount) {
    // The range covers numbers without a section too: 6 and 7 need no account, while -1 and 8
    // count as needing one. So do 1, 2 and the settings, 5.
    for (int section = -1; section <= 8; ++section) {
        const bool free = section == 0 || section == 3 || section == 4 || section == 6 || section == 7;
        EXPECT_EQ(HFPilot_2_0AppDelegate::sectionOpensWithoutAccount(section), free) << section;
    }
}

// No account is set here. The layers are compared after a full second, enough for a whole switch,
// so a slide that started late in spite of the alert would be noticed.
TEST(SectionSwitch, WithoutAccountTheLibraryIsRefusedAndNothingMoves) {
    Shell shell;
    shell.app->initAllView();
    shell.app->MenuShow();
    const auto before = shell.layers();
    shell.app->addOperateViewController(2);
    ui::testing::advance(1.0);
    auto alerts = ui::testing::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "当前无账号,请登录账号使用");
    EXPECT_EQ(shell.layers(), before);
}

// The two advances cut the switch in half: after 0.4 s the home view stands at x = 319 but is
// still on the window, and by 1.0 s it has been removed and the library rests at x = 0.
TEST(SectionSwitch, SlidesEverySectionOutThenTheChosenOneIn) {
    Shell shell;
    Shell::useAccount(true);
    shell.app->initAllView();
    shell.app->MenuShow();
    ASSERT_EQ(shell.layers().size(), 2u);
    EXPECT_EQ(shell.layers()[0], shell.app->mainMenuNavigat.get());
    EXPECT_EQ(shell.layers()[1], shell.app->homePageNavigat.get());

    shell.app->addOperateViewController(2);
    ui::testing::advance(0.4);  // still sliding out
    EXPECT_EQ(shell.app->homePageNavigat->view()->frame().origin.x, 319);
    EXPECT_EQ(shell.layers()[1], shell.app->homePageNavigat.get());
    ui::testing::advance(0.6);  // removed, and the library slid in
    auto& library = *shell.app->sourcesInformationNavigat->view();
    ASSERT_EQ(shell.layers().size(), 2u);
    EXPECT_EQ(shell.layers()[1], shell.app->sourcesInformationNavigat.get());
    EXPECT_EQ(library.frame().origin.x, 0);
    EXPECT_FALSE(library.isHidden());
    // A home view that is not loaded passes just as a hidden one does; requiring a loaded view
    // would tie the test to how it is put away.
    const ui::View* home = shell.app->homePageNavigat->viewIfLoaded();
    EXPECT_TRUE(!home || home->isHidden()) << "the home section is not seen";

    shell.app->addOperateViewController(6);  // uncovers the menu
    ui::testing::advance(1.0);
    ASSERT_EQ(shell.layers().size(), 1u);
    EXPECT_EQ(shell.layers()[0], shell.app->mainMenuNavigat.get());
}

// initAllView is not called beforehand, so the tab area can only exist afterwards if MenuShow
// built it.
TEST(SectionSwitch, WithoutAccountMenuShowPutsTheSettingsOnTop) {
    Shell shell;
    shell.app->MenuShow();  // rebuilds the root screens first
    ASSERT_TRUE(shell.app->tabBarController);
    EXPECT_EQ(shell.layers().back(), shell.app->accountNavigat.get());
}

// The three layers are the menu, the home page and the welcome screen, so a second LoginShow adds
// none. After clearAllView the tab area is gone, yet the same welcome controller returns as the
// only layer.
TEST(Overlays, WelcomeScreenIsMadeOnceAndLogoutLeavesItAlone) {
    Shell shell;
    Shell::useAccount(true);
    shell.app->MenuShow();
    shell.app->LoginShow();
    auto welcome = shell.app->loginNavigat;
    shell.app->LoginShow();
    EXPECT_EQ(shell.app->loginNavigat, welcome);
    EXPECT_EQ(shell.layers().back(), welcome.get());
    EXPECT_EQ(shell.layers().size(), 3u);

    shell.app->clearAllView();
    shell.app->LoginShow();
    ASSERT_EQ(shell.layers().size(), 1u);
    EXPECT_EQ(shell.layers()[0], welcome.get());
    EXPECT_FALSE(shell.app->tabBarController);
}

// While the page is open, the menu and the library are both off the window. Closing it has to put
// the two back in the same order and let go of the page's controller.
TEST(Overlays, WebPageCoversTheLibraryAndGivesItBack) {
    Shell shell;
    Shell::useAccount(true);
    shell.app->MenuShow();
    shell.app->addOperateViewController(2);
    ui::testing::advance(1.0);
    shell.app->showWebView("http://127.0.0.1/page");
    ui::testing::settle();
    ASSERT_EQ(shell.layers().size(), 1u);
    EXPECT_EQ(shell.layers()[0], shell.app->webViewNavigat.get());
    EXPECT_FALSE(shell.app->webViewNavigat->topViewController()->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(ui::testing::tapText("Done"));  // the browser's done item
    ASSERT_EQ(shell.layers().size(), 2u);
    EXPECT_EQ(shell.layers()[0], shell.app->mainMenuNavigat.get());
    EXPECT_EQ(shell.layers()[1], shell.app->sourcesInformationNavigat.get());
    EXPECT_FALSE(shell.app->webViewNavigat);
}

// Hiding takes the screen off the top but keeps its controller, so the second Load must bring back
// the same object, visible again.
TEST(Overlays, OfflineDownloadScreenHidesItselfAndComesBackTheSame) {
    Shell shell;
    Shell::useAccount(true);
    shell.app->MenuShow();
    shell.app->Load();
    ui::testing::settle();
    auto screen = shell.app->downInfo;
    EXPECT_EQ(shell.layers().back(), shell.app->downInfoNavigat.get());
    EXPECT_NE(ui::testing::findByText(*shell.window, "离线下载"), nullptr);
    auto hide = screen->navigationItem().leftBarButtonItem();
    ASSERT_EQ(hide->title(), "隐藏");
    ui::testing::tap(*hide->customView());
    EXPECT_EQ(shell.layers().back(), shell.app->homePageNavigat.get());
    const ui::View* hidden = shell.app->downInfoNavigat->viewIfLoaded();
    EXPECT_TRUE(!hidden || hidden->isHidden()) << "the download screen is not seen";
    shell.app->Load();
    EXPECT_EQ(shell.app->downInfo, screen);
    EXPECT_EQ(shell.layers().back(), shell.app->downInfoNavigat.get());
    EXPECT_FALSE(shell.app->downInfoNavigat->view()->isHidden());
}

// Tab 0 is the selected one right after initAllView, hence the refusal for it and the consent for
// tab 3.
TEST(TabArea, TheSelectedTabIsNotSelectedAgain) {
    Shell shell;
    shell.app->initAllView();
    auto& tabs = *shell.app->tabBarController;
    ASSERT_EQ(tabs.viewControllers().size(), 5u);
    EXPECT_FALSE(shell.app->tabBarController_shouldSelectViewController(tabs, *tabs.viewControllers()[0]));
    EXPECT_TRUE(shell.app->tabBarController_shouldSelectViewController(tabs, *tabs.viewControllers()[3]));
    const char* titles[] = {"主页", "消息", "我的资料", "转播", "记录"};
    for (std::size_t i = 0; i < 5; ++i) {
        // The cast is unchecked and holds only as long as each tab is a navigation controller.
        auto& navigation = static_cast<ui::NavigationController&>(*tabs.viewControllers()[i]);
        EXPECT_EQ(navigation.topViewController()->title(), titles[i]);
    }
}

// Eight bytes become sixteen digits; the first byte, 0x0a, shows that a leading zero is kept.
TEST(LifeCycle, DeviceTokenIsKeptAsLowerCaseHexadecimal) {
    Shell shell;
    shell.app->application_didRegisterForRemoteNotificationsWithDeviceToken(
        ui::Application::shared(), std::string("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71", 8));
    EXPECT_EQ(shell.app->DriveToken, "0a1b2c3d4e5f6071");
}
