// The application shell against the stand-in, used as a person would: launch, welcome, registration, login,
// side menu and sections, the tab area with its overlays and account switches, the version check, and snapshots of
// the shell's screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AppVersion.h"
#include "support/PictureWords.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/Login/LoginHomeViewController.h"
#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "Classes/Menu/MainMenuViewController.h"
#include "Classes/NewerShowPageViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/CustomUIPageControl.h"
#include "foundation/CookieStore.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "kits/ProgressOverlay.h"
#include "support/StandIn.h"
#include "timelines/TimelineFixture.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/MemoryWarnings.h"

#include <fmt/format.h>

using shelltest::Shell;
using timelinetest::queriesTo;

namespace {

// The store knows no newer version, so no update offer lies over the screens.
void quietStore(hftest::StandIn& standIn) {
    standIn.script("appstore_host",
                   R"({"path": "/lookup", "count": 20, "status": 200, "body": "{\"resultCount\":0,\"results\":[]}"})");
}

// Launches and waits (in real time, for the stand-in) until the first screen is up.
void launch(Shell& shell) {
    ui::Application::shared().launch();
    ASSERT_TRUE(ui::testing::waitFor([&] { return !shell.app->isLaunching(); }));
}

int installRecords(hftest::StandIn& standIn) {
    const auto log = ns::parseJson(standIn.log("product_api"));
    int count = 0;
    if (log)
        for (const auto& request : log->items())
            if (request["path"].stringValue() == "/client/index.php") ++count;
    return count;
}

// The view of the screen on top (the keyboard and alerts lie above it).
ui::View& topView(Shell& shell) { return *shell.layers().back()->view(); }

void typeField(ui::View& root, std::size_t index, const std::string& text) {
    auto fields = ui::testing::findAll<ui::TextField>(root);
    ASSERT_LT(index, fields.size());
    ASSERT_TRUE(ui::testing::typeInto(*fields[index], text));
}

// Taps the field, deletes what it holds key by key and types the new text.
void retypeField(ui::View& root, std::size_t index, const std::string& text) {
    auto fields = ui::testing::findAll<ui::TextField>(root);
    ASSERT_LT(index, fields.size());
    ASSERT_TRUE(ui::testing::typeInto(*fields[index], ""));
    for (int key = 0; key < 64 && !fields[index]->text().empty(); ++key) ui::Keyboard::shared().deleteBackward();
    ASSERT_TRUE(fields[index]->text().empty());
    ASSERT_TRUE(ui::testing::typeInto(*fields[index], text));
}

void tapIn(ui::View& root, const std::string& text) {
    auto* view = ui::testing::findByText(root, text);
    ASSERT_NE(view, nullptr) << text;
    ui::testing::tap(*view);
}

// Opens the side menu from the section screen on top with its menu button; the whole section slides aside.
void openMenu(Shell& shell) {
    auto* top = shell.layers().back();
    auto controller = ui::testing::topController(*shell.window);
    ASSERT_TRUE(controller);
    auto button = controller->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(button && button->customView());
    ui::testing::tap(*button->customView());
    ui::testing::advance(0.3);
    EXPECT_EQ(top->view()->frame().origin.x, BaseMenuViewController::kOpenX);
}

bool showsProgress(ui::View& root) {
    for (auto* overlay : ui::testing::findAll<kit::ProgressOverlay>(root))
        if (overlay->isShowing()) return true;
    return false;
}

void expectAlert(const std::string& message) {
    ASSERT_TRUE(ui::testing::waitFor([] { return !ui::testing::visibleAlerts().empty(); })) << message;
    EXPECT_EQ(ui::testing::visibleAlerts().back()->message(), message);
    ui::testing::pressAlertButton("确定");
}

}  // namespace

TEST(ShellLaunch, FirstLaunchSendsOneInstallRecordAndShowsTheWelcomeScreen) {
    hftest::StandIn standIn;
    quietStore(standIn);
    {
        Shell shell;
        launch(shell);
        EXPECT_EQ(installRecords(standIn), 1);
        EXPECT_EQ(ns::UserDefaults::standard().objectForKey("hfinst").stringValue(), kAppVersion);
        EXPECT_EQ(ns::UserDefaults::standard().objectForKey("kAFKReviewTrollerRunCountDefault").intValue(), 0);
        ASSERT_EQ(shell.layers().size(), 1u);
        EXPECT_EQ(shell.layers()[0], shell.app->loginNavigat.get());
        // No failure lies over it, and the store knows no newer version to offer.
        EXPECT_TRUE(ui::testing::visibleAlerts().empty());
    }
    Shell again;
    launch(again);
    EXPECT_EQ(installRecords(standIn), 1);
}

