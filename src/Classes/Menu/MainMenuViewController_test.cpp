/*
 * Checks the side menu in two ways: the row decision as a plain function over all 24 combinations
 * of row and login state, and the built menu by tapping its rows in a test shell. The screen tests
 * create a Shell, set the login state where they need one, and only then call showMenu. Those that
 * tap look at the visible alerts and at the window's layers to see where the tap led.
 */
#include "Classes/Menu/MainMenuViewController.h"

#include <gtest/gtest.h>

#include "Classes/Menu/Login/LoginHomeViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using Choice = MainMenuViewController::RowChoice;
using shelltest::Shell;

TEST(MainMenuGate, EachRowInEachLoginState) {
    // The array is indexed by row number, so rows[2] in the case with an account but no product
    // login is the one entry there that does not open its section.
    struct Case {
        bool account, product;
        Choice rows[6];
    };
    const Case cases[] = {
        {true, true, {Choice::OpenSection, Choice::OpenSection, Choice::OpenSection, Choice::OpenSection,
                      Choice::OpenSection, Choice::OpenSection}},
        {true, false, {Choice::OpenSection, Choice::OpenSection, Choice::AskProductLogin, Choice::OpenSection,
                       Choice::OpenSection, Choice::OpenSection}},
        {false, true, {Choice::OpenSection, Choice::BindAccountAlert, Choice::BindAccountAlert, Choice::OpenSection,
                       Choice::OpenSection, Choice::BindAccountAlert}},
        {false, false, {Choice::OpenSection, Choice::ShowLogin, Choice::ShowLogin, Choice::OpenSection,
                        Choice::OpenSection, Choice::ShowLogin}},
    };
    for (const auto& c : cases)
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(MainMenuViewController::choiceForRow(row, c.account, c.product), c.rows[row])
                << "row " << row << " account " << c.account << " product " << c.product;
}

namespace {

// The menu on the window with the home page slid aside, as a person sees it after the menu button.
ui::TableView& showMenu(Shell& shell) {
    shell.app->initAllView();
    shell.app->MenuShow();
    // The menu's own rows are 0 to 5, so 6 is not the number of any of them.
    shell.app->addOperateViewController(6);
    ui::testing::advance(1.0);
    // The menu has to be the top controller of its navigation stack here. The returned reference
    // points to the menu's own table, so it is good only while the shell keeps that menu and its
    // view.
    auto* menu = dynamic_cast<MainMenuViewController*>(shell.app->mainMenuNavigat->topViewController().get());
    return *menu->table();
}

}  // namespace

TEST(MainMenu, RowsAreTheSixSectionsAndTheTableFitsBelowTheBar) {
    Shell shell;
    auto& table = showMenu(shell);
    for (const char* text : {"首页", "我的微博", "信息源", "图片库", "话题跟踪", "设置"})
        EXPECT_NE(ui::testing::findByText(*shell.window, text), nullptr) << text;
    // 44 points shorter than the screen's full view, so it ends where the menu's content does.
    auto* menu = shell.app->mainMenuNavigat->topViewController()->view().get();
    // The full view of 460 points less 44 gives 416, and the menu's view must have come to the
    // same height by now, or the last row could end outside it.
    EXPECT_EQ(table.frame().size.height, 460 - 44);
    EXPECT_EQ(table.frame().size.height, menu->bounds().size.height);
    EXPECT_EQ(table.frame().origin.y, 0);
}

TEST(MainMenu, WithoutAnyLoginTheAccountRowsOpenTheWelcomeScreen) {
    Shell shell;
    showMenu(shell);
    // With neither login, row 1 gives ShowLogin, so the login screen comes at once and no alert
    // may appear.
    ASSERT_TRUE(ui::testing::tapText("我的微博"));
    ui::testing::settle();
    ASSERT_TRUE(shell.app->loginNavigat);
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
    EXPECT_TRUE(ui::testing::visibleAlerts().empty());
}

TEST(MainMenu, LibraryRowAsksForTheProductLoginAndOkShowsTheWelcomeScreen) {
    Shell shell;
    // The state needed is an account without a product login, the only one in which row 2 gives
    // AskProductLogin.
    Shell::useAccount(false);
    showMenu(shell);
    ASSERT_TRUE(ui::testing::tapText("信息源"));
    ui::testing::settle();
    auto alerts = ui::testing::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "未使用HF账号，暂时不能使用该功能！");
    // "取消" is tried first to show that it leaves the login screen unopened. The row is then tapped
    // again to get a new alert for "确定".
    ASSERT_TRUE(ui::testing::pressAlertButton("取消"));
    EXPECT_FALSE(shell.app->loginNavigat);
    ASSERT_TRUE(ui::testing::tapText("信息源"));
    ui::testing::settle();
    ASSERT_TRUE(ui::testing::pressAlertButton("确定"));
    ASSERT_TRUE(shell.app->loginNavigat);
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
}

TEST(MainMenu, ProductLoginWithoutAccountExplainsTheMissingBinding) {
    Shell shell;
    // Only the product login is set, so row 5 gives BindAccountAlert.
    OverallData::sharedOverallData()->setBCheckHFAccount(true);
    showMenu(shell);
    ASSERT_TRUE(ui::testing::tapText("设置"));
    ui::testing::settle();
    auto alerts = ui::testing::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没有绑定微博账号，请绑定微博账号或者注销退出！");
    ui::testing::pressAlertButton("确定");
    // Row 3 needs no account, so its section must come to the front in this same login state.
    ASSERT_TRUE(ui::testing::tapText("图片库"));
    ui::testing::advance(1.0);
    EXPECT_EQ(shell.layers().back(), shell.app->picsourcesNavigat.get());
}
