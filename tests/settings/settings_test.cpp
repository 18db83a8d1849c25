// The settings section used as a person would: the choices, clear cache and logout, against the stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/Menu/Config/AccountViewController.h"
#include "Classes/Menu/Config/ConfigViewController.h"
#include "Classes/Menu/Config/CustomSourceListViewController.h"
#include "Classes/Menu/Config/SettingChoiceViewController.h"
#include "Classes/Menu/Config/ShowConfigViewController.h"
#include "Classes/Menu/Login/WeibologinBinDingAccount.h"
#include "Classes/Menu/SourcesInformation/NumberOfDownViewController.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/QvThemeManager.h"
#include "foundation/CookieStore.h"
#include "foundation/CredentialStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "services/DataCache.h"
#include "settings/SettingsFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

using settingstest::Settings;

namespace {

// Reads what was written to the user defaults, so a test can tell the stored choice from the one
// OverallData holds in memory.
std::string stored(const char* key) { return ns::UserDefaults::standard().objectForKey(key).stringValue(); }

// A row without a cell also reads as None. An expected None therefore proves little alone and is
// paired below with a Checkmark on another row.
ui::TableViewCellAccessoryType accessoryOfRow(SettingChoiceViewController& screen, int row) {
    auto cell = screen.table()->cellForRowAtIndexPath({0, row});
    return cell ? cell->accessoryType() : ui::TableViewCellAccessoryType::None;
}

}  // namespace