TEST(ShellLaunch, AnOlderRecordedVersionCountsAsAFirstLaunch) {
    hftest::StandIn standIn;
    quietStore(standIn);
    ns::UserDefaults::standard().setObject("hfinst", "1.50");
    Shell shell;
    launch(shell);
    EXPECT_EQ(installRecords(standIn), 1);
}

TEST(ShellLaunch, StoredProductLoginFillsTheSessionAndShowsTheHomePage) {
    hftest::StandIn standIn;
    quietStore(standIn);
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
    Shell shell;
    launch(shell);
    auto data = OverallData::sharedOverallData();
    EXPECT_TRUE(data->bCheckHFAccount());
    EXPECT_EQ(data->accountArray().size(), 2u);
    EXPECT_FALSE(data->usedUserDic().isAbsent());
    EXPECT_EQ(data->easeyAccountList().size(), 1u);
    EXPECT_EQ(data->souhuAccountList().size(), 1u);
    EXPECT_FALSE(ns::CookieStore::shared().cookiesForUrl(standIn.host("product_api_host") + "/api/index.php").empty());
    ASSERT_EQ(shell.layers().size(), 2u);
    EXPECT_EQ(shell.layers()[0], shell.app->mainMenuNavigat.get());
    EXPECT_EQ(shell.layers()[1], shell.app->homePageNavigat.get());
}

TEST(ShellLaunch, RefusedStoredLoginShowsTheServersMessageThenTheWelcomeScreen) {
    hftest::StandIn standIn;
    quietStore(standIn);
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "wrong-password"));
    Shell shell;
    ui::Application::shared().launch();
    ASSERT_TRUE(ui::testing::waitFor([] { return !ui::testing::visibleAlerts().empty(); }));
    EXPECT_EQ(ui::testing::visibleAlerts().front()->title(), "提示");
    ASSERT_TRUE(ui::testing::waitFor([&] { return !shell.app->isLaunching(); }));
    EXPECT_FALSE(OverallData::sharedOverallData()->bCheckHFAccount());
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
}

TEST(ShellLaunch, StoredMicroblogLoginThatIsNoLongerBoundAsksForTheProductLogin) {
    hftest::StandIn standIn;
    quietStore(standIn);
    StoredLogin::saveWeiboAccount(ns::Value::dictionary(
        {{"name", "9999999999"}, {"type", "SINA"}, {"key", "unknown-token"}, {"secret", "unknown-token"}}));
    Shell shell;
    ui::Application::shared().launch();
    expectAlert("绑定账号信息过期，请重新登陆鹤帆账号！");
    ASSERT_TRUE(ui::testing::waitFor([&] { return !shell.app->isLaunching(); }));
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
}

// No stand-in: every service address is a closed port. The reason stays over the welcome screen.
void expectUnreachableServerSaidOverTheWelcomeScreen() {
    Shell shell;
    launch(shell);
    const auto alerts = ui::testing::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back()->message(), "网络异常");
    EXPECT_EQ(shell.window->subviews().back(), alerts.back());
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
}

TEST(ShellLaunch, AStoredProductLoginWhileTheServerIsUnreachableSaysWhy) {
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
    expectUnreachableServerSaidOverTheWelcomeScreen();
}

TEST(ShellLaunch, AStoredMicroblogLoginWhileTheServerIsUnreachableSaysWhy) {
    StoredLogin::saveWeiboAccount(
        ns::Value::dictionary({{"name", "1850000001"}, {"type", "SINA"}, {"key", "token"}, {"secret", "token"}}));
    expectUnreachableServerSaidOverTheWelcomeScreen();
}

