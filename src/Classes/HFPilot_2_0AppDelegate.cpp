/*
 * Builds the application's navigation stacks and moves them on and off one window. Launch creates
 * the stacks, covers the window with a waiting screen, and lets a worker do the first-run record
 * and the stored login before the main thread picks the login screen or the menu. Later section
 * changes slide the old stacks out, take them off, then slide the chosen one in. Workers hold the
 * delegate by weak pointer and return through performOnMain before touching views. The stack
 * pointers are shared state: clearAllView empties them, and MenuShow rebuilds them when the tab
 * controller is gone.
 */
#include "Classes/HFPilot_2_0AppDelegate.h"

#include <exception>
#include <vector>

#include "AppVersion.h"
#include "Classes/Menu/Config/ConfigViewController.h"
#include "Classes/Menu/Config/FansAnalysisViewController.h"
#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "Classes/Menu/Login/LoginHomeViewController.h"
#include "Classes/Menu/MainMenuViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"
#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusComposers.h"
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Classes/Menu/Myweibo/Recrode/RecordWeiboViewController.h"
#include "Classes/Menu/Myweibo/myInfoViewController.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"
#include "Classes/Menu/SourcesInformation/OpenViewController.h"
#include "Classes/Menu/Topic/TopicListViewController.h"
#include "Classes/NewerShowPageViewController.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/AFKReviewTroller.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/QvThemeManager.h"
#include "Share_Logic/Service.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/CustomImage.h"
#include "Settings/BuildSettings.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "graphics/Image.h"
#include "services/ChatShareKit.h"
#include "services/DataCache.h"
#include "services/UsageStatistics.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/Window.h"

namespace {

// Puts a controller's view on the window, on top, with the appearance calls a window gives its screens.
void putOnWindow(ui::Window& window, ui::ViewController& controller) {
    // Whether the view is new to this window must be read before removeFromSuperview, which would
    // make each view look new. A view already here is only lifted to the top, without a second
    // round of appearance calls.
    const auto& view = controller.view();
    const bool appearing = view->window() != &window;
    if (appearing) controller.beginAppearanceTransition(true, false);
    view->removeFromSuperview();
    window.addSubview(view);
    if (appearing) controller.endAppearanceTransition();
}

// Counterpart of putOnWindow. A null controller, an unloaded view or a view on no window is left
// alone, so callers may use it freely and the disappearance calls stay paired with a real removal.
// isViewLoaded comes before view() so that a view is not loaded merely to be removed.
void takeOffWindow(ui::ViewController* controller) {
    if (!controller || !controller->isViewLoaded() || !controller->view()->window()) return;
    controller->beginAppearanceTransition(false, false);
    controller->view()->removeFromSuperview();
    controller->endAppearanceTransition();
}

// Runs at launch and again at each return to the foreground, so whatever is added here must bear
// being repeated within one process.
void startStatistics() {
    auto& statistics = kit::UsageStatistics::shared();
    statistics.startWithAppKey(BuildSettings::shared().string("statistics_app_key"), 0, "hfchannel");
    statistics.updateOnlineConfig();
}

std::string hexOf(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The byte must be unsigned: as a signed char, 0xA7 would be negative and its shift would
    // index before the table. Here 0xA7 gives 10 and 7, written as "a7", so the text is always
    // twice as long as the input and keeps leading zeros.
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}

}  // namespace

// Gives null when the application has no delegate, as after endApplication, or one of another
// type, so callers must be ready for that.
std::shared_ptr<HFPilot_2_0AppDelegate> HFPilot_2_0AppDelegate::shared() {
    return std::dynamic_pointer_cast<HFPilot_2_0AppDelegate>(ui::Application::shared().delegate());
}

HFPilot_2_0AppDelegate::HFPilot_2_0AppDelegate() = default;
HFPilot_2_0AppDelegate::~HFPilot_2_0AppDelegate() = default;

// Sections 1, 2 and 5, and any number not listed, need an account. addOperateViewController asks
// this before it moves anything.
bool HFPilot_2_0AppDelegate::sectionOpensWithoutAccount(int section) {
    return section == 0 || section == 3 || section == 4 || section == 6 || section == 7;
}

