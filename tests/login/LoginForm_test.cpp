// The product login and registration forms as a person uses them: the back image that turns into "取消" while the
// keyboard is up, the form that grows with the keyboard, the checks made before anything is sent, and the ways out
// of a registration opened from the login screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Menu/Login/LoginViewController.h"
#include "Classes/Menu/Login/RegistrationViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

using shelltest::Shell;
namespace t = ui::testing;

namespace {

struct LoginForm : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell;

    void SetUp() override {
        // Scripted before the shell exists, so that a lookup during the launch already finds an
        // empty store result.
        standIn.script("appstore_host",
                       R"({"path": "/lookup", "count": 20, "status": 200, "body": "{\"resultCount\":0,\"results\":[]}"})");
        shell = std::make_unique<Shell>();
        ui::Application::shared().launch();
        ASSERT_TRUE(t::waitFor([&] { return !shell->app->isLaunching(); }));
        ASSERT_TRUE(t::tapPicture("loginbutton.png"));
        // Lets the transition run out, so that the login screen is on top when it is checked.
        t::advance(1.0);
        ASSERT_TRUE(login());
    }
    void TearDown() override { shell.reset(); }

    ui::NavigationController& stack() { return *shell->app->loginNavigat; }
    // Null when another screen is on top, so the tests also use it to ask whether the login screen
    // is showing.
    std::shared_ptr<LoginViewController> login() {
        return std::dynamic_pointer_cast<LoginViewController>(stack().topViewController());
    }
    // Back on the welcome screen, its registration button.
    std::shared_ptr<RegistrationViewController> registrationFromWelcome() {
        // Popping without animation puts the welcome screen back at once. The result is null if
        // its button cannot be tapped or leads to a different screen.
        stack().popToRootViewController(false);
        t::settle();
        if (!t::tapPicture("registbutton.png")) return nullptr;
        t::advance(1.0);
        return std::dynamic_pointer_cast<RegistrationViewController>(stack().topViewController());
    }
    // Needs a screen whose bar has a left item with a custom view; both forms set one up.
    static ui::View& backImage(ui::ViewController& screen) { return *screen.navigationItem().leftBarButtonItem()->customView(); }
    static std::string backText(ui::ViewController& screen) {
        auto labels = t::findAll<ui::Label>(backImage(screen));
        return labels.empty() ? "" : labels.front()->text();
    }
    // The height of the content, not of the frame: the form grows by becoming scrollable further.
    // The first scroll view found is taken as the form.
    static double formHeight(ui::ViewController& screen) {
        return t::findAll<ui::ScrollView>(*screen.view()).front()->contentSize().height;
    }
    // The tests rely on the order: name then password on the login screen, and name, mail address,
    // password on the registration screen.
    static std::vector<ui::TextField*> fields(ui::ViewController& screen) {
        return t::findAll<ui::TextField>(*screen.view());
    }
    // The message is read before the button is pressed, because pressing it closes the alert. If
    // none comes up in time, the answer is a text that no alert uses.
    std::string answerAlert() {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "no alert";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton("确定");
        t::settle();
        return message;
    }
    // Counts by the action in the query, because other product calls share the log. Each
    // comparison adds 0 or 1.
    int loginRequests() {
        int count = 0;
        if (const auto log = ns::parseJson(standIn.log("product_api")))
            for (const auto& request : log->items())
                count += request["query"].stringValue().find("action=login") != std::string::npos;
        return count;
    }
};