namespace {

// Launches, has the shell show the guide (nothing in the program does), swipes through its pages as a person
// would, taps where the hot area is on each, and returns once the last page's tap closed it.
void launchAndWalkThroughTheGuide(Shell& shell) {
    launch(shell);
    EXPECT_FALSE(shell.app->newerPage) << "a launch opens no guide";
    shell.app->showNewerPageinWindow();
    ui::testing::settle();
    auto guide = shell.app->newerPage;
    ASSERT_TRUE(guide);
    ASSERT_EQ(shell.layers().back(), guide.get());
    // The picture starts 20 points above the guide, which starts under the status bar.
    const gfx::Point hotArea{44 + 229 / 2, 372 + 37 / 2};
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(guide->myPageCT()->numberLabel()->text(), std::to_string(page + 1));
        if (page < 2) {
            ui::testing::tapAt(*shell.window, hotArea);
            ui::testing::advance(1.0);
            ASSERT_EQ(shell.layers().back(), guide.get()) << "page " << page + 1 << " closed the guide";
            ui::testing::drag(*guide->pages(), -200, 0);
            ui::testing::advance(1.0);
        }
    }
    EXPECT_EQ(guide->pages()->contentOffset().x, 640);
    ui::testing::tapAt(*shell.window, hotArea);
    ui::testing::advance(1.0);
    EXPECT_FALSE(guide->view()->window());
}

}  // namespace

TEST(ShellGuide, TheGuideOverTheWelcomeScreenClosesAtItsLastPage) {
    hftest::StandIn standIn;
    quietStore(standIn);
    Shell shell;
    launchAndWalkThroughTheGuide(shell);
    ASSERT_EQ(shell.layers().size(), 1u);
    EXPECT_EQ(shell.layers()[0], shell.app->loginNavigat.get());
}

TEST(ShellGuide, ClosingTheGuideShowsTheWelcomeScreenAlsoOverTheHomePage) {
    hftest::StandIn standIn;
    quietStore(standIn);
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
    Shell shell;
    launchAndWalkThroughTheGuide(shell);
    ASSERT_TRUE(shell.app->loginNavigat);
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
    EXPECT_TRUE(shell.app->homePageNavigat);
}

TEST(ShellJourney, WelcomeRegisterLoginMenuAndEverySection) {
    hftest::StandIn standIn;
    quietStore(standIn);
    Shell shell;
    launch(shell);

    // Registration of a new account: the menu is uncovered and the user is asked to bind an account.
    ASSERT_TRUE(ui::testing::tapPicture("registbutton.png"));
    ui::testing::advance(1.0);
    auto& registration = topView(shell);
    ASSERT_NE(ui::testing::findByText(registration, "注册帐户"), nullptr);
    typeField(registration, 0, "newuser1");
    typeField(registration, 1, "newuser1@example.com");
    typeField(registration, 2, "secret123");
    ASSERT_TRUE(ui::testing::tapPicture("registration_button.png"));
    expectAlert("您的鹤帆帐号:newuser1已经注册成功，请绑定微博账号");
    ui::testing::advance(1.0);
    ASSERT_EQ(shell.layers().size(), 1u);
    EXPECT_EQ(shell.layers()[0], shell.app->mainMenuNavigat.get());
    EXPECT_TRUE(OverallData::sharedOverallData()->bCheckHFAccount());

    // Log out the way the settings screen does, then log in with the demo account: a wrong password is refused
    // with the server's reason, the name stays, and the retyped password gets in.
    OverallData::ClearOverallData();
    shell.app->clearAllView();
    shell.app->LoginShow();
    ui::testing::settle();
    ASSERT_TRUE(ui::testing::tapPicture("loginbutton.png"));
    ui::testing::advance(1.0);
    typeField(topView(shell), 0, "demo");
    typeField(topView(shell), 1, "wrong-password");
    ASSERT_TRUE(ui::testing::tapPicture("login_button.png"));
    expectAlert("密码错误");
    EXPECT_EQ(shell.layers().back(), shell.app->loginNavigat.get());
    ASSERT_NE(ui::testing::findByText(topView(shell), "demo"), nullptr);
    retypeField(topView(shell), 1, "demo123");
    ASSERT_TRUE(ui::testing::tapPicture("login_button.png"));
    ASSERT_TRUE(ui::testing::waitFor([&] { return shell.layers().back() == shell.app->homePageNavigat.get(); }));
    EXPECT_EQ(shell.layers().front(), shell.app->mainMenuNavigat.get());

    // Every section from the side menu, each one's menu button leading back to it, the five-tab area included.
    // A switch leaves only the menu and the new section on the window, nothing of the section before it.
    const std::pair<const char*, ui::ViewController*> sections[] = {
        {"信息源", shell.app->sourcesInformationNavigat.get()}, {"图片库", shell.app->picsourcesNavigat.get()},
        {"我的微博", shell.app->tabBarController.get()},        {"话题跟踪", shell.app->topicNavigat.get()},
        {"设置", shell.app->accountNavigat.get()},             {"我的微博", shell.app->tabBarController.get()},
        {"首页", shell.app->homePageNavigat.get()},
    };
    for (const auto& [row, stack] : sections) {
        openMenu(shell);
        tapIn(*shell.app->mainMenuNavigat->view(), row);
        ui::testing::advance(1.0);
        // A section that loads on showing (the home timeline) is used once its overlay has gone.
        ASSERT_TRUE(ui::testing::waitFor([&] { return !showsProgress(*stack->view()); })) << row;
        EXPECT_EQ(shell.layers(), (std::vector<ui::ViewController*>{shell.app->mainMenuNavigat.get(), stack})) << row;
        EXPECT_EQ(shell.window->subviews().size(), 2u) << row;
        EXPECT_EQ(stack->view()->frame().origin.x, 0) << row;
        EXPECT_EQ(stack->view()->layer().shadowOpacity(), 0) << row;
        // A touch at the right edge would land on the new section.
        ui::View* edge = shell.window->hitTest({310, 300}, nullptr);
        EXPECT_TRUE(edge && edge->isDescendantOf(stack->view().get())) << row;
    }
}