// -- Launch and life cycle.

bool HFPilot_2_0AppDelegate::application_didFinishLaunchingWithOptions(ui::Application& app, const ns::Value&) {
    app.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    app.setStatusBarHidden(false);
    app.registerForRemoteNotificationTypes(7);
    startStatistics();
    // startApplication normally sets the window beforehand; this covers a launch without one. It
    // has to come before initWindow, which uses the window unchecked.
    if (!window) window = std::make_shared<ui::Window>();
    // First reading of the network state, the value applicationWillEnterForeground compares with
    // later.
    NetType = Service::isNetWork();
    installStatusComposers();
    // The stacks are built before initWindow starts the login worker, so they are ready when its
    // result leads to MenuShow.
    initAllView();
    initWindow();
    // The callback holds a plain this, so the registration must not outlive the delegate. The
    // direct changeTheme call below applies the current theme without waiting for a first
    // notification.
    themeObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
        "theme_used", [this](const ns::Notification&) { updateTheme(); });
    changeTheme();
    kit::ChatShareKit::shared().registerApp(BuildSettings::shared().string("chat_app_id"));
    return true;
}

void HFPilot_2_0AppDelegate::updateTheme() { changeTheme(); }

void HFPilot_2_0AppDelegate::changeTheme() {
    CustomImage::install();
    ui::NavigationBar::setDefaultBackgroundImage(QvThemeManager::sharedThemeManager().themeImage("nav_back.png"));
}

void HFPilot_2_0AppDelegate::applicationWillEnterForeground(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
    startStatistics();
    const int now = Service::isNetWork();
    // Only a change from 2 to 1 while the application was away brings the traffic warning; staying
    // at 1 does not repeat it. NetType is overwritten after the comparison, because the old value
    // is needed for it.
    if (NetType == 2 && now == 1) OverallMsg::sharedOverallMsg().showPromptMain("当前为2G/3G网络，请注意流量");
    NetType = now;
}

void HFPilot_2_0AppDelegate::applicationDidEnterBackground(ui::Application&) {
    if (sendweibo) sendweibo->ClearData();
}

bool HFPilot_2_0AppDelegate::application_handleOpenURL(ui::Application&, const std::string& url) {
    return kit::ChatShareKit::shared().handleOpenURL(url, weak_from_this());
}

// Splits an opening link into its fields at the plus signs. After the scheme prefix,
// "hello+cat+/a/b+png+back" gives content "hello", a picture with name "cat", path "/a/b" and type
// "png", and openurl "back". A text without the prefix at its very start, with fewer than five
// parts, or with a fifth part that isCallbackScheme refuses gives nullopt; parts past the fifth
// are ignored.
std::optional<ns::Value> HFPilot_2_0AppDelegate::creatDicForLibiary(const std::string& text) {
    const std::string prefix = std::string(OpenViewController::kScheme) + "://";
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    const auto parts = ns::splitText(ns::replaceAll(text, prefix, ""), "+");
    if (parts.size() < 5 || !OpenViewController::isCallbackScheme(parts[4])) return std::nullopt;
    return ns::Value::dictionary(
        {{"content", ns::Value(parts[0])},
         {"picture", ns::Value::dictionary({{"name", ns::Value(parts[1])},
                                            {"path", ns::Value(parts[2])},
                                            {"type", ns::Value(parts[3])}})},
         {"openurl", ns::Value(parts[4])}});
}

void HFPilot_2_0AppDelegate::applicationDidReceiveMemoryWarning(ui::Application&) {
    kit::DataCache::shared().clearMemory();
}

void HFPilot_2_0AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::string& deviceToken) {
    DriveToken = hexOf(deviceToken);
}

void HFPilot_2_0AppDelegate::application_didReceiveRemoteNotification(ui::Application& app, const ns::Value&) {
    app.setApplicationIconBadgeNumber(0);
}