// Each choice has to arrive in three places: as text in the user defaults, as a number in
// OverallData and as the tick on the open list.
TEST(SettingsScreen, ShowsItsRowsAndStoresEachChoiceAtOnce) {
    Settings settings;
    auto* page = dynamic_cast<ConfigViewController*>(settings.top());
    ASSERT_NE(page, nullptr);
    auto& table = *page->table();
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    // Rows 0 to 3 are shown. The night-mode row has index 4 and so lies just past the end, which
    // is why its text is not found below.
    EXPECT_EQ(table.numberOfRowsInSection(1), 4);
    EXPECT_EQ(table.numberOfRowsInSection(2), 3);
    EXPECT_NE(ui::testing::findByText(*settings.stack().view(), "帐号注销"), nullptr);
    EXPECT_EQ(ui::testing::findByText(*settings.stack().view(), "夜间模式"), nullptr);

    // Font size: a new installation reads 15 and ticks the first row; "中号字体" stores 16 and ticks its row later.
    settings.tap("显示设置");
    auto* display = dynamic_cast<ShowConfigViewController*>(settings.top());
    ASSERT_NE(display, nullptr);
    // The display page has no title of its own, neither a text nor a title view.
    EXPECT_EQ(display->navigationItem().title(), "");
    EXPECT_EQ(display->navigationItem().titleView(), nullptr);
    EXPECT_EQ(display->title(), "");
    settings.tap("字体设置");
    auto* font = dynamic_cast<FontConfigViewController*>(settings.top());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(accessoryOfRow(*font, 0), ui::TableViewCellAccessoryType::Checkmark);
    settings.tap("中号字体");
    EXPECT_EQ(stored("fondsize"), "16");
    EXPECT_EQ(OverallData::sharedOverallData()->nFontSize(), 16);
    // Choosing a size also raises this flag, which the night-mode switch does as well.
    EXPECT_TRUE(OverallData::sharedOverallData()->bCheckSet());
    EXPECT_EQ(accessoryOfRow(*font, 1), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(accessoryOfRow(*font, 0), ui::TableViewCellAccessoryType::None);
    settings.back();

    settings.tap("图片显示设置");
    auto* pictures = dynamic_cast<PicDownloadViewController*>(settings.top());
    ASSERT_NE(pictures, nullptr);
    // The stored value is not the row number: the default 1 ticks row 2, while the wifi row stores
    // 2.
    EXPECT_EQ(accessoryOfRow(*pictures, 2), ui::TableViewCellAccessoryType::Checkmark);  // 1: always
    settings.tap("wifi开启时显示");
    EXPECT_EQ(stored("picdownloads"), "2");
    EXPECT_EQ(OverallData::sharedOverallData()->nNetWorkType(), 2);
    settings.back();
    settings.back();

    // Upload quality, from "发送设置"; the width alone picks the ticked row.
    settings.tap("发送设置");
    auto* quality = dynamic_cast<QualityOfPictureViewController*>(settings.top());
    ASSERT_NE(quality, nullptr);
    settings.tap("一般品质");
    EXPECT_EQ(stored("imagequality_width"), "520");
    EXPECT_EQ(stored("imagequality_height"), "688");
    EXPECT_EQ(OverallData::sharedOverallData()->nPicQuality_height(), 688);
    // The height no longer fits any pair stored here, yet row 1 stays ticked because the width is
    // still 520. Changing the width to 18 then moves the tick to row 0 with the height left as it
    // was.
    OverallData::sharedOverallData()->setNPicQuality_height(1);
    EXPECT_EQ(quality->checkedRow(), 1);
    OverallData::sharedOverallData()->setNPicQuality_width(18);
    EXPECT_EQ(quality->checkedRow(), 0);
    settings.back();
    // Compares the object itself: going back returns to the same settings page and does not build
    // a new one.
    EXPECT_EQ(settings.top(), page);
}


// Follows one flip of the switch through the store, the announcement, the theme manager and the
// colours of three pages, then flips it back.
TEST(SettingsScreen, TheNightModeSwitchStoresAnnouncesAndShowsTheTheme) {
    Settings settings;
    auto* page = dynamic_cast<ConfigViewController*>(settings.top());
    ASSERT_NE(page, nullptr);
    // The library and picture pages listen once they are loaded.
    auto& library = *settings.shell.app->sourcesInformationNavigat->topViewController();
    auto& pictures = *settings.shell.app->picsourcesNavigat->topViewController();
    // Asking for the view loads it. Without this the two pages would not be listening yet and
    // would keep their old colour.
    library.view();
    pictures.view();
    ui::testing::settle();
    // Declared before the listener and so destroyed after it, as the callback writes into this
    // list by reference.
    std::vector<ns::Value> told;
    auto listener = std::make_shared<int>();
    ns::NotificationCenter::defaultCenter().addObserver(listener, "theme_used", [&](const ns::Notification& notice) {
        told.push_back(notice.userInfo);
    });

    // The row the table never shows carries the switch.
    auto row = page->tableView_cellForRowAtIndexPath(*page->table(), {1, 4});
    // The page was asked for this cell directly, since the table reports four rows in the section
    // and would never request index 4.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel().text(), "夜间模式");
    auto nightMode = std::dynamic_pointer_cast<ui::Switch>(row->accessoryView());
    ASSERT_TRUE(nightMode);
    // The tag equals the row's index.
    EXPECT_EQ(nightMode->tag(), 4);
    EXPECT_FALSE(nightMode->isOn());
    // Taken before the switch is touched, because the function answers for the theme in use at the
    // moment of the call.
    const gfx::Color normal = GlobalMethods::backgroundColor();

    // Setting the state in code does not fire the control's action, so the event is sent by hand
    // as a finger would cause it.
    nightMode->setOn(true);
    nightMode->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(stored("theme_used"), "night");
    // Exactly one announcement for one flip. The assertion also guards the indexing on the next
    // line.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], ns::Value::dictionary({{"selectedTheme", ns::Value("night")}}));
    EXPECT_EQ(QvThemeManager::sharedThemeManager().currentThemeIndex(), 1);
    EXPECT_TRUE(OverallData::sharedOverallData()->bCheckSet());
    const gfx::Color night = GlobalMethods::backgroundColor();
    // If both themes had the same colour, the three comparisons below would pass without any page
    // having changed.
    ASSERT_NE(night, normal);
    // No time is advanced between the event and these checks, so the pages must have repainted
    // while the announcement was being delivered.
    EXPECT_EQ(page->table()->backgroundColor(), night);
    EXPECT_EQ(library.view()->backgroundColor(), night);
    EXPECT_EQ(pictures.view()->backgroundColor(), night);
    EXPECT_TRUE(page->tableView_cellForRowAtIndexPath(*page->table(), {1, 4})->accessoryView());
    // A newly requested cell must show the switch on, so its state comes from the current theme
    // and not from the control tapped before.
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Switch>(
                    page->tableView_cellForRowAtIndexPath(*page->table(), {1, 4})->accessoryView())
                    ->isOn());

    nightMode->setOn(false);
    nightMode->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(stored("theme_used"), "normal");
    // The second flip adds one more announcement, not two, and the pages return to the colour
    // saved at the start.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], ns::Value::dictionary({{"selectedTheme", ns::Value("normal")}}));
    EXPECT_EQ(library.view()->backgroundColor(), normal);
    EXPECT_EQ(page->table()->backgroundColor(), normal);
}