TEST_F(LoginForm, TheFormGrowsWithTheKeyboardAndTheBackImageThenOnlyPutsItAway) {
    auto screen = login();
    EXPECT_EQ(backText(*screen), "返回");
    EXPECT_EQ(formHeight(*screen), 480);

    // A keyboard 216 high gives 680, any other 720.
    const struct {
        double keyboard;
        double form;
    } cases[] = {{216, 680}, {250, 720}};
    // The closed form is 480 high, so the first case adds 200 and the second 240. The height is
    // set before typing, since typing is what raises the keyboard.
    for (const auto& c : cases) {
        ui::Keyboard::shared().setHeight(c.keyboard);
        ASSERT_TRUE(t::typeInto(*fields(*screen)[0], "x"));
        EXPECT_EQ(formHeight(*screen), c.form) << c.keyboard;
        EXPECT_EQ(backText(*screen), "取消");
        // With the keyboard up this tap ends the editing and goes no further; the screen must
        // still be on top afterwards.
        t::tap(backImage(*screen));
        t::settle();
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
        EXPECT_EQ(formHeight(*screen), 480);
        EXPECT_EQ(backText(*screen), "返回");
        EXPECT_EQ(stack().topViewController(), screen) << "the tap only put the keyboard away";
    }
    // The keyboard is shared by the whole process, so a changed height would reach the tests that
    // follow.
    ui::Keyboard::shared().setHeight(ui::Keyboard::kDefaultHeight);

    // Without the keyboard the back image leaves for the welcome screen.
    t::tap(backImage(*screen));
    t::advance(1.0);
    // Just the welcome screen is left.
    EXPECT_EQ(stack().viewControllers().size(), 1u);
}

TEST_F(LoginForm, AnEmptyNameOrPasswordIsRefusedUnsentAndTheFieldsEmptyOnReturn) {
    auto screen = login();
    ASSERT_TRUE(t::tapPicture("login_button.png"));
    EXPECT_EQ(answerAlert(), "账号不能为空");
    // With a name filled in, the same button now complains about the password: the name is checked
    // first.
    ASSERT_TRUE(t::typeInto(*fields(*screen)[0], "demo"));
    ASSERT_TRUE(t::tapPicture("login_button.png"));
    EXPECT_EQ(answerAlert(), "密码不能为空");
    EXPECT_FALSE(screen->isPanelShown());
    EXPECT_EQ(loginRequests(), 0);

    // A name of blanks is sent as typed; the server's refusal is shown.
    ASSERT_TRUE(t::typeInto(*fields(*screen)[0], "   "));
    ASSERT_TRUE(t::typeInto(*fields(*screen)[1], "demo123"));
    ASSERT_TRUE(t::tapPicture("login_button.png"));
    EXPECT_NE(answerAlert(), "账号不能为空");
    // Exactly one, because the two refused taps before it sent nothing.
    EXPECT_EQ(loginRequests(), 1);

    // Covering the screen and uncovering it makes it appear again, and that is when it empties its
    // fields.
    stack().pushViewController(std::make_shared<ui::ViewController>(), false);
    stack().popViewController(false);
    t::settle();
    for (auto* field : fields(*screen)) EXPECT_EQ(field->text(), "");
}

TEST_F(LoginForm, ARegistrationOpenedHereClosesByEitherBarItemAndItsSuccessPopsThisScreen) {
    auto screen = login();
    // The registration is presented in a navigation controller of its own, so it is reached
    // through that controller's top screen. The lambda returns a value, which rules out ASSERT
    // macros inside it; the caller checks for null.
    const auto openRegistration = [&] {
        t::tap(*screen->navigationItem().rightBarButtonItem()->customView());
        t::advance(1.0);
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack().presentedViewController());
        EXPECT_TRUE(presented);
        return presented ? std::dynamic_pointer_cast<RegistrationViewController>(presented->topViewController())
                         : nullptr;
    };
    // Both bar items have to dismiss the registration. The right one must not push a second login
    // screen, as the login is already underneath.
    for (const bool byLoginItem : {false, true}) {
        auto registration = openRegistration();
        ASSERT_TRUE(registration);
        // True when the login screen presented it, false when the welcome screen pushed it; the
        // bar items behave accordingly.
        EXPECT_TRUE(registration->bCheck);
        ui::BarButtonItem& item = byLoginItem ? *registration->navigationItem().rightBarButtonItem()
                                              : *registration->navigationItem().leftBarButtonItem();
        t::tap(*item.customView());
        t::advance(1.0);
        EXPECT_EQ(stack().presentedViewController(), nullptr) << byLoginItem;
        EXPECT_EQ(stack().topViewController(), screen) << "nothing pushed";
    }

    // Opened from here, a login that succeeded elsewhere takes this screen off the stack.
    EXPECT_TRUE(screen->bWeiCheck);
    // Posted by hand in place of a real login, so just the screen's reaction is tested: it pops
    // itself, while the overlay remains the front layer.
    ns::NotificationCenter::defaultCenter().post("LoginSuccess");
    t::advance(1.0);
    EXPECT_EQ(stack().viewControllers().size(), 1u);
    EXPECT_EQ(shell->layers().back(), shell->app->loginNavigat.get()) << "the overlay stays";
}