// Called at launch, and again by MenuShow once clearAllView has dropped the stacks. Each call
// makes new controllers and also starts another version check. The login, download, web and
// newcomer screens are not made here but when first shown.
void HFPilot_2_0AppDelegate::initAllView() {
    QvThemeManager::sharedThemeManager();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSentImage();
    images.getMyWeibo();
    images.getMenuImage();

    auto topic = std::make_shared<TopicListViewController>();
    topic->setBCheckShowAccount(false);
    topicNavigat = std::make_shared<ui::NavigationController>(topic);

    auto home = std::make_shared<HomeViewController>();
    home->setViewNameMsg("homeViewController");
    homePageNavigat = std::make_shared<ui::NavigationController>(home);

    auto fans = std::make_shared<FansAnalysisViewController>();
    fans->setViewNameMsg("FansAnalysisViewController");
    fansanalysisNavigat = std::make_shared<ui::NavigationController>(fans);

    auto sources = std::make_shared<SourcesListViewController>();
    sources->setViewNameMsg("SourceInfoHomepageViewController");
    sourcesInformationNavigat = std::make_shared<ui::NavigationController>(sources);

    auto config = std::make_shared<ConfigViewController>();
    config->setViewNameMsg("ConfigViewController");
    config->setBCheckShowAccount(false);
    accountNavigat = std::make_shared<ui::NavigationController>(config);

    auto pictures = std::make_shared<PicSourcesListViewController>();
    pictures->setViewNameMsg("PicSourcesListViewController");
    pictures->setBCheckShowAccount(false);
    picsourcesNavigat = std::make_shared<ui::NavigationController>(pictures);

    mainMenuNavigat = std::make_shared<ui::NavigationController>(std::make_shared<MainMenuViewController>());
    mainMenuNavigat->navigationBar().setTag(CustomImage::kMenuBarTag);

    tabBarController = std::make_shared<ui::TabBarController>();
    // weak_from_this is empty until a shared_ptr owns the delegate, so this method cannot be
    // called from the constructor.
    tabBarController->setDelegate(weak_from_this());
    struct Tab {
        const char* title;
        std::shared_ptr<ui::ViewController> root;
        gfx::Image::Ptr image;
    };
    const Tab tabs[] = {
        {"主页", std::make_shared<HomeweiboViewController>(), images.mwb_homelogImage()},
        {"消息", std::make_shared<MentioneViewController>(), images.mwb_mentionlogImage()},
        {"我的资料", std::make_shared<myInfoViewController>(), images.mwb_privatelogImage()},
        {"转播", std::make_shared<SquareViewController>(), images.mwb_broadcastlogImage()},
        {"记录", std::make_shared<RecordWeiboViewController>(), images.mwb_recordelogImage()},
    };
    std::vector<std::shared_ptr<ui::ViewController>> stacks;
    int tag = 0;
    // The order of the table rows sets both the tab order and the tags, 0 for the first row up to
    // 4 for the last. Each root gets its own navigation stack, so pushing a screen in one tab
    // leaves the others as they are.
    for (const auto& tab : tabs) {
        tab.root->setTitle(tab.title);
        tab.root->setTabBarItem(std::make_shared<ui::TabBarItem>(tab.title, tab.image, tag++));
        stacks.push_back(std::make_shared<ui::NavigationController>(tab.root));
    }
    tabBarController->setViewControllers(std::move(stacks));

    // A weak pointer lets the delegate go while the request is still running; a strong one would
    // keep it and its screens alive until the server answered.
    std::weak_ptr<HFPilot_2_0AppDelegate> self = weak_from_this();
    ns::startWorker([self] { checkVersion(self); });
}