// These rows lie beyond the four the table shows, so their selection is passed straight to the
// page instead of being tapped.
TEST(SettingsScreen, TheRowsAfterNightModeOpenTheOfflineCountAndTheFontSize) {
    Settings settings;
    auto* page = dynamic_cast<ConfigViewController*>(settings.top());
    ASSERT_NE(page, nullptr);
    page->tableView_didSelectRowAtIndexPath(*page->table(), {1, 4});
    ui::testing::advance(1.0);
    EXPECT_EQ(settings.top(), page) << "the night-mode row acts by its switch only";
    page->tableView_didSelectRowAtIndexPath(*page->table(), {1, 5});
    ui::testing::advance(1.0);
    EXPECT_NE(dynamic_cast<NumberOfDownViewController*>(settings.top()), nullptr);
    // Back to the settings page before the next row, so that the font page opens from there. The
    // page is the root of the stack, which keeps the pointer to it valid.
    settings.stack().popToRootViewController(false);
    page->tableView_didSelectRowAtIndexPath(*page->table(), {1, 6});
    ui::testing::advance(1.0);
    EXPECT_NE(dynamic_cast<FontConfigViewController*>(settings.top()), nullptr);
}
TEST(SettingsScreen, TheAccountRowsOpenTheAccountScreenAndThePostingIdentities) {
    Settings settings;
    settings.tap("帐号授权");
    EXPECT_NE(dynamic_cast<AccountViewController*>(settings.top()), nullptr);
    settings.back();
    // An assertion, since the next tap needs the settings page in front to find its row.
    ASSERT_NE(dynamic_cast<ConfigViewController*>(settings.top()), nullptr);
    settings.tap("自定义来源");
    EXPECT_NE(dynamic_cast<CustomSourceListViewController*>(settings.top()), nullptr);
    settings.back();
    EXPECT_NE(dynamic_cast<ConfigViewController*>(settings.top()), nullptr);
}

TEST(SettingsScreen, ClearCacheEmptiesTheDataCacheAndKeepsTheOfflineLists) {
    Settings settings;
    auto& cache = kit::DataCache::shared();
    // One entry on each side of the line: a cached picture that has to go and an offline list,
    // saved under "32", that has to stay.
    ASSERT_TRUE(cache.disk().setData("http://127.0.0.1/kept.jpg", "bytes"));
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveData_fileName(ns::Value::array({ns::Value("item")}), "32"));
    settings.tap("清除缓存");
    EXPECT_EQ(Settings::answerAlert("确定"), "清除缓存成功");
    EXPECT_FALSE(cache.disk().hasKey("http://127.0.0.1/kept.jpg"));
    EXPECT_TRUE(OverallMsg::sharedOverallMsg().readData("32").has_value());

    // Once more with nothing to clear: still a success.
    settings.tap("清除缓存");
    // Emptying a cache that is already empty must not count as a failure.
    EXPECT_EQ(Settings::answerAlert("确定"), "清除缓存成功");
}

TEST(SettingsScreen, ACacheThatCouldNotBeEmptiedIsReportedAsSuch) {
    Settings settings;
    auto* page = dynamic_cast<ConfigViewController*>(settings.top());
    ASSERT_NE(page, nullptr);
    // The end of the clearing is called directly with a failed result, so the message can be
    // checked without breaking the disk.
    page->endClearData(false);
    EXPECT_EQ(Settings::answerAlert("确定"), "清除缓存失败");
}

