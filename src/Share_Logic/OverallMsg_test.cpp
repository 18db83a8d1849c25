/*
 * Exercises the alerts, settings, login and offline lists through the shared OverallMsg, then
 * checks the results in the stores and on screen rather than through return values alone. The
 * alert tests start a test application first, since they inspect its list of alerts. The other
 * tests write to the shared defaults, credential store and caches folder, so what they leave there
 * can be seen by whatever runs later in the same environment.
 */
#include "Share_Logic/OverallMsg.h"

#include "Share_Logic/OverallData.h"
#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Records each press as a tag and index pair, so one comparison shows both which alert was
// answered and with which button.
struct ChoiceDelegate : ui::AlertViewDelegate {
    std::vector<std::pair<int, int>> clicks;  // alert tag, button index
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        clicks.emplace_back(alert.tag(), index);
    }
};

TEST(OverallMsg, AlertFormsAndTheirButtons) {
    const auto window = ui::testing::startApplication();
    auto& msg = OverallMsg::sharedOverallMsg();
    auto& app = ui::Application::shared();
    const auto delegate = std::make_shared<ChoiceDelegate>();

    // An absent message must suppress all four forms, even when a delegate and a tag are supplied.
    msg.showPromptMain(std::nullopt);
    msg.showPrompt_delegatetag(std::nullopt, delegate);
    msg.showSelectPrompt_delegatetag(std::nullopt, delegate);
    msg.showSelectPromptWithTage_delegatetag_tag(std::nullopt, delegate, 3);
    EXPECT_TRUE(app.shownAlerts().empty());

    msg.showPromptMain("网络异常");
    // Shown while the first alert is still up; the checks below expect both to be visible, in the
    // order they were shown.
    msg.showSelectPromptWithTage_delegatetag_tag("确定删除？", delegate, 10);
    const auto alerts = app.visibleAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "网络异常");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alerts[0]->cancelButtonIndex(), 0);
    ASSERT_EQ(alerts[1]->numberOfButtons(), 2);
    EXPECT_EQ(alerts[1]->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alerts[1]->buttonTitleAtIndex(1), "确定");
    EXPECT_EQ(alerts[1]->cancelButtonIndex(), 0);
    // Both alerts have a button with this title. The recorded pair, tag 10 and index 1, proves
    // that the press reached the later alert; the first one has no delegate and would have
    // recorded nothing.
    ASSERT_TRUE(ui::testing::pressAlertButton("确定"));
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<int, int>>{{10, 1}}));
}

TEST(OverallMsg, WorkerWaitsUntilItsAlertIsShownOnTheMainThread) {
    const auto window = ui::testing::startApplication();
    // Written by the worker and polled by the main thread, hence atomic.
    std::atomic<bool> returned = false;
    ns::startWorker([&] {
        OverallMsg::sharedOverallMsg().showPromptMain("发送成功！");
        returned = true;
    });
    // The main loop has to run here, because showPromptMain makes the worker wait for it. Blocking
    // the main thread until the worker ended would leave both waiting.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return returned.load(); }, 10));
    // The flag is set only after showPromptMain returns, so once it is seen the alert must already
    // be visible, with no further turn of the loop.
    const auto alerts = ui::Application::shared().visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "发送成功！");
}

TEST(OverallMsg, SettingsAreStoredAsDecimalTextAndReadBackAsIntegers) {
    auto& msg = OverallMsg::sharedOverallMsg();
    EXPECT_TRUE(msg.saveFondSize(17));
    EXPECT_TRUE(msg.savePicLoad(2));
    EXPECT_TRUE(msg.saveDownloadcount(50));
    // The fractional width tells truncation from rounding: 520.9 must come back as 520, not 521.
    EXPECT_TRUE(msg.saveImageQuality({520.9, 688.0}));

    auto& defaults = ns::UserDefaults::standard();
    EXPECT_EQ(defaults.objectForKey("fondsize"), ns::Value("17"));
    EXPECT_EQ(defaults.objectForKey("picdownloads"), ns::Value("2"));
    EXPECT_EQ(defaults.objectForKey("downloadcount"), ns::Value("50"));
    EXPECT_EQ(defaults.objectForKey("imagequality_width"), ns::Value("520"));
    EXPECT_EQ(defaults.objectForKey("imagequality_height"), ns::Value("688"));

    // The settings survive into a fresh store and the session state reads them as integers.
    ns::UserDefaults reopened(defaults.path());
    // A second store opened on the same path sees just what has reached the file, so this fails if
    // the write was still held in memory.
    EXPECT_EQ(reopened.integerForKey("fondsize"), 17);
    OverallData data;
    // The session state has to be loaded before its fields are compared. The value saved as
    // picdownloads comes back as nNetWorkType.
    data.getSetInfon();
    EXPECT_EQ(data.nFontSize(), 17);
    EXPECT_EQ(data.nNetWorkType(), 2);
    EXPECT_EQ(data.nDowncount(), 50);
    EXPECT_EQ(data.nPicQuality_width(), 520);
    EXPECT_EQ(data.nPicQuality_height(), 688);
    EXPECT_TRUE(data.bCheckSet());
}