void HFPilot_2_0AppDelegate::initWindow() {
    // A plain waiting screen while the first-run record and the stored login talk to the server.
    waitingView_ = std::make_shared<ui::View>(window->bounds());
    waitingView_->setBackgroundColor(gfx::Color::rgb255(236, 236, 236));
    window->addSubview(waitingView_);
    window->makeKeyAndVisible();

    std::weak_ptr<HFPilot_2_0AppDelegate> self = weak_from_this();
    ns::startWorker([self] {
        bool loggedIn = false;
        try {
            auto& defaults = ns::UserDefaults::standard();
            // True on a first run and after a version change. The version is stored last: if
            // recordInst throws, the old value stays and the next launch tries again. Such a
            // failure also skips AutoLogin, so loggedIn remains false and the login screen
            // follows.
            if (defaults.objectForKey("hfinst").stringValue() != kAppVersion) {
                defaults.setInteger("kAFKReviewTrollerRunCountDefault", 0);
                Service::recordInst();
                defaults.setObject("hfinst", kAppVersion);
            }
            loggedIn = StoredLogin::AutoLogin();
        } catch (const std::exception& e) {
            ns::log::warn("launch: {}", e.what());
        } catch (...) {
            ns::log::warn("launch: unknown failure");
        }
        // Stands outside the try block so that it runs after a failure too; otherwise the waiting
        // screen would never be replaced.
        ns::performOnMain([self, loggedIn] {
            if (auto alive = self.lock()) alive->showFirstScreen(loggedIn);
        });
    });
}

void HFPilot_2_0AppDelegate::showFirstScreen(bool loggedIn) {
    if (waitingView_) {
        waitingView_->removeFromSuperview();
        waitingView_.reset();
    }
    if (loggedIn)
        MenuShow();
    else
        LoginShow();
}

bool HFPilot_2_0AppDelegate::tabBarController_shouldSelectViewController(ui::TabBarController& tabs,
                                                                        ui::ViewController& controller) {
    // Refuses just the tab that is already selected, so tapping it again changes nothing.
    return tabs.selectedViewController().get() != &controller;
}

// Runs on a worker, since it waits for the server. An answer without "ver" ends it silently, and
// so does a number equal to or below the running one: with 1.6 running, "1.7" raises the alert and
// "1.6" does not. The alert itself is shown from the main thread.
void HFPilot_2_0AppDelegate::checkVersion(const std::weak_ptr<HFPilot_2_0AppDelegate>& self) {
    const ns::Value found = Service::getItunesVersion();
    if (!found.contains("ver")) return;
    if (versionNumber(found["ver"].stringValue()) <= versionNumber(kAppVersion)) return;
    ns::performOnMain([self, found] {
        if (auto alive = self.lock()) alive->alterShow(found);
    });
}

void HFPilot_2_0AppDelegate::alterShow(const ns::Value& version) {
    auto alert = std::make_shared<ui::AlertView>("鹤帆助手" + version["ver"].stringValue(),
                                                 version["updateInfo"].stringValue(), weak_from_this(), "忽略",
                                                 std::vector<std::string>{"升级"});
    alert->show();
}

void HFPilot_2_0AppDelegate::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 1 is the upgrade button, the first one after the cancel button; any other index just
    // dismisses the alert.
    if (buttonIndex != 1) return;
    ui::Application::shared().openURL(AFKReviewTroller::storePage());
}

// -- Sections and overlays.

ui::View* HFPilot_2_0AppDelegate::sectionView(int section) const {
    // Numbers without a case, and sections whose stack has been cleared, give null, which
    // getHomeView checks. Asking for view() loads a view that is not loaded yet. The fans analysis
    // stack has no number here, though section switches still slide it out.
    ui::ViewController* controller = nullptr;
    switch (section) {
        case 0: controller = homePageNavigat.get(); break;
        case 1: controller = tabBarController.get(); break;
        case 2: controller = sourcesInformationNavigat.get(); break;
        case 3: controller = picsourcesNavigat.get(); break;
        case 4: controller = topicNavigat.get(); break;
        case 5: controller = accountNavigat.get(); break;
        default: break;
    }
    return controller ? controller->view().get() : nullptr;
}

