#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "services/ChatShareKit.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/TabBarController.h"

namespace ui {
class NavigationController;
class View;
class Window;
}  // namespace ui
class DownloadInfoViewController;
class NewerShowPageViewController;
class OpenViewController;

// The application's delegate: the launch sequence and life cycle, the root screens of the side menu's sections, the
// section switching and the overlays (welcome, offline download, web page). The side menu lies at the bottom of
// the window, the current section's navigation view over it, and an overlay over everything.
class HFPilot_2_0AppDelegate : public ui::ApplicationDelegate,
                               public ui::TabBarControllerDelegate,
                               public ui::AlertViewDelegate,
                               public kit::ChatShareDelegate,
                               public std::enable_shared_from_this<HFPilot_2_0AppDelegate> {
public:
    // The shared application's delegate, as every screen reaches it; null before the application has one.
    static std::shared_ptr<HFPilot_2_0AppDelegate> shared();

    HFPilot_2_0AppDelegate();
    ~HFPilot_2_0AppDelegate() override;

    // -- Launch and life cycle.
    bool application_didFinishLaunchingWithOptions(ui::Application& app, const ns::Value& options) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    // Every address, a hand-over address of this program's scheme too, goes to the chat application's kit, whose
    // answer this is.
    bool application_handleOpenURL(ui::Application& app, const std::string& url) override;
    void applicationDidReceiveMemoryWarning(ui::Application& app) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                      const std::string& deviceToken) override;
    void application_didReceiveRemoteNotification(ui::Application& app, const ns::Value& userInfo) override;
    void updateTheme();
    void changeTheme();
    // Builds every root screen: the seven navigation stacks and the five-tab area.
    void initAllView();
    // First-run record, stored login and the first screen. The network work runs on a worker behind a waiting
    // screen; the first screen is chosen on the main thread when it is done.
    void initWindow();
    bool tabBarController_shouldSelectViewController(ui::TabBarController& tabs,
                                                     ui::ViewController& controller) override;
    // The store's version check (blocking, for a worker: it holds the delegate only on the main thread, where the
    // update alert is shown) and the update alert.
    static void checkVersion(const std::weak_ptr<HFPilot_2_0AppDelegate>& self);
    void alterShow(const ns::Value& version);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // -- Sections and overlays. Sections: 0 home page, 1 five-tab area, 2 content library, 3 picture library,
    // 4 topic tracking, 5 settings; any other number uncovers the side menu.
    void clearAllView();
    void addOperateViewController(int section);
    void getHomeView(int section);
    void LoginShow();
    void LoginHidde();
    void MenuShow();
    void Load();
    void LoadHid();
    void showWebView(const std::string& url);
    void hideWebView();
    // The first-use guide over everything; nothing in the program calls it. Closing the guide shows the welcome
    // screen (LoginShow), which takes the guide off.
    void showNewerPageinWindow();

    // The hand-over record of an address "revodez://content+name+path+type+callback" (parts taken as written):
    // {"content", "picture": {"name", "path", "type"}, "openurl"}. Nothing for fewer than five parts or a
    // callback that is not a scheme of another program. Nothing in the program calls it: every incoming address
    // goes to the chat application's kit.
    static std::optional<ns::Value> creatDicForLibiary(const std::string& text);

    // Sections that open without a current microblog account.
    static bool sectionOpensWithoutAccount(int section);

    // -- Fields.
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> mainMenuNavigat;
    std::shared_ptr<ui::NavigationController> homePageNavigat;
    std::shared_ptr<ui::TabBarController> tabBarController;
    std::shared_ptr<ui::NavigationController> sourcesInformationNavigat;
    std::shared_ptr<ui::NavigationController> picsourcesNavigat;
    std::shared_ptr<ui::NavigationController> topicNavigat;
    std::shared_ptr<ui::NavigationController> accountNavigat;
    std::shared_ptr<ui::NavigationController> fansanalysisNavigat;
    std::shared_ptr<ui::NavigationController> loginNavigat;
    std::shared_ptr<ui::NavigationController> webViewNavigat;
    std::shared_ptr<DownloadInfoViewController> downInfo;
    std::shared_ptr<ui::NavigationController> downInfoNavigat;
    std::shared_ptr<NewerShowPageViewController> newerPage;
    // The hand-over posting screen while one is open; nothing in the program opens one. Entering the background
    // clears it.
    std::shared_ptr<OpenViewController> sendweibo;
    int NetType = 0;
    std::string DriveToken;

    // True while the launch's network work runs behind the waiting screen.
    bool isLaunching() const { return waitingView_ != nullptr; }

private:
    std::shared_ptr<ui::View> waitingView_;
    ns::ObserverToken themeObserver_;

    // The view a section number puts on the window, or null.
    ui::View* sectionView(int section) const;
    void showFirstScreen(bool loggedIn);
};