TEST(ShellVersionCheck, OffersAnUpdateOnlyForANewerStoreVersion) {
    hftest::StandIn standIn;
    Shell shell;
    const std::pair<const char*, bool> cases[] = {{"1.61", true}, {"2.0", true}, {kAppVersion, false},
                                                  {"1.6", false}, {"1.6.1", false}};
    for (const auto& [version, offered] : cases) {
        standIn.script("appstore_host", std::string(R"({"path": "/lookup", "status": 200, "body": )") +
                                            R"("{\"resultCount\":1,\"results\":[{\"version\":\")" + version +
                                            R"(\",\"releaseNotes\":\"notes\"}]}"})");
        const auto before = ui::testing::visibleAlerts().size();
        HFPilot_2_0AppDelegate::checkVersion(shell.app);
        ui::testing::settle();
        const auto alerts = ui::testing::visibleAlerts();
        EXPECT_EQ(alerts.size(), before + (offered ? 1 : 0)) << version;
        if (offered) {
            EXPECT_EQ(alerts.back()->title(), std::string("鹤帆助手") + version);
            EXPECT_EQ(alerts.back()->message(), "notes");
            ui::testing::pressAlertButton("升级");
            EXPECT_NE(ui::Application::shared().openedURLs().back().find("/cn/app/he-fan-zhu-shou/id700000001?mt=8"),
                      std::string::npos);
        }
    }
}

