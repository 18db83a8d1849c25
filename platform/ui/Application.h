#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Responder.h"

namespace ui {

class Application;
class Window;
class AlertView;
class ActionSheet;

// The application's own life-cycle hooks. Every callback defaults to doing nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool application_didFinishLaunchingWithOptions(Application&, const ns::Value& /*launchOptions*/) { return true; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    // An address handed to the application by another one. The long form falls back to the short one.
    virtual bool application_handleOpenURL(Application&, const std::string& /*url*/) { return false; }
    virtual bool application_openURL_sourceApplication_annotation(Application& app, const std::string& url, const std::string& /*sourceApplication*/,
                                    const ns::Value& /*annotation*/) {
        return application_handleOpenURL(app, url);
    }
    // The device token arrives as raw bytes.
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& /*deviceToken*/) {}
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& /*error*/) {}
    virtual void application_didReceiveRemoteNotification(Application&, const ns::Value& /*userInfo*/) {}
};

enum class ApplicationState { Inactive, Active, Background };
enum class StatusBarStyle { Default, BlackTranslucent, BlackOpaque };

// Notification names posted by the application (no object, no user info).
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";

// The one application object: delegate, life cycle, windows, status bar, badge, addresses opened outside, and
// the alerts and action sheets on screen. Life-cycle events come from the host (the desktop window or a test).
class Application : public Responder {
public:
    static Application& shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    ApplicationState state() const { return state_; }

    // Life-cycle events, in the order a host sends them.
    bool launch(const ns::Value& launchOptions = {});  // did-finish-launching, then did-become-active
    void resignActive();
    void enterBackground();   // resigns first when active
    void enterForeground();   // will-enter-foreground, then did-become-active
    void becomeActive();
    void terminate();
    // Delegate, every view controller, then the notification.
    void receiveMemoryWarning();
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {},
                       const ns::Value& annotation = {});
    void receiveRemoteNotification(const ns::Value& userInfo);

    // Remote notifications: registration answers on the main run loop with the device token set for this
    // machine, or fails when there is none (a desktop has no push service).
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return remoteTypes_; }
    void setDeviceToken(std::string tokenBytes) { deviceToken_ = std::move(tokenBytes); }

    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long badge) { badge_ = badge; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    Window* keyWindow() const { return keyWindow_; }
    const std::vector<Window*>& windows() const { return windows_; }

    // Opening an address outside the application: recorded, and handed to the opener the host set (the
    // desktop window hands http, https and mailto addresses to the desktop). False for an empty address.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

    // Alerts and action sheets on screen, oldest first.
    std::vector<std::shared_ptr<AlertView>> visibleAlerts() const;
    std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets() const;
    // Every alert shown since the start (or the last reset), oldest first.
    const std::vector<std::shared_ptr<AlertView>>& shownAlerts() const { return shownAlerts_; }

    // Tests: back to a fresh application (no delegate, no windows' records, no alerts).
    void resetForTesting();

private:
    friend class Window;
    friend class AlertView;
    friend class ActionSheet;
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    unsigned remoteTypes_ = 0;
    std::string deviceToken_;
    long badge_ = 0;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
    Window* keyWindow_ = nullptr;  // windows register and unregister themselves
    std::vector<Window*> windows_;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::shared_ptr<AlertView>> shownAlerts_;
    std::vector<std::weak_ptr<AlertView>> visibleAlerts_;
    std::vector<std::weak_ptr<ActionSheet>> visibleSheets_;

    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void setKeyWindow(Window* window) { keyWindow_ = window; }
    void post(const char* name);
};

}  // namespace ui