TEST(SettingsScreen, ClearCacheAndLogoutThatTheStoreRefusesSaySoAndLogoutTriesAgainOnConfirmation) {
    Settings settings;
    // Stored first, while the preferences folder can still be written; after the next step this
    // call would fail.
    ASSERT_TRUE(ns::UserDefaults::standard().setObject("sourcedownloadinfon_32", ns::Value("50.000000")));
    // The user-defaults store can no longer be written: its folder has become a file.
    const std::string preferences = ns::preferencesFolder();
    // The path is kept in a string and the folder replaced by a file of the same name. The
    // temporary stream closes at the end of its statement, so the file is in place before the
    // first tap.
    std::filesystem::remove_all(preferences);
    std::ofstream(preferences) << "in the way";

    settings.tap("清除缓存");
    EXPECT_EQ(Settings::answerAlert("确定"), "清除缓存失败");

    settings.tap("帐号注销");
    EXPECT_EQ(Settings::answerAlert("确定"), "是否确定注销");
    // Confirming the failure alert runs the logout again, and the store still refuses. Cancelling
    // the second failure alert ends the chain and leaves the user logged in.
    EXPECT_EQ(Settings::answerAlert("确定"), "注销失败") << "confirming tries again, and fails again";
    EXPECT_EQ(Settings::answerAlert("取消"), "注销失败");
    EXPECT_EQ(settings.shell.layers().back(), settings.shell.app->accountNavigat.get()) << "the settings stay";

    // Writable again, the next logout goes through.
    std::filesystem::remove(preferences);
    // Called for its effect: with the blocking file gone, it puts the folder back so the store can
    // write again.
    ns::preferencesFolder();
    settings.tap("帐号注销");
    EXPECT_EQ(Settings::answerAlert("确定"), "是否确定注销");
    // Logout does not finish within the tap, so the test waits until the login screen is the only
    // layer left.
    ASSERT_TRUE(ui::testing::waitFor([&] { return settings.shell.layers().size() == 1; }));
    EXPECT_EQ(settings.shell.layers()[0], settings.shell.app->loginNavigat.get());
}