namespace {

// The texts on the window that a reader cannot make out: every glyph pixel of a label or a text field (found by
// rendering the window with and without the texts) must give the text's colour 4.5:1 on the pixel behind it.
std::vector<std::string> illegibleTexts(ui::Window& window) {
    struct Text {
        ui::View* view;
        std::string words;
        gfx::Color colour;
    };
    std::vector<Text> texts;
    for (auto* label : ui::testing::findAll<ui::Label>(window))
        if (ui::testing::isShown(*label) && !label->text().empty())
            texts.push_back({label, label->text(), label->textColor()});
    for (auto* field : ui::testing::findAll<ui::TextField>(window))
        if (ui::testing::isShown(*field))
            texts.push_back({field, field->text().empty() ? field->placeholder() : field->text(),
                             field->text().empty() ? field->placeholderColor : field->textColor});
    auto paint = [](const Text& text, const gfx::Color& colour) {
        if (auto* label = dynamic_cast<ui::Label*>(text.view)) label->setTextColor(colour);
        if (auto* field = dynamic_cast<ui::TextField*>(text.view)) {
            (field->text().empty() ? field->placeholderColor : field->textColor) = colour;
            field->setNeedsDisplay();
        }
    };
    for (const Text& text : texts) paint(text, gfx::Color::clear());
    const auto behind = ui::renderToImage(window, 1);
    std::vector<std::string> out;
    // One text at a time, so that a text covered by another screen finds no pixels of its own.
    for (const Text& text : texts) {
        paint(text, text.colour);
        const auto shown = ui::renderToImage(window, 1);
        paint(text, gfx::Color::clear());
        const gfx::Rect r = text.view->convertRect(text.view->bounds(), nullptr).intersection(window.bounds());
        double worst = 21;
        gfx::Color worstBack;
        for (int y = int(r.y()); y < int(r.maxY()); ++y)
            for (int x = int(r.x()); x < int(r.maxX()); ++x) {
                const gfx::Color back = behind->pixelAt(x, y), glyph = shown->pixelAt(x, y);
                if (std::abs(back.r - glyph.r) + std::abs(back.g - glyph.g) + std::abs(back.b - glyph.b) < 0.05) continue;
                const double a = text.colour.a;
                const gfx::Color ink = gfx::Color::rgb(text.colour.r * a + back.r * (1 - a),
                                                       text.colour.g * a + back.g * (1 - a),
                                                       text.colour.b * a + back.b * (1 - a));
                if (const double ratio = gfx::contrastRatio(ink, back); ratio < worst) worst = ratio, worstBack = back;
            }
        if (worst < 4.5)
            out.push_back(fmt::format("\"{}\" {:.2f}:1 on rgb({:.0f}, {:.0f}, {:.0f})", text.words, worst,
                                      worstBack.r * 255, worstBack.g * 255, worstBack.b * 255));
    }
    for (const Text& text : texts) paint(text, text.colour);
    return out;
}

// The first screens a person sees, in one theme: each is written as "NAME-THEME.png" for a look, shows what it
// should, and every text on it is legible on the pictures behind it.
void tourInTheme(const std::string& theme) {
    hftest::StandIn standIn;
    quietStore(standIn);
    ns::UserDefaults::standard().setObject("theme_used", ns::Value(theme));
    Shell shell;
    launch(shell);
    auto shoot = [&](const std::string& name, std::initializer_list<const char*> texts,
                     std::initializer_list<const char*> pictures) {
        for (const char* text : texts) EXPECT_NE(ui::testing::findByText(*shell.window, text), nullptr) << name << text;
        for (const char* picture : pictures)
            EXPECT_NE(ui::testing::findByImage(*shell.window, gfx::imageNamed(picture)), nullptr) << name << picture;
        EXPECT_TRUE(std::filesystem::exists(ui::testing::snapshot(*shell.window, name + "-" + theme))) << name;
        for (const auto& text : illegibleTexts(*shell.window)) ADD_FAILURE() << name << " (" << theme << "): " << text;
        for (const auto& words : hftest::picturesWithOtherWords(*shell.window)) ADD_FAILURE() << name << ": " << words;
        for (const auto& face : ui::testing::textsWithoutGlyphs(*shell.window)) ADD_FAILURE() << name << ": " << face;
    };
    shoot("welcome", {}, {"loginbutton.png", "registbutton.png", "hfzhushou.png", "loginland.png"});
    ASSERT_TRUE(ui::testing::tapPicture("registbutton.png"));
    ui::testing::advance(1.0);
    shoot("registration", {"注册帐户", "昵称:", "邮箱:", "密码:", "你还可以从以下微博登陆"},
          {"registration_button.png", "registration_edit.png", "sina_log.png", "tencent_long.png"});
    tapIn(topView(shell), "登录");
    ui::testing::advance(1.0);
    shoot("login", {"登陆", "昵称:", "密码:", "你还可以从以下微博登陆"}, {"login_button.png", "login_edit.png"});
    typeField(topView(shell), 0, "demo");
    typeField(topView(shell), 1, "demo123");
    ASSERT_TRUE(ui::testing::tapPicture("login_button.png"));
    ASSERT_TRUE(ui::testing::waitFor([&] { return shell.layers().back() == shell.app->homePageNavigat.get(); }));
    ui::testing::advance(1.0);
    shoot("home", {"写微博", "信息源", "图片库", "我的微博", "话题跟踪", "添加", "林小雨"},
          {"xweibo.png", "homeview_backimage.png", "fanhui.png"});
    openMenu(shell);
    shoot("menu", {"首页", "我的微博", "信息源", "图片库", "话题跟踪", "设置"}, {"mainMenu_selet.png"});
}

}  // namespace

TEST(ShellSnapshots, FirstScreensInTheNormalThemeAreLegible) { tourInTheme("normal"); }

TEST(ShellSnapshots, FirstScreensInTheNightThemeAreLegible) { tourInTheme("night"); }

