// The screen for content another program hands over, opened with the record the delegate reads from a hand-over
// address, posted as a person would, and the calls back; and what becomes of such an address handed to the program.
#include <gtest/gtest.h>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/SourcesInformation/OpenViewController.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "composer/ComposerFixture.h"
#include "foundation/UserDefaults.h"
#include "services/ChatShareKit.h"
#include "settings/SettingsFixture.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/TextView.h"

using settingstest::Settings;
namespace t = ui::testing;

namespace {

// The addresses the calling program is expected to be opened with. The scheme is the last field of
// the hand-over address used below, demoapp, and the percent-encoded rest differs only in its
// ending between success and cancelling.
constexpr const char* kCompleted = "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E6%88%90%E5%8A%9F";
constexpr const char* kCancelled = "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E5%8F%96%E6%B6%88";

// Starts the program with a chosen account in use and opens the posting screen on a hand-over
// record. Settings is held by pointer because a plain member would be built before the
// constructor's body, and so before the account is stored.
struct HandOver {
    std::unique_ptr<Settings> settings;

    explicit HandOver(const std::string& current) {
        ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value(current));
        settings = std::make_unique<Settings>();
    }

    // The screen opened over the settings section with the record of `url`.
    std::shared_ptr<OpenViewController> open(const std::string& url) {
        // An address that gives no record yields a null screen, so each caller asserts on the
        // result before using it.
        auto record = HFPilot_2_0AppDelegate::creatDicForLibiary(url);
        if (!record) return nullptr;
        auto screen = std::make_shared<OpenViewController>();
        // The record is set before the screen is presented, so it is there when the view loads.
        // The navigation controller around it supplies the bar whose buttons the tests tap.
        screen->setSourcesEditDic(std::move(*record));
        settings->stack().presentViewController(std::make_shared<ui::NavigationController>(screen), true);
        t::advance(1.0);
        return screen;
    }

    // When the right button is not yet "发送", a first tap brings it up. The item is then fetched
    // again, since the one read before that tap may have been replaced.
    static void tapSend(OpenViewController& screen) {
        auto right = screen.navigationItem().rightBarButtonItem();
        if (right->title() != "发送") t::tap(*right->customView());
        t::tap(*screen.navigationItem().rightBarButtonItem()->customView());
    }

    // The list belongs to the shared application and not to this fixture, so it can outlive one
    // HandOver.
    static std::vector<std::string> opened() { return ui::Application::shared().openedURLs(); }
};

}  // namespace

// The callback must wait for the user: the alert is looked at first, with nobody called, and only
// its button leads to the opened address.
TEST(HandOverScreen, APostToEitherServiceCallsTheProgramBackOnceItsAlertIsAnswered) {
    struct Case {
        const char* account;
        const char* service;
        const char* path;
        const char* success;
    };
    // The account decides which service takes the post. The two success messages differ too: only
    // the Sina one ends with an exclamation mark.
    for (const Case& c : {Case{"1850000001", "sina_v2", "/statuses/update.json", "发送成功！"},
                          Case{"linxiaoyu", "tencent_api", "/t/add", "发送成功"}}) {
        SCOPED_TRACE(c.account);
        HandOver handOver(c.account);
        // Plus signs part five fields: text, name, path, picture type and the caller's scheme.
        // Here the middle three are empty, which leaves a plain text post.
        auto screen = handOver.open("revodez://好歌推荐给大家++++demoapp");
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->navigationController()->presentingViewController(),
                  handOver.settings->shell.app->accountNavigat.get());
        EXPECT_EQ(screen->textView()->text(), "好歌推荐给大家");
        // Cleared just before sending, so the single request expected below can only come from
        // this tap.
        handOver.settings->standIn.clearLog();
        HandOver::tapSend(*screen);
        ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
        EXPECT_EQ(t::visibleAlerts().back()->message(), c.success);
        const auto sent = composertest::received(handOver.settings->standIn, c.service, c.path);
        ASSERT_EQ(sent.size(), 1u);
        // The body is form-encoded, so the text is looked for in its percent-encoded form.
        EXPECT_TRUE(composertest::has(sent[0], "%E5%A5%BD%E6%AD%8C")) << sent[0];
        EXPECT_TRUE(HandOver::opened().empty()) << "nobody is called back before the alert is answered";
        EXPECT_TRUE(t::pressAlertButton("确定"));
        t::advance(1.0);
        EXPECT_EQ(HandOver::opened(), std::vector<std::string>{kCompleted});
        ASSERT_TRUE(t::waitFor([&] { return !screen->isSending(); }));
        t::advance(1.0);
        EXPECT_FALSE(handOver.settings->shell.app->accountNavigat->presentedViewController()) << "the screen closes";
        // The second account expects an empty list of opened addresses before its alert is
        // answered, so the first one's callback must not be carried over.
        ui::Application::shared().resetForTesting();
    }
}

