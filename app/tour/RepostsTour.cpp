/*
 * Walks the app's repost screens and takes a shot of each, using a real post of the account in use
 * as input. A helper looks up that post's address on a worker and hands back an empty string when
 * it finds none or the lookup throws. The tour types the address into the link page, waits for it
 * to resolve, opens the composer from there and cancels it. It then returns to the tab's root and
 * shows a second repost page before and after switching tabs. An empty address fails the result
 * but does not stop the remaining shots.
 */
#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/BroadcastWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/testing/StatusLinks.h"
#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <exception>
#include <limits>

namespace tour {

namespace {

// The address of one of the current account's own posts with a picture, as a person copies it from the service's
// page; empty when there is none. The account and its clients are read here, the posts on a worker.
std::string pictureLink() {
    const auto data = OverallData::sharedOverallData();
    const std::string account = data->usedUserDic()["name"].stringValue();
    // Type 0 selects the Tencent branch below; any other value goes to the Sina one.
    const bool tencent = data->nUsedType() == 0;
    const auto tencentTools = data->tencentREVodez_tools();
    const auto sinaTools = data->sinaREVodez2_tools();
    std::string link;
    try {
        // The worker writes link by reference and it is read right after, so offMain has to finish
        // the work before it returns. A return inside the lambda ends only the lambda, which makes
        // the first matching post win.
        offMain([&] {
            if (tencent) {
                const auto posts =
                    tencentTools->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(account, 0, "0", 30, "0", "0");
                // A lookup without a result becomes an empty list, so the loop is skipped and link
                // stays empty.
                for (const auto& post : posts.value_or(SourceList{})) {
                    if (post->image && post->weiboid) {
                        link = statuslinks::tencentStatusLink(*post->weiboid);
                        return;
                    }
                }
                return;
            }
            constexpr auto kNone = std::numeric_limits<std::uint64_t>::max();
            // std::stoull throws when the account name does not start with a number or exceeds 64
            // bits; the call sits inside the try for that reason too.
            for (const auto& post :
                 sinaTools->getUserTimeline_sinceId_maxId_count_page_feature(std::stoull(account), kNone, kNone, 50, 1, 0)) {
                if (post->thumbnail_pic) {
                    link = statuslinks::sinaStatusLink(account, post->aid);
                    return;
                }
            }
        });
    } catch (const std::exception& e) {
        // The value of cannot is dropped here: the caller sees the empty link and sets its own
        // result from that.
        cannot("no post to repost by its address: " + failureText(e));
    }
    return link;
}

}  // namespace

// The square's repost by link with a post of the account found and its repost composer, then the two-tab repost
// page on both of its tabs.
bool repostsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(3);
    settle();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto square = stack ? topOf<SquareViewController>(*stack) : nullptr;
    if (!square) return false;
    square->SquareButtonClick(SquareViewController::kUrlRepost);
    settle();
    auto byLink = topOf<UrlBroadcastViewController>(*stack);
    if (!byLink) return false;
    const std::string link = pictureLink();
    byLink->userName->setText(link);
    byLink->confimBtnPressed();
    waitUntil([&] { return !byLink->isResolving(); });
    bool ok = shoot(*app.window, dir, "url-repost");
    // Set after the shot, so a missing post overrides a shot that succeeded.
    if (link.empty()) ok = cannot("no post of the account with a picture to repost by its address");
    byLink->recordBtnPressed();
    settle();
    // The composer is presented over the whole tab area.
    ui::ViewController* area = byLink.get();
    while (area->parentViewController()) area = area->parentViewController();
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(area->presentedViewController());
    if (auto composer = sheet ? topOf<BroadSentViewController>(*sheet) : nullptr) {
        ok = shoot(*app.window, dir, "url-repost-composer") && ok;
        // The composer is presented, not pushed, so popping the tab's stack would not close it; it
        // is cancelled first.
        composer->cancelButtonClick();
        settle();
    }
    stack->popToRootViewController(false);

    auto page = std::make_shared<BroadcastWeiboViewController>();
    stack->pushViewController(page, false);
    settle();
    ok = shoot(*app.window, dir, "repost-page") && ok;
    // The page is shot as it first appears, then again once this press has switched it to the link
    // tab.
    page->urlButtonClick();
    settle();
    ok = shoot(*app.window, dir, "repost-page-link") && ok;
    stack->popToRootViewController(false);
    app.getHomeView(0);
    settle();
    return ok;
}

}  // namespace tour