// The slideshow shows each welcome picture enlarged and moved aside; the part of it where the picture table lets
// texts stand stays in view on every turn.
TEST(ShellWelcome, TheSlideshowKeepsEachPicturesTextsInView) {
    hftest::StandIn standIn;
    quietStore(standIn);
    Shell shell;
    launch(shell);
    auto welcome = std::dynamic_pointer_cast<LoginHomeViewController>(shell.app->loginNavigat->viewControllers().front());
    ASSERT_TRUE(welcome && welcome->slideshow());
    const auto& slideshow = *welcome->slideshow();
    const char* names[] = {"New_wellcome_Image1.jpg", "New_wellcome_Image2.jpg", "New_wellcome_Image3.jpg"};
    for (const char* name : names) {
        const auto* spec = hftest::pictureTable().find(name);
        ASSERT_TRUE(spec && spec->option("shown")) << name;
        gfx::Rect texts;
        ASSERT_EQ(std::sscanf(spec->option("shown")->c_str(), "%lf:%lf:%lf:%lf", &texts.origin.x, &texts.origin.y,
                              &texts.size.width, &texts.size.height),
                  4);
        const auto& picture = *slideshow.currentImageView();
        ASSERT_EQ(picture.image(), gfx::imageNamed(name));
        // The slideshow's bounds in the picture's own points.
        const double scale = picture.frame().width() / picture.image()->size().width;
        const gfx::Rect seen{-picture.frame().x() / scale, -picture.frame().y() / scale,
                             slideshow.bounds().width() / scale, slideshow.bounds().height() / scale};
        EXPECT_LE(seen.minX(), texts.minX()) << name;
        EXPECT_GE(seen.maxX(), texts.maxX()) << name;
        EXPECT_LE(seen.minY(), texts.minY()) << name;
        EXPECT_GE(seen.maxY(), texts.maxY()) << name;
        ui::testing::advance(3.0);
    }
}

namespace {

// Opens a section from the side menu and waits until its overlay has gone.
void openSection(Shell& shell, const std::string& row, ui::ViewController& stack) {
    openMenu(shell);
    tapIn(*shell.app->mainMenuNavigat->view(), row);
    ui::testing::advance(1.0);
    ASSERT_EQ(shell.layers().back(), &stack) << row;
    ASSERT_TRUE(ui::testing::waitFor([&] { return !showsProgress(*stack.view()); })) << row;
}

// The screen at the root of the tab area's selected tab.
ui::ViewController* shownTab(Shell& shell) {
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(shell.app->tabBarController->selectedViewController());
    return stack && !stack->viewControllers().empty() ? stack->viewControllers().front().get() : nullptr;
}

// Taps the tab bar's tab with the title where a person taps it.
void tapTab(Shell& shell, const std::string& title) {
    auto& bar = shell.app->tabBarController->tabBar();
    for (std::size_t i = 0; i < bar.items().size(); ++i)
        if (bar.items()[i]->title() == title) {
            ui::testing::tap(*bar.viewForItem(i));
            ui::testing::advance(0.5);
            return;
        }
    FAIL() << "no tab " << title;
}

// Opens the switcher from the title of the screen on top and taps the first account of the section's strip
// (0: Sina, 1: Tencent).
void switchAccount(Shell& shell, int section) {
    auto screen = ui::testing::topController(*shell.window);
    ASSERT_TRUE(screen && screen->navigationItem().titleView());
    ui::testing::tap(*screen->navigationItem().titleView());
    ui::testing::advance(0.5);
    for (auto* table : ui::testing::findAll<ui::TableView>(*shell.window)) {
        if (!std::dynamic_pointer_cast<NewBaseAccountListViewController>(table->dataSource())) continue;
        auto cell = table->cellForRowAtIndexPath({section, 0});
        ASSERT_TRUE(cell);
        for (auto* tile : ui::testing::findAll<ui::Button>(*cell))
            if (tile->frame().size.height == 80) {
                ui::testing::tap(*tile);
                ui::testing::advance(1.0);
                // Screens let go before the switch come back on the new account's lists.
                ui::testing::forgetWhatScreensShowed();
                return;
            }
    }
    FAIL() << "no switcher with a tile in section " << section;
}

// The demo user logged in with the Tencent account current, in the tab area on its home tab.
struct ShellTabArea : ::testing::Test {
    hftest::StandIn standIn;
    Shell shell;
    ui::TabBarController* tabs = nullptr;
    HomeweiboViewController* home = nullptr;