TEST(OverallMsg, ProductLoginKeepsOneUserAndThePasswordOutOfTheDefaults) {
    auto& msg = OverallMsg::sharedOverallMsg();
    auto& credentials = ns::CredentialStore::shared();
    ASSERT_TRUE(msg.saveAccount_PassWord("alice", "secret-1"));
    // Saving a second user must replace the first in both stores, which the checks below confirm
    // one by one.
    ASSERT_TRUE(msg.saveAccount_PassWord("bob", "secret-2"));

    const ns::Value stored = ns::UserDefaults::standard().objectForKey("HFAccount_2.0");
    // Comparing the whole dictionary also proves that no password entry sits beside the name.
    EXPECT_EQ(stored, ns::Value::dictionary({{"userName", "bob"}}));
    EXPECT_EQ(credentials.get("HFAccount_2.0", "bob"), "secret-2");
    EXPECT_FALSE(credentials.get("HFAccount_2.0", "alice"));
    const auto login = msg.storedAccount();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userName, "bob");
    EXPECT_EQ(login->password, "secret-2");
    // Searches the raw bytes of the preferences file, so the password would be noticed under any
    // key.
    const auto preferences = ns::readFile(ns::UserDefaults::standard().path());
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->find("secret-2"), std::string::npos);
}

TEST(OverallMsg, LegacyPasswordMovesIntoTheCredentialStoreOnce) {
    auto& defaults = ns::UserDefaults::standard();
    // Builds the old layout by hand, since saveAccount_PassWord no longer writes a password into
    // the dictionary.
    defaults.setObject("HFAccount_2.0", ns::Value::dictionary({{"userName", "carol"}, {"password", "old-pass"}}));
    const auto login = OverallMsg::sharedOverallMsg().storedAccount();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->password, "old-pass");
    // One read is enough to move the password: the dictionary now holds the name alone, and the
    // credential store has the rest.
    EXPECT_EQ(defaults.objectForKey("HFAccount_2.0"), ns::Value::dictionary({{"userName", "carol"}}));
    EXPECT_EQ(ns::CredentialStore::shared().get("HFAccount_2.0", "carol"), "old-pass");

    // Only the defaults entry is removed and the password item stays behind. No login is reported
    // all the same, because the stored name decides.
    defaults.removeObject("HFAccount_2.0");
    EXPECT_FALSE(OverallMsg::sharedOverallMsg().storedAccount());
}

TEST(OverallMsg, OfflineListsRoundTripUnderSafeNamesOnly) {
    auto& msg = OverallMsg::sharedOverallMsg();
    const std::string folder = ns::appendPathComponent(ns::cachesFolder(), "LoadDataPic");
    // Expects a caches folder that does not yet hold a list named 12.
    EXPECT_FALSE(msg.readData("12"));

    // Mixes an integer with non-ASCII text, so the round trip also checks that value types and
    // encoding survive the XML.
    const ns::Value items = ns::Value::array({ns::Value::dictionary({{"id", 7}, {"title", "早安"}})});
    ASSERT_TRUE(msg.saveData_fileName(items, "12"));
    EXPECT_TRUE(ns::fileExists(ns::appendPathComponent(folder, "sourcedownloadinfon_12.plist")));
    EXPECT_EQ(msg.readData("12"), items);

    // Covers a parent path, a separator, the empty name, a dot and non-ASCII characters. Saving
    // must fail for the same names that get no path.
    for (const char* name : {"../12", "a/b", "", "12.plist", "名字"}) {
        EXPECT_FALSE(msg.getLoadDataPath(name)) << name;
        EXPECT_FALSE(msg.saveData_fileName(items, name)) << name;
    }
    EXPECT_TRUE(msg.getLoadDataPath("cat_9-x"));
    // The name 13 would be accepted, so it is the dictionary that causes the refusal.
    EXPECT_FALSE(msg.saveData_fileName(ns::Value::dictionary(), "13"));

    // Written past saveData_fileName to put unusable content under a valid name; readData must
    // give nothing instead of passing it on.
    ASSERT_TRUE(ns::writeFileAtomically(ns::appendPathComponent(folder, "sourcedownloadinfon_14.plist"), "garbage"));
    EXPECT_FALSE(msg.readData("14"));
}

}  // namespace