// Puts something of the user in each place that keeps it, logs out, checks every place in turn,
// then logs in as someone else to see that nothing carries over.
TEST(SettingsScreen, LogoutLeavesNothingOfTheUserAndTheOtherUserLogsIn) {
    Settings settings;
    // This pointer keeps the old session alive past the logout. It lets the test look into the
    // emptied object and compare it with its successor, whose address cannot be the same while
    // this one exists.
    auto data = OverallData::sharedOverallData();
    ASSERT_EQ(data->accountArray().size(), 2u);
    auto& defaults = ns::UserDefaults::standard();
    // These entries have the account's name in their key, so the logout has to work through the
    // names before it forgets the accounts.
    for (const ns::Value& account : data->accountArray().items()) {
        const std::string name = account["name"].stringValue();
        defaults.setObject("topicContent_" + name, ns::Value::array({ns::Value("#登山#")}));
        defaults.setObject("SynchronousAccount_" + name, ns::Value::array({ns::Value::dictionary({{"bid", "1"}})}));
    }
    // A token kept under a user id that is no bound account's name goes too.
    ASSERT_TRUE(FansAnalysisToken::save(ns::Value::dictionary({{"access", "a"}, {"expires_in", "1"}, {"uid", "77"}})));
    ASSERT_TRUE(FansAnalysisToken::save(
        ns::Value::dictionary({{"access", "b"}, {"expires_in", "1"}, {"uid", "1850000001"}})));
    ASSERT_TRUE(StoredLogin::saveWeiboAccount(ns::Value::dictionary({{"name", "1850000001"}, {"token", "t"}})));
    WeibologinBinDingAccount::sharedWeibologinBinDingAccount().setWeibiDic(
        ns::Value::dictionary({{"name", "1850000001"}}));
    // Copied now, because the account in use can no longer be read from the session after the
    // logout.
    const std::string current = data->usedUserDic()["name"].stringValue();
    ASSERT_EQ(CurrentAccountSource::keep(ns::Value::dictionary({{"uid", current}, {"tokensecret", "s"}})),
              CurrentAccountSource::Outcome::kept);
    // A pair with opposite fates: the menu layout belongs to the user and goes, the font size is a
    // display setting and stays.
    defaults.setObject("Defaultmenu", ns::Value::array());
    defaults.setObject("fondsize", "14");
    // Makes sure there are cookies to lose; otherwise the check after the logout would prove
    // nothing.
    ASSERT_FALSE(ns::CookieStore::shared().cookies().empty());

    settings.tap("帐号注销");
    // Cancelling the question comes first and must leave the cookies alone, so nothing may be
    // cleared before the user confirms.
    EXPECT_EQ(Settings::answerAlert("取消"), "是否确定注销");
    EXPECT_FALSE(ns::CookieStore::shared().cookies().empty());
    settings.tap("帐号注销");
    EXPECT_EQ(Settings::answerAlert("确定"), "是否确定注销");
    ASSERT_TRUE(ui::testing::waitFor([&] { return settings.shell.layers().size() == 1; }));
    EXPECT_EQ(settings.shell.layers()[0], settings.shell.app->loginNavigat.get());
    // The delegate lets go of the whole settings stack, so a raw pointer to one of its pages must
    // not be used from here on.
    EXPECT_EQ(settings.shell.app->accountNavigat, nullptr);

    EXPECT_TRUE(ns::CookieStore::shared().cookies().empty());
    for (const char* name : {"1850000001", "linxiaoyu"}) {
        EXPECT_TRUE(defaults.objectForKey(std::string("topicContent_") + name).isAbsent()) << name;
        EXPECT_TRUE(defaults.objectForKey(std::string("SynchronousAccount_") + name).isAbsent()) << name;
    }
    // Both tokens go, the one under a bound account's name and the one under 77, so clearing by
    // account names alone would not be enough.
    EXPECT_TRUE(FansAnalysisToken::forUser("77").isAbsent());
    EXPECT_TRUE(FansAnalysisToken::forUser("1850000001").isAbsent());
    EXPECT_TRUE(StoredLogin::weiboAccount().isAbsent());
    EXPECT_FALSE(OverallMsg::sharedOverallMsg().storedAccount().has_value());
    // The credential store is separate from the user defaults and uses the same key name, so it is
    // checked apart from the loop over defaults below.
    EXPECT_EQ(ns::CredentialStore::shared().get("HFAccount_2.0", "demo"), std::nullopt);
    EXPECT_FALSE(WeibologinBinDingAccount::sharedWeibologinBinDingAccount().bCheckWeibo());
    EXPECT_TRUE(data->heldWeiboLogin().isAbsent()) << "a worker still holding the old session finds none";
    EXPECT_TRUE(data->sourceFromeDic().isAbsent());
    EXPECT_TRUE(CurrentAccountSource::forAccount(current).isAbsent());
    for (const char* key : {"HFused_2.0", "HFWeboAccount_2.0", "HFAccount_2.0", "Defaultmenu"})
        EXPECT_TRUE(defaults.objectForKey(key).isAbsent()) << key;
    // Asking for the shared object after a logout yields a new one, with no account in use and no
    // product login.
    const auto fresh = OverallData::sharedOverallData();
    EXPECT_NE(fresh, data);
    EXPECT_TRUE(fresh->usedUserDic().isAbsent());
    EXPECT_FALSE(fresh->bCheckHFAccount());
    // 14 is neither the default of 15 nor a leftover in memory: the new object can only have it
    // from the stored setting.
    EXPECT_EQ(fresh->nFontSize(), 14);  // the display settings stay
    // Lets the old session go before the next user logs in.
    data.reset();

    // The other demo user logs in through the welcome screen and finds only their own accounts.
    ASSERT_TRUE(ui::testing::tapPicture("loginbutton.png"));
    ui::testing::advance(1.0);
    auto* login = settings.shell.layers().back()->view().get();
    // Fields come in the order of the screen: the first takes the user name, the second the
    // password.
    auto fields = ui::testing::findAll<ui::TextField>(*login);
    ASSERT_GE(fields.size(), 2u);
    ASSERT_TRUE(ui::testing::typeInto(*fields[0], "zhangwei"));
    ASSERT_TRUE(ui::testing::typeInto(*fields[1], "zhang123"));
    ASSERT_TRUE(ui::testing::tapPicture("login_button.png"));
    // The home stack does not exist until the login succeeds, so the pointer is tested before it
    // is compared with the top layer.
    ASSERT_TRUE(ui::testing::waitFor([&] {
        return settings.shell.app->homePageNavigat &&
               settings.shell.layers().back() == settings.shell.app->homePageNavigat.get();
    }));
    const auto other = OverallData::sharedOverallData();
    EXPECT_EQ(other->accountArray().size(), 2u);
    // Both accounts must be this user's own. Together with the count of two, this rules out any
    // account left from the first user.
    for (const ns::Value& account : other->accountArray().items())
        EXPECT_TRUE(account["name"].stringValue() == "1850000002" || account["name"].stringValue() == "zhangwei88");
    EXPECT_FALSE(other->usedUserDic().isAbsent());
}

