/*
 * Holds the application's state and turns host events into delegate calls followed by
 * notifications. A launch leads to active; going to the background passes through inactive, and so
 * does coming back. Each of these transitions sets the new state before telling anyone, so a
 * callback that reads the state sees the new one. It also keeps plain pointers to the windows,
 * which register themselves, and lists of the alerts and sheets shown.
 */
#include "ui/Application.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "graphics/ScaledImageCache.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/MainThreadCheck.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    // Kept in place across testing resets (windows register with it); a reset makes it a fresh application.
    static Application* const app = [] {
        // Never deleted, so the pointer stays valid for whatever still uses the application while
        // the process exits.
        auto* made = new Application;
        ns::registerTestingReset([made] { made->resetForTesting(); });
        return made;
    }();
    return *app;
}

void Application::post(const char* name) { ns::NotificationCenter::defaultCenter().post(name); }

// Returns the delegate's answer, or true without a delegate. The notification and the step to
// active follow even when the delegate answers false.
bool Application::launch(const ns::Value& launchOptions) {
    bool ok = true;
    if (delegate_) ok = delegate_->application_didFinishLaunchingWithOptions(*this, launchOptions);
    post(kApplicationDidFinishLaunchingNotification);
    becomeActive();
    return ok;
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
}

// From active this sends two events, will-resign-active and then did-enter-background. From
// inactive only the second is sent, and a repeated call in the background sends nothing.
void Application::enterBackground() {
    resignActive();
    if (state_ == ApplicationState::Background) return;
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

// Ignored unless the application is in the background, so a first activation has to come through
// launch or becomeActive.
void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    requireMainThread(typeid(*this));  // screens answer it by letting their views go
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    ViewController::broadcastMemoryWarning();
    post(kApplicationDidReceiveMemoryWarningNotification);
    gfx::ScaledImageCache::shared().removeAll();  // the drawing's own copies, made again as pictures are drawn
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                                const ns::Value& annotation) {
    // Without a delegate the address counts as not handled.
    return delegate_ && delegate_->application_openURL_sourceApplication_annotation(*this, url, sourceApplication, annotation);
}

void Application::receiveRemoteNotification(const ns::Value& userInfo) {
    if (delegate_) delegate_->application_didReceiveRemoteNotification(*this, userInfo);
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    remoteTypes_ = types;
    // The answer comes from the run loop, after this call has returned. Delegate and token are
    // read at that moment, so a token set right after registering still counts.
    ns::performAfter(0, [this] {
        if (!delegate_) return;
        if (deviceToken_.empty())
            delegate_->application_didFailToRegisterForRemoteNotificationsWithError(
                *this, "remote notifications are not available on this device");
        else
            delegate_->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken_);
    });
}

void Application::setStatusBarHidden(bool hidden, bool) {
    if (statusBarHidden_ == hidden) return;
    statusBarHidden_ = hidden;
    // Hiding or showing the bar asks the windows for a new layout, while a change of style below
    // only asks for a redraw.
    for (Window* w : windows_) w->setNeedsLayout();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    statusBarStyle_ = style;
    for (Window* w : windows_) w->setNeedsDisplay();
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    // Recorded before the opener is asked, so an address the opener refuses is listed too. With no
    // opener set, a non-empty address counts as opened.
    openedURLs_.push_back(url);
    if (opener_) return opener_(url);
    return true;
}

// Looks only for a colon, without asking the opener: "mailto:someone" passes and "readme" doesn't.
bool Application::canOpenURL(const std::string& url) const { return url.find(':') != std::string::npos; }

std::vector<std::shared_ptr<AlertView>> Application::visibleAlerts() const {
    std::vector<std::shared_ptr<AlertView>> out;
    // The list holds weak entries in the order shown, and may still contain alerts since dismissed
    // or destroyed. Both kinds are filtered out here, which keeps the oldest first.
    for (const auto& w : visibleAlerts_)
        if (auto a = w.lock(); a && a->isVisible()) out.push_back(a);
    return out;
}

std::vector<std::shared_ptr<ActionSheet>> Application::visibleActionSheets() const {
    std::vector<std::shared_ptr<ActionSheet>> out;
    for (const auto& w : visibleSheets_)
        if (auto s = w.lock(); s && s->isVisible()) out.push_back(s);
    return out;
}

void Application::registerWindow(Window* window) { windows_.push_back(window); }

// A window must unregister before it is destroyed, since the status bar setters call through these
// plain pointers. If it was the key window, none takes its place here.
void Application::unregisterWindow(Window* window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

// The window list and key window are left alone, because windows add and remove themselves.
// Clearing shownAlerts_ drops the application's owning references, so alerts held by nobody else
// are destroyed here.
void Application::resetForTesting() {
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    remoteTypes_ = 0;
    deviceToken_.clear();
    badge_ = 0;
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    networkActivity_ = false;
    openedURLs_.clear();
    opener_ = nullptr;
    shownAlerts_.clear();
    visibleAlerts_.clear();
    visibleSheets_.clear();
}

}  // namespace ui
