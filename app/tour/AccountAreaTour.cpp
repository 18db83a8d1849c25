#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Myweibo/myInfoViewController.h"
#include "Share_View/GetFriendListViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"


namespace tour {

// The account area's own profile and square tabs, a followed user's profile opened from the following list, and
// the side menu's topic tracking; they show the account in use, if any.
bool accountAreaTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(2);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto own = stack ? std::dynamic_pointer_cast<myInfoViewController>(stack->topViewController()) : nullptr;
    if (!own) return false;
    waitUntil([&] { return !own->isLoading(); });
    bool ok = shoot(*app.window, dir, "own-profile");
    own->didSelectFollowingQuadrant();
    settle();
    if (auto list = std::dynamic_pointer_cast<GetFriendListViewController>(stack->topViewController())) {
        waitUntil([&] { return !list->isLoading(); });
        if (!list->users().empty()) list->tableView_didSelectRowAtIndexPath(list->tableView(), {0, 0});
        settle();
        if (auto profile = std::dynamic_pointer_cast<ShowUserViewController>(stack->topViewController())) {
            waitUntil([&] { return !profile->isLoading(); });
            ok = shoot(*app.window, dir, "profile") && ok;
        }
    }
    stack->popToRootViewController(false);
    app.tabBarController->setSelectedIndex(3);
    settle();
    ok = shoot(*app.window, dir, "square") && ok;
    app.getHomeView(4);
    settle();
    return shoot(*app.window, dir, "topic-list") && ok;
}

}  // namespace tour