// The result "no" is handed to the end of the logout directly, with the store still writable. The
// failure is thus only reported, and a retry can really succeed.
TEST(SettingsScreen, AFailedLogoutSaysSoAndTriesAgainOnConfirmation) {
    Settings settings;
    auto* page = dynamic_cast<ConfigViewController*>(settings.top());
    ASSERT_NE(page, nullptr);
    page->endLogout("no");
    EXPECT_EQ(settings.shell.layers().back(), settings.shell.app->accountNavigat.get());
    EXPECT_EQ(Settings::answerAlert("取消"), "注销失败");
    EXPECT_EQ(settings.shell.layers().back(), settings.shell.app->accountNavigat.get());
    // The cancelled alert is gone, so the failure is reported once more to try the other button.
    page->endLogout("no");
    EXPECT_EQ(Settings::answerAlert("确定"), "注销失败");
    // Confirming starts a real logout, which ends as a normal one does: the login screen alone and
    // no stored account.
    ASSERT_TRUE(ui::testing::waitFor([&] { return settings.shell.layers().size() == 1; }));
    EXPECT_EQ(settings.shell.layers()[0], settings.shell.app->loginNavigat.get());
    EXPECT_FALSE(OverallMsg::sharedOverallMsg().storedAccount().has_value());
}

TEST(SettingsScreen, WithoutAnAccountTheAccountScreenComesOverTheSettings) {
    hftest::StandIn standIn;
    // Scripted before the shell exists, so a store lookup made while the program starts already
    // gets the empty result.
    standIn.script("appstore_host",
                   R"({"path": "/lookup", "status": 200, "body": "{\"resultCount\":0,\"results\":[]}"})");
    shelltest::Shell shell;
    shell.app->MenuShow();
    ui::testing::advance(1.0);
    auto& stack = *shell.app->accountNavigat;
    ASSERT_EQ(shell.layers().back(), &stack);
    // The settings page is at the bottom and the account screen has been pushed on top of it.
    ASSERT_EQ(stack.viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<ConfigViewController*>(stack.viewControllers()[0].get()), nullptr);
    auto* accounts = dynamic_cast<AccountViewController*>(stack.topViewController().get());
    ASSERT_NE(accounts, nullptr);

    // It cannot be left for the settings without an account.
    auto item = accounts->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    // The button in the place of "back" brings up an alert. Cancelling it keeps the same account
    // screen on top, so the settings below stay out of reach.
    ui::testing::tap(*item->customView());
    EXPECT_EQ(Settings::answerAlert("取消"), "没有绑定账号,请绑定账号或退出！");
    EXPECT_EQ(stack.topViewController().get(), accounts);
}
