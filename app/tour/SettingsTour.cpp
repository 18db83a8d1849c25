#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/AboutViewController.h"
#include "Classes/Menu/Config/ConfigViewController.h"
#include "Classes/Menu/Config/FansAnalysisViewController.h"
#include "Classes/Menu/Config/HelpViewController.h"
#include "Classes/Menu/Config/ShowConfigViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/NewerShowPageViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/ResultOfUrlAnalyseViewController.h"
#include "Share_View/ShortUrlAnalyseViewController.h"
#include "Share_View/UrlStatisticsListViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/WebView.h"
#include "ui/Window.h"


namespace tour {

namespace {

void answerAlerts() {
    for (const auto& alert : ui::Application::shared().visibleAlerts()) alert->tapButton(alert->cancelButtonIndex());
    settle();
}

}  // namespace

// The first-use guide, which nothing in the program opens, shown by the tour over the welcome screen (closing it
// shows that screen): each page, then the last page's hot area closes it.
bool firstUseGuideTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.loginNavigat || !app.loginNavigat->view()->window()) return true;
    app.showNewerPageinWindow();
    settle();
    auto guide = app.newerPage;
    if (!guide) return false;
    bool ok = true;
    const int pages = static_cast<int>(guide->showImageDic.size());
    for (int page = 0; page < pages; ++page) {
        guide->pages()->setContentOffset({page * guide->pages()->bounds().width(), 0});
        settle();
        ok = shoot(*app.window, dir, "guide-" + std::to_string(page + 1)) && ok;
    }
    guide->hiddenButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    return ok && !guide->view()->window();
}

// The settings section: the page, the font choice, About with its update check, and the help page.
bool settingsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.accountNavigat) return false;
    auto& stack = *app.accountNavigat;
    app.addOperateViewController(5);
    settle();
    auto page = std::dynamic_pointer_cast<ConfigViewController>(stack.topViewController());
    if (!page) return false;
    bool ok = shoot(*app.window, dir, "settings");

    page->tableView_didSelectRowAtIndexPath(*page->table(), {1, 2});
    settle();
    if (auto display = std::dynamic_pointer_cast<ShowConfigViewController>(stack.topViewController())) {
        display->tableView_didSelectRowAtIndexPath(display->tableView(), {0, 0});
        settle();
        ok = shoot(*app.window, dir, "font-size") && ok;
    }
    stack.popToRootViewController(false);

    page->tableView_didSelectRowAtIndexPath(*page->table(), {0, 0});
    settle();
    auto about = std::dynamic_pointer_cast<AboutViewController>(stack.topViewController());
    if (!about) return false;
    ok = shoot(*app.window, dir, "about") && ok;
    about->checkButtonPressed();
    waitUntil([] { return !ui::Application::shared().visibleAlerts().empty(); });
    ok = shoot(*app.window, dir, "about-update-check") && ok;
    // The check answers with a version, or says it could not get one.
    for (const auto& alert : ui::Application::shared().visibleAlerts())
        if (alert->message().find("失败") != std::string::npos)
            ok = cannot("the update check failed: " + readable(alert->message()));
    answerAlerts();
    stack.popToRootViewController(false);

    page->tableView_didSelectRowAtIndexPath(*page->table(), {2, 1});
    settle();
    auto help = std::dynamic_pointer_cast<HelpViewController>(stack.topViewController());
    if (!help) return false;
    waitUntil([&] { return help->webview() && !help->webview()->isLoading(); });
    ok = shoot(*app.window, dir, "help") && ok;
    if (help->webview()->page().document().blocks().empty()) ok = cannot("the help page came empty");
    stack.popToRootViewController(false);
    app.getHomeView(0);
    settle();
    return ok;
}