    void SetUp() override {
        quietStore(standIn);
        ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
        ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value("linxiaoyu"));
        launch(shell);
        ASSERT_EQ(shell.layers().back(), shell.app->homePageNavigat.get());
        ASSERT_EQ(OverallData::sharedOverallData()->nUsedType(), 0);
        tabs = shell.app->tabBarController.get();
        openSection(shell, "我的微博", *tabs);
        home = dynamic_cast<HomeweiboViewController*>(shownTab(shell));
        ASSERT_TRUE(home);
    }
};

}  // namespace

TEST_F(ShellTabArea, ATabTappedWhileAnotherTabsListIsOnItsWayIsShown) {
    const auto asked = [&] { return queriesTo(standIn, "tencent_api", "/api/statuses/user_timeline").size(); };
    const std::size_t before = asked();
    standIn.script("tencent_api_host", R"({"path": "/api/statuses/user_timeline", "hold": true})");
    tapTab(shell, "记录");
    ASSERT_TRUE(ui::testing::waitFor([&] { return asked() > before; })) << "the sent list is held at the server";
    EXPECT_TRUE(showsProgress(*tabs->view())) << "the records show their overlay while the list is on its way";
    EXPECT_EQ(shownTab(shell)->title(), "记录");

    tapTab(shell, "主页");
    EXPECT_EQ(shownTab(shell), home);
    standIn.release();
    ASSERT_TRUE(ui::testing::waitForWorkers());
}

TEST_F(ShellTabArea, AfterAnAccountSwitchOnTheHomePageTheHomeTabLoadsTheNewAccountsPosts) {
    for (const char* title : {"消息", "我的资料", "转播", "记录"}) {
        tapTab(shell, title);
        ASSERT_EQ(shownTab(shell)->title(), title);
        ASSERT_TRUE(ui::testing::waitFor([&] { return !showsProgress(*tabs->view()); })) << title;
    }

    openSection(shell, "首页", *shell.app->homePageNavigat);
    // The home tab's view is let go while the home page covers it.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(home->isViewLoaded());
    switchAccount(shell, 0);
    ASSERT_EQ(OverallData::sharedOverallData()->nUsedType(), 1);
    ASSERT_TRUE(ui::testing::tapPicture("xweibo.png"));
    ui::testing::advance(1.0);
    auto composer = std::dynamic_pointer_cast<SentViewController>(ui::testing::topController(*shell.window));
    ASSERT_TRUE(composer);
    auto texts = ui::testing::findAll<ui::TextView>(*composer->view());
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(ui::testing::typeInto(*texts.front(), "换了账号再看主页"));
    auto send = composer->navigationItem().rightBarButtonItem();
    if (send->title() != "发送") ui::testing::tap(*send->customView());
    ASSERT_EQ(composer->navigationItem().rightBarButtonItem()->title(), "发送");
    ui::testing::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(ui::testing::waitFor([] { return !ui::testing::visibleAlerts().empty(); }));
    EXPECT_EQ(ui::testing::visibleAlerts().back()->message(), "发送成功！");
    ui::testing::pressAlertButton("确定");
    ui::testing::advance(1.0);
    ui::testing::tap(*composer->navigationItem().leftBarButtonItem()->customView());
    ui::testing::advance(1.0);
    ASSERT_EQ(ui::testing::topController(*shell.window), shell.app->homePageNavigat->topViewController());

    // Back in the tab area, the records ask for the new account's sent posts; 主页 is tapped while they are on
    // their way.
    standIn.clearLog();
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/user_timeline.json", "hold": true})");
    openMenu(shell);
    tapIn(*shell.app->mainMenuNavigat->view(), "我的微博");
    ui::testing::advance(1.0);
    ASSERT_EQ(shell.layers().back(), tabs);
    ASSERT_EQ(shownTab(shell)->title(), "记录");
    ASSERT_TRUE(
        ui::testing::waitFor([&] { return !queriesTo(standIn, "sina_v2", "/2/statuses/user_timeline.json").empty(); }));
    tapTab(shell, "主页");
    ASSERT_EQ(shownTab(shell), home);
    ASSERT_TRUE(ui::testing::waitFor([&] { return !home->isLoading(); }));
    EXPECT_GT(home->postCount(), 0u) << "the Sina account's home timeline";
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/statuses/friends_timeline.json").size(), 1u);
    standIn.release();
    ASSERT_TRUE(ui::testing::waitForWorkers());
}