// Views leave the window before their controllers are released, so the controllers still get their
// disappearance calls. All these stacks must go together: MenuShow tests only tabBarController to
// decide whether to rebuild, and then uses the others unchecked.
void HFPilot_2_0AppDelegate::clearAllView() {
    for (auto* stack : {&topicNavigat, &mainMenuNavigat, &sourcesInformationNavigat, &picsourcesNavigat,
                        &accountNavigat, &fansanalysisNavigat, &homePageNavigat}) {
        takeOffWindow(stack->get());
        stack->reset();
    }
    if (tabBarController) {
        takeOffWindow(tabBarController.get());
        tabBarController->setDelegate({});
        tabBarController.reset();
    }
}

void HFPilot_2_0AppDelegate::addOperateViewController(int section) {
    if (!sectionOpensWithoutAccount(section) && OverallData::sharedOverallData()->usedUserDic().isAbsent()) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("当前无账号,请登录账号使用", {});
        return;
    }
    // The switch closes the menu: the catcher of an open menu goes at once, so no touch reaches it.
    if (window) BaseMenuViewController::removeCatchers(*window);
    // These are owning copies. The completion block keeps its own copy, so the controllers survive
    // until the slide ends even if clearAllView runs meanwhile. The first block borrows the vector
    // by reference and therefore has to run before animate returns. The main menu is not in the
    // list and stays in place beneath the sections.
    std::vector<std::shared_ptr<ui::ViewController>> sections{topicNavigat, homePageNavigat, fansanalysisNavigat,
                                                             sourcesInformationNavigat, picsourcesNavigat,
                                                             accountNavigat, tabBarController};
    // Stacks are null after clearAllView; the loops below dereference the entries without a check.
    std::erase(sections, nullptr);
    // A section whose view a memory warning let go has nothing to slide; it loads when it is shown again.
    ui::View::animate(
        0.2, 0.3, 0,
        [&sections] {
            for (const auto& controller : sections) {
                auto* view = controller->viewIfLoaded();
                if (!view) continue;
                view->layer().setShadowOpacity(0);
                auto frame = view->frame();
                frame.origin.x = 319;
                view->setFrame(frame);
            }
        },
        [self = weak_from_this(), sections, section](bool) {
            // The chosen section is taken off and hidden along with the rest, then getHomeView
            // puts it back. Its loaded view is still at x = 319 from the slide, which is where its
            // way in to 0 starts. Doing this before the slide ended would make the old section
            // vanish at once.
            auto alive = self.lock();
            if (!alive) return;
            for (const auto& controller : sections) {
                takeOffWindow(controller.get());
                if (auto* view = controller->viewIfLoaded()) view->setHidden(true);
            }
            alive->getHomeView(section);
        });
}

void HFPilot_2_0AppDelegate::getHomeView(int section) {
    ui::View* shown = sectionView(section);
    // Without a view for the number, the window keeps what it shows.
    if (!shown || !window) return;
    putOnWindow(*window, *shown->viewController());
    shown->layer().setShadowOpacity(0);
    shown->setHidden(false);
    ui::View::animate(0.4, 0.1, 0, [shown] {
        auto frame = shown->frame();
        frame.origin.x = 0;
        shown->setFrame(frame);
    });
}

// Reuses the login stack if there is one: LoginHidde merely hides it, while MenuShow releases it,
// so a login after the menu starts with a fresh screen. The newcomer page is taken off but kept
// for another showing.
void HFPilot_2_0AppDelegate::LoginShow() {
    try {
        if (!loginNavigat)
            loginNavigat = std::make_shared<ui::NavigationController>(std::make_shared<LoginHomeViewController>());
        if (newerPage) takeOffWindow(newerPage.get());
        loginNavigat->view()->setHidden(false);
        putOnWindow(*window, *loginNavigat);
        window->makeKeyAndVisible();
    } catch (const std::exception& e) {
        ns::log::warn("LoginShow: {}", e.what());
    }
}

void HFPilot_2_0AppDelegate::LoginHidde() {
    if (!loginNavigat) return;
    takeOffWindow(loginNavigat.get());
    loginNavigat->view()->setHidden(true);
}