TEST(HandOverScreen, ARefusedPostCallsNobodyBackAndLeavingCallsBackAsCancelled) {
    HandOver handOver("1850000001");
    // The count of two covers both sends of this test. The alert shows the program's own wording
    // for this refusal, not the service's "repeated".
    handOver.settings->standIn.script("sina_v2_host", R"({"path": "/2/statuses/update.json", "status": 400, "count": 2,
        "body": "{\"error\":\"repeated\",\"error_code\":20019,\"request\":\"/statuses/update.json\"}"})");
    auto screen = handOver.open("revodez://一样的话++++demoapp");
    ASSERT_NE(screen, nullptr);
    HandOver::tapSend(*screen);
    EXPECT_EQ(Settings::answerAlert("确定"), "相同微博只能发送一次");
    // Waits for the first send to end, so that the next tap starts a new one.
    ASSERT_TRUE(t::waitFor([&] { return !screen->isSending(); }));
    // Without the product account logged in the refusal is shown all the same.
    OverallData::sharedOverallData()->setBCheckHFAccount(false);
    HandOver::tapSend(*screen);
    EXPECT_EQ(Settings::answerAlert("确定"), "相同微博只能发送一次");
    ASSERT_TRUE(t::waitFor([&] { return !screen->isSending(); }));
    // After two refusals the caller has heard nothing and the text is still there for another try.
    EXPECT_TRUE(HandOver::opened().empty());
    EXPECT_EQ(screen->textView()->text(), "一样的话");

    // Leaving the emptied screen calls the program back as cancelled.
    screen->textView()->setText("");
    // With the text emptied, the left button closes the screen without an alert to answer, and the
    // callback carries the cancelled address.
    t::tap(*screen->navigationItem().leftBarButtonItem()->customView());
    t::advance(1.0);
    EXPECT_EQ(HandOver::opened(), std::vector<std::string>{kCancelled});
    EXPECT_FALSE(handOver.settings->shell.app->accountNavigat->presentedViewController());
}

TEST(HandOverScreen, APathIsAnAddressOnlyWithAnHttpOrHttpsPrefix) {
    HandOver handOver("1850000001");
    // The path holds "http" inside a file name but does not begin with it. Looking for those
    // letters anywhere would take this path for a full address.
    auto screen = handOver.open("revodez://看这张+图+photos/httpd.jpg+jpg+demoapp");
    ASSERT_NE(screen, nullptr);
    // A relative path is joined to the configured picture host under /attachment/weibo/. The host
    // is read from the build settings, so the check follows their value.
    EXPECT_EQ(screen->libraryUrl(),
              BuildSettings::shared().string("product_image_host") + "/attachment/weibo/photos/httpd.jpg");
}

TEST(HandOverScreen, AHandOverAddressGoesToTheChatKitLikeAnyOtherAndOpensNothing) {
    HandOver handOver("1850000001");
    auto& chat = kit::ChatShareKit::shared();
    chat.clearRecords();
    // The kit's answer is the program's: it takes its own hand-back and nothing else.
    const std::string chatReturn = chat.appId() + "://oauth?code=1";
    // One address with all five fields and one that ends after the picture type: both are refused
    // while the kit does not know their scheme.
    for (const char* url : {"revodez://好歌推荐给大家++++demoapp", "revodez://文字+名+路径+jpg"})
        EXPECT_FALSE(ui::Application::shared().handleOpenURL(url, "demoapp")) << url;
    EXPECT_TRUE(ui::Application::shared().handleOpenURL(chatReturn));
    // A hand-over address reaches the kit itself, not the posting screen.
    chat.registerApp(OpenViewController::kScheme);
    const std::string handOverAddress = "revodez://好歌推荐给大家++++demoapp";
    EXPECT_TRUE(ui::Application::shared().handleOpenURL(handOverAddress));
    t::advance(1.0);
    // Only accepted addresses are recorded, in the order they came. The two refused ones leave no
    // entry.
    EXPECT_EQ(chat.handledURLs(), (std::vector<std::string>{chatReturn, handOverAddress}));
    // Three signs that no posting screen came of it: the delegate holds none, the settings stack
    // presents nothing and no caller was opened.
    EXPECT_EQ(handOver.settings->shell.app->sendweibo, nullptr);
    EXPECT_FALSE(handOver.settings->stack().presentedViewController());
    EXPECT_TRUE(HandOver::opened().empty());
}