// A post of the Sina account with a link, opened from the timeline: its short-URL analysis, the result, and the
// regions its visitors come from. The Sina account is picked in the switcher for it when another is in use, and
// the account before is picked again after.
bool shortUrlTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(0);
    settle();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto home = stack ? std::dynamic_pointer_cast<BaseMenuViewController>(stack->topViewController()) : nullptr;
    if (!home) return false;
    const AccountPlace before = currentAccountPlace();
    if (before.section != 0 && !pickAccount(*app.window, *home, {0, 0})) return false;
    // A refused post fails the step, and the account before is still picked again below.
    std::shared_ptr<Status> post;
    try {
        offMain([&, tools = OverallData::sharedOverallData()->sinaWeibo2_tools()] {
            post = tools->statusUpdate_inReplyToStatusId_latitude_longitude(
                "这篇游记写得真好 http://t.cn/zHVwgUj", 0, WeiboClientBase::kNoLocation, WeiboClientBase::kNoLocation);
        });
    } catch (const std::exception& e) {
        cannot("no post with a link for the short-URL analysis: " + failureText(e));
    }
    bool ok = post != nullptr;
    if (post) DetialWeiboViewController::openStatus(*home, post);
    settle();
    if (auto detail = std::dynamic_pointer_cast<DetialWeiboViewController>(stack->topViewController())) {
        detail->urlAnalyseButtonClick();
        settle();
    }
    if (auto list = std::dynamic_pointer_cast<ShortUrlAnalyseViewController>(stack->topViewController())) {
        ok = shoot(*app.window, dir, "short-url-list") && ok;
        list->tableView_didSelectRowAtIndexPath(*list->table(), {0, 0});
        settle();
    } else {
        ok = false;
    }
    if (auto result = std::dynamic_pointer_cast<ResultOfUrlAnalyseViewController>(stack->topViewController())) {
        ok = shoot(*app.window, dir, "short-url-result") && ok;
        result->sourceBtnClick();
        settle();
        if (std::dynamic_pointer_cast<UrlLocationsViewController>(stack->topViewController()))
            ok = shoot(*app.window, dir, "short-url-regions") && ok;
    } else {
        ok = false;
    }
    stack->popToRootViewController(false);
    settle();
    if (before.section == 1) ok = pickAccount(*app.window, *home, before) && ok;
    app.getHomeView(0);
    settle();
    return ok;
}

// The fans-growth analysis, which no menu row shows, brought up over the home page for the Tencent account (picked
// in the switcher when another is in use, and the account before picked again after): today's hours, scrolled to
// the latest the server knows, and the last days.
bool fansAnalysisTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.fansanalysisNavigat || !app.homePageNavigat) return false;
    auto fans = std::dynamic_pointer_cast<FansAnalysisViewController>(app.fansanalysisNavigat->viewControllers()[0]);
    if (!fans) return false;
    app.homePageNavigat->presentViewController(app.fansanalysisNavigat, false);
    settle();
    const AccountPlace before = currentAccountPlace();
    if (before.section != 1) {
        answerAlerts();
        if (!pickAccount(*app.window, *fans, {1, 0})) {
            app.homePageNavigat->dismissViewController(false);
            return false;
        }
    }
    auto& table = *fans->table();
    const int rows = table.numberOfRowsInSection(0);
    const int known = static_cast<int>(fans->dateSourceArray().size());
    if (rows > known && known > 0)
        table.scrollToRowAtIndexPath({0, rows - known}, ui::TableViewScrollPosition::Top, false);
    settle();
    bool ok = known > 0 && shoot(*app.window, dir, "fans-analysis-today");
    auto* days = ui::findView(*fans->view(), [](ui::View& view) {
        auto* button = dynamic_cast<ui::Button*>(&view);
        return button && button->currentTitle() == "最近15天";
    });
    if (days) {
        fans->checkDateSource(static_cast<ui::Button&>(*days));
        settle();
        ok = shoot(*app.window, dir, "fans-analysis-days") && ok;
    }
    if (before.section == 0) ok = pickAccount(*app.window, *fans, before) && ok;
    answerAlerts();
    app.homePageNavigat->dismissViewController(false);
    settle();
    return ok;
}

}  // namespace tour