void HFPilot_2_0AppDelegate::MenuShow() {
    try {
        // A null tabBarController is the sign that clearAllView has run.
        if (!tabBarController) initAllView();
        if (loginNavigat) {
            takeOffWindow(loginNavigat.get());
            loginNavigat.reset();
        }
        OverallData::sharedOverallData()->getSetInfon();
        BaseMenuViewController::removeCatchers(*window);
        // An earlier section switch may have left the home view at x = 319, so it goes back to 0
        // without animation before it is shown.
        auto& home = *homePageNavigat->view();
        home.layer().setShadowOpacity(0);
        auto frame = home.frame();
        frame.origin.x = 0;
        home.setFrame(frame);
        // The menu goes on first because putOnWindow places each view on top; the section added
        // next has to cover it.
        putOnWindow(*window, *mainMenuNavigat);
        // With no account in use, the settings stack takes the place of the home page. This goes
        // straight to the window and so does not pass the account check of
        // addOperateViewController, which would refuse section 5.
        if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) {
            auto& settings = *accountNavigat->view();
            settings.layer().setShadowOpacity(0);
            settings.setHidden(false);
            putOnWindow(*window, *accountNavigat);
        } else {
            home.setHidden(false);
            putOnWindow(*window, *homePageNavigat);
        }
        window->makeKeyAndVisible();
    } catch (const std::exception& e) {
        ns::log::warn("MenuShow: {}", e.what());
    }
}

void HFPilot_2_0AppDelegate::Load() {
    // The download screen is made once and kept; LoadHid hides it and takes it off without
    // releasing it, so its state is still there at the next Load.
    if (!downInfo) {
        downInfo = std::make_shared<DownloadInfoViewController>();
        downInfoNavigat = std::make_shared<ui::NavigationController>(downInfo);
    }
    downInfoNavigat->view()->setHidden(false);
    putOnWindow(*window, *downInfoNavigat);
    window->makeKeyAndVisible();
}

void HFPilot_2_0AppDelegate::LoadHid() {
    if (!downInfoNavigat) return;
    downInfoNavigat->view()->setHidden(true);
    takeOffWindow(downInfoNavigat.get());
}

void HFPilot_2_0AppDelegate::showWebView(const std::string& url) {
    try {
        auto page = std::make_shared<MoiveWebViewController>(url);
        page->navigationItem().setLeftBarButtonItem(nullptr);
        // Each call makes a new page for its address, unlike the login and download screens, which
        // are reused.
        webViewNavigat = std::make_shared<ui::NavigationController>(page);
        for (auto* covered : {static_cast<ui::ViewController*>(mainMenuNavigat.get()),
                              static_cast<ui::ViewController*>(sourcesInformationNavigat.get())}) {
            if (!covered) continue;
            takeOffWindow(covered);
            // viewIfLoaded keeps a stack that was never shown from loading its view just to be
            // hidden.
            if (auto* view = covered->viewIfLoaded()) view->setHidden(true);
        }
        putOnWindow(*window, *webViewNavigat);
        window->makeKeyAndVisible();
    } catch (const std::exception& e) {
        ns::log::warn("showWebView: {}", e.what());
    }
}

void HFPilot_2_0AppDelegate::hideWebView() {
    if (webViewNavigat) {
        takeOffWindow(webViewNavigat.get());
        webViewNavigat.reset();
    }
    // Puts back the two stacks showWebView covered, skipping any that have been cleared. The order
    // matters: the menu first, then the sources stack, which ends on top. Both need
    // setHidden(false), since being on the window alone would not make them visible.
    for (auto* restored : {static_cast<ui::ViewController*>(mainMenuNavigat.get()),
                           static_cast<ui::ViewController*>(sourcesInformationNavigat.get())}) {
        if (!restored) continue;
        restored->view()->setHidden(false);
        putOnWindow(*window, *restored);
    }
    window->makeKeyAndVisible();
}

void HFPilot_2_0AppDelegate::showNewerPageinWindow() {
    // Kept after its first showing; LoginShow is what takes it off the window.
    if (!newerPage) newerPage = std::make_shared<NewerShowPageViewController>();
    putOnWindow(*window, *newerPage);
    window->makeKeyAndVisible();
}