TEST_F(LoginForm, ARegistrationPushedByTheWelcomeScreenPushesTheLoginAndPopsBack) {
    auto registration = registrationFromWelcome();
    ASSERT_TRUE(registration);
    EXPECT_FALSE(registration->bCheck);
    EXPECT_FALSE(stack().isNavigationBarHidden());

    t::tap(*registration->navigationItem().rightBarButtonItem()->customView());
    t::advance(1.0);
    EXPECT_TRUE(login()) << "登录 pushes a login screen";
    // The welcome screen, the registration and the login it pushed. Going back from here takes two
    // pops.
    EXPECT_EQ(stack().viewControllers().size(), 3u);
    stack().popViewController(false);
    t::settle();

    t::tap(backImage(*registration));
    t::advance(1.0);
    EXPECT_EQ(stack().viewControllers().size(), 1u) << "返回 pops it";
    EXPECT_TRUE(stack().isNavigationBarHidden()) << "the welcome screen is full screen again";
}

// A registration let go under a memory warning while the login it pushed covers it shows what was typed when back.
TEST_F(LoginForm, ARegistrationLetGoWhileCoveredShowsWhatWasTypedWhenBack) {
    auto registration = registrationFromWelcome();
    ASSERT_TRUE(registration);
    const std::vector<std::string> typed{"新来的用户", "new@example.cn", "secret12"};
    for (std::size_t i = 0; i < typed.size(); ++i) ASSERT_TRUE(t::typeInto(*fields(*registration).at(i), typed[i]));

    t::tap(*registration->navigationItem().rightBarButtonItem()->customView());
    t::advance(1.0);
    ASSERT_TRUE(login());
    ui::Application::shared().receiveMemoryWarning();
    // Without this the rest would prove nothing: a view that was kept would show the typed texts
    // anyway.
    ASSERT_FALSE(registration->isViewLoaded());
    stack().popViewController(false);
    t::settle();

    // Looked up again, because the earlier field pointers belonged to the view that was let go.
    const auto shown = fields(*registration);
    ASSERT_EQ(shown.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(shown[i]->text(), typed[i]) << i;
    EXPECT_EQ(backText(*registration), "返回");
}

TEST_F(LoginForm, AfterAMicroblogButtonTheOverlaysBarDrawsNoThemedBackground) {
    auto screen = login();
    EXPECT_NE(stack().navigationBar().tag(), -1);
    // Nothing but its width of 73 and its tag tells the microblog button from the other buttons of
    // the form.
    for (auto* button : t::findAll<ui::Button>(*screen->view()))
        if (button->frame().size.width == 73 && button->tag() == 1) t::tap(*button);
    t::advance(1.0);
    EXPECT_NE(stack().topViewController(), screen);
    // The tag of -1 marks the bar as unthemed. It was different before the tap, so opening the
    // authorization screen set it.
    EXPECT_EQ(stack().navigationBar().tag(), -1);
}

}  // namespace
