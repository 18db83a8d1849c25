/*
 * Drives the account screens as a user would and has each one shot into a folder, reporting a
 * single pass or fail. The entry point selects tabs on the application delegate, checks that the
 * expected screen is on top, and hands it with its navigation stack to a helper. The helpers open
 * lists from that root screen, wait for loading to finish, shoot, and pop back, so each step
 * starts from the root again. One string links the parts: the hot topic opened from the square is
 * later added to the tracked topics.
 */
#include "tour/Tour.h"

#include <algorithm>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Myweibo/Broadcast/HotTopicViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/NearByWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"
#include "Classes/Menu/Myweibo/myInfoViewController.h"
#include "Classes/Menu/Topic/TopicListViewController.h"
#include "Classes/Menu/Topic/TopicSourceListViewController.h"
#include "Share_View/FavListViewController.h"
#include "Share_View/GetFriendListViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "services/LocationProvider.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace tour {

namespace {

// Gives null both for an empty stack and for a top screen of another type, so callers test the
// result to learn whether a tap led to the screen they expect.
template <class Screen>
std::shared_ptr<Screen> topAs(ui::NavigationController& stack) {
    return std::dynamic_pointer_cast<Screen>(stack.topViewController());
}

// The lists the own profile's figures open: the following list and the first followed user's profile, the
// follower list and the favourites.
bool profileListsTour(myInfoViewController& own, ui::NavigationController& stack, ui::Window& window,
                      const std::filesystem::path& dir) {
    // Only a missing following list ends this helper early; later failures are kept in `ok` and
    // the remaining lists are still visited.
    bool ok = true;
    own.didSelectFollowingQuadrant();
    settle();
    auto following = topAs<GetFriendListViewController>(stack);
    if (!following) return false;
    waitUntil([&] { return !following->isLoading(); });
    // `shoot` stands before `&& ok` so that the picture is written even after an earlier step
    // failed; the other order would skip it.
    ok = shoot(window, dir, "following") && ok;
    // With no followed user nothing is tapped, the list stays on top, and the cast below gives
    // null, which leads to the failure message.
    if (!following->users().empty()) following->tableView_didSelectRowAtIndexPath(following->tableView(), {0, 0});
    settle();
    if (auto profile = topAs<ShowUserViewController>(stack)) {
        waitUntil([&] { return !profile->isLoading(); });
        ok = shoot(window, dir, "profile") && ok;
    } else {
        ok = cannot("the following list came without a user to open");
    }
    // Drops the list and the profile together, whichever of them is on top, so `own` is showing
    // again before its next figure is tapped.
    stack.popToRootViewController(false);
    settle();

    own.didSelectFollowersQuadrant();
    settle();
    if (auto followers = topAs<GetFriendListViewController>(stack)) {
        waitUntil([&] { return !followers->isLoading(); });
        ok = shoot(window, dir, "followers") && ok;
        if (followers->users().empty()) ok = cannot("the follower list came empty");
    } else {
        ok = false;
    }
    stack.popToRootViewController(false);
    settle();

    // Despite its name, this quadrant opens the favourites.
    own.didSelectListedQuadrant();
    settle();
    if (auto favourites = topAs<FavListViewController>(stack)) {
        waitUntil([&] { return !favourites->isLoading(); });
        ok = shoot(window, dir, "favourites") && ok;
        if (favourites->postCount() == 0) ok = cannot("the favourites came empty");
    } else {
        ok = false;
    }
    stack.popToRootViewController(false);
    settle();
    return ok;
}

// The square's nearby posts and hot topics, and the posts of the first hot topic, whose text lands in `hotTopic`.
bool squareTour(SquareViewController& square, ui::NavigationController& stack, ui::Window& window,
                const std::filesystem::path& dir, std::string& hotTopic) {
    bool ok = shoot(window, dir, "square");
    // This machine has no positioning: unless HFPILOT_LOCATION gives a position, the device stands in Beijing.
    const kit::LocationSource device = kit::LocationProvider::source();
    if (device.kind != kit::LocationSource::Kind::Fix)
        kit::LocationProvider::setSource(kit::LocationSource::at(39.909, 116.397));
    square.SquareButtonClick(SquareViewController::kNearbyPosts);
    settle();
    if (auto nearby = topAs<NearByWeiboViewController>(stack)) {
        // Waits for posts, not for the end of loading. An empty result never meets this condition,
        // so the limit ends the wait and the count is checked again below.
        waitUntil([&] { return nearby->postCount() > 0; }, 10);
        ok = shoot(window, dir, "nearby-posts") && ok;
        if (nearby->postCount() == 0) ok = cannot("the nearby posts came empty");
    } else {
        ok = false;
    }
    kit::LocationProvider::setSource(device);
    stack.popToRootViewController(false);
    settle();

    square.SquareButtonClick(SquareViewController::kHotTopics);
    settle();
    auto hot = topAs<HotTopicViewController>(stack);
    if (!hot) return false;
    waitUntil([&] { return !hot->isLoading(); });
    ok = shoot(window, dir, "hot-topics") && ok;
    if (hot->topicArray().empty()) {
        ok = cannot("the hot topics came without a topic to open");
    } else {
        // Copied to the caller's string before the stack is popped, so the topic list step needs
        // nothing from this screen.
        hotTopic = hot->topicArray().front();
        hot->tableView_didSelectRowAtIndexPath(*hot->table_list, {0, 0});
        settle();
        if (auto posts = topAs<TopicSourceListViewController>(stack)) {
            waitUntil([&] { return !posts->isLoading(); });
            ok = shoot(window, dir, "topic-posts") && ok;
            if (posts->postCount() == 0) ok = cannot("the topic's posts came empty");
        } else {
            ok = false;
        }
    }
    stack.popToRootViewController(false);
    settle();
    return ok;
}

}  // namespace

// The account area's own profile with the lists its figures open and a followed user's profile, the square with
// its nearby posts, hot topics and a topic's posts, and the side menu's topic tracking, which tracks that topic;
// they show the account in use, if any.
bool accountAreaTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(2);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto own = stack ? std::dynamic_pointer_cast<myInfoViewController>(stack->topViewController()) : nullptr;
    if (!own) return false;
    waitUntil([&] { return !own->isLoading(); });
    bool ok = shoot(*app.window, dir, "own-profile");
    ok = profileListsTour(*own, *stack, *app.window, dir) && ok;

    app.tabBarController->setSelectedIndex(3);
    settle();
    stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto square = stack ? std::dynamic_pointer_cast<SquareViewController>(stack->topViewController()) : nullptr;
    std::string hotTopic;
    // A missing square counts as a failure but does not stop the tour; `hotTopic` then stays empty
    // and no topic is added below.
    ok = square && squareTour(*square, *stack, *app.window, dir, hotTopic) && ok;

    app.getHomeView(4);
    settle();
    auto topics = app.topicNavigat ? topAs<TopicListViewController>(*app.topicNavigat) : nullptr;
    if (!topics) return false;
    const auto& tracked = topics->topicArray().topics();
    // A topic already tracked, for instance from an earlier run with the same stores, is not added
    // a second time.
    if (!hotTopic.empty() && std::find(tracked.begin(), tracked.end(), hotTopic) == tracked.end()) {
        topics->textView->setText(hotTopic);
        topics->addNewTopicButtonClic();
        settle();
    }
    return shoot(*app.window, dir, "topic-list") && ok;
}

}  // namespace tour
