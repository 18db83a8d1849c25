#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/BroadcastList/StatusDetailViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterSentViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"
#include "Share_View/AccountSections.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace tour {

namespace {

std::shared_ptr<ui::NavigationController> selectTab(HFPilot_2_0AppDelegate& app, int index) {
    app.tabBarController->setSelectedIndex(index);
    settle();
    return std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
}

// The first post of the list with a picture or a reposted post, else the first one.
std::shared_ptr<Status> postWorthAPage(const HomeweiboViewController& home) {
    for (std::size_t row = 0; row < home.postCount(); ++row)
        if (auto post = home.postAt(row); post->bmiddle_pic || post->retweeted_status) return post;
    return home.postCount() > 0 ? home.postAt(0) : nullptr;
}

// The home timeline, a post's detail page, the same post on a page of its own.
bool homeTimelineTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto stack = selectTab(app, 0);
    auto home = stack ? std::dynamic_pointer_cast<HomeweiboViewController>(stack->topViewController()) : nullptr;
    if (!home) return false;
    waitUntil([&] { return !home->isLoading(); });
    bool ok = shoot(*app.window, dir, "home-timeline");
    if (home->postCount() == 0) return cannot("the home timeline came without a post to open");
    home->tableView_didSelectRowAtIndexPath(*home->table_list, {0, 0});
    settle();
    auto detail = std::dynamic_pointer_cast<DetialWeiboViewController>(stack->topViewController());
    if (!detail) return false;
    waitUntil([&] { return !detail->isLoading(); });
    ok = shoot(*app.window, dir, "status-detail") && ok;
    stack->popViewController(false);

    auto page = std::make_shared<StatusDetailViewController>();
    page->setStatus(postWorthAPage(*home));
    page->setSType(1);
    page->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(page, false);
    settle();
    ok = shoot(*app.window, dir, "status-page") && ok;
    stack->popViewController(false);
    settle();
    return ok;
}

// The row of the conversation with the most letters; -1 when there is none.
int longestConversation(const PrivateLetterList& letters) {
    int longest = -1;
    std::size_t most = 0;
    for (std::size_t row = 0; row < letters.keyArray().size(); ++row) {
        const auto thread = letters.conversations()->thread(letters.keyArray()[row]);
        if (thread && thread->size() > most) {
            most = thread->size();
            longest = static_cast<int>(row);
        }
    }
    return longest;
}

// The letter inbox of a Tencent account (switched to when another is in use, and back after), a conversation, and
// the contacts its write item offers.
bool lettersTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir,
                 const std::shared_ptr<ui::NavigationController>& stack, MentioneViewController& messages) {
    const AccountPlace before = currentAccountPlace();
    if (before.section != 1 && (AccountSections::accounts(1).empty() || !pickAccount(*app.window, messages, {1, 0})))
        return false;
    // Shown for the first time, the inbox loads the account's conversations.
    auto inbox = std::make_shared<PrivateletterViewController>();
    stack->pushViewController(inbox, false);
    settle();
    waitUntil([&] { return !inbox->isLoading(); });
    bool ok = shoot(*app.window, dir, "letter-inbox");
    if (const int row = longestConversation(*inbox->letters()); row >= 0) {
        inbox->tableView_didSelectRowAtIndexPath(*inbox->table_list, {0, row});
        settle();
        if (std::dynamic_pointer_cast<PrivateletterDetialViewController>(stack->topViewController()))
            ok = shoot(*app.window, dir, "letter-conversation") && ok;
        else
            ok = cannot("the letter conversation did not open");
        stack->popViewController(false);
        settle();
    } else {
        ok = cannot("the letter inbox came without a conversation to open");
    }
    inbox->writeButtonClick();
    settle();
    // The picker is presented by the outermost container of the inbox.
    ui::ViewController* presenter = inbox.get();
    while (presenter->parentViewController()) presenter = presenter->parentViewController();
    auto pickerStack = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    auto picker =
        pickerStack ? std::dynamic_pointer_cast<PrivateletterSentViewController>(pickerStack->topViewController()) : nullptr;
    if (picker) {
        waitUntil([&] { return !picker->isLoading(); });
        ok = shoot(*app.window, dir, "contacts") && ok;
        picker->cancelPicker();
        settle();
    } else {
        ok = false;
    }
    stack->popViewController(false);
    settle();
    if (before.section == 0) ok = pickAccount(*app.window, messages, before) && ok;
    return ok;
}

}  // namespace

// The reading side of the account area: the home timeline with a post opened, the messages tab's mentions and
// comments, and the letters.
bool readerTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    bool ok = homeTimelineTour(app, dir);
    auto stack = selectTab(app, 1);
    auto messages = stack ? std::dynamic_pointer_cast<MentioneViewController>(stack->topViewController()) : nullptr;
    if (!messages) return false;
    waitUntil([&] { return !messages->isLoading(); });
    ok = shoot(*app.window, dir, "mentions") && ok;
    if (messages->postCount() == 0) ok = cannot("the mentions came empty");
    messages->conmentBtnPressed();
    waitUntil([&] { return !messages->isLoading(); });
    ok = shoot(*app.window, dir, "comments") && ok;
    if (messages->postCount() == 0) ok = cannot("the comments came empty");
    messages->mentionBtnPressed();
    ok = lettersTour(app, dir, stack, *messages) && ok;
    waitUntil([&] { return !messages->isLoading(); });
    selectTab(app, 0);
    app.getHomeView(0);
    settle();
    return ok;
}

}  // namespace tour
