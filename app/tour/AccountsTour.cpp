#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/AccountViewController.h"
#include "Classes/Menu/Config/CustomSourceListViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace tour {

// The settings' account screen with the four services' strips, then in delete mode scrolled to its end; the posting
// identities of the current account, with an application of the user's own not yet authorized beside the
// product's; and the account switcher dropped down from the home page's title.
bool accountsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.accountNavigat || !app.homePageNavigat) return false;
    const auto data = OverallData::sharedOverallData();
    const bool sina = data->nUsedType() != 0;
    const std::string own = "我的应用";
    const ns::Value account = data->usedUserDic();
    const auto identities = [&] {
        return (sina ? data->SinaAcountSourceDic() : data->TencentAcountSourceDic())[account["name"].stringValue()];
    };
    std::string error;
    bool added = true;
    const bool adds = !identities().contains(own);
    offMain([&] {
        if (adds)
            added = Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
                own, sina ? "tour-sina-key" : "tour-tencent-key", "tour-secret", 0, sina ? 1 : 0,
                sina ? "http://127.0.0.1/callback" : "", &error);
        data->getSourceArray(account);
    });
    bool ok = added || cannot("no own application for the posting identities: " + readable(error));

    app.getHomeView(5);
    settle();
    auto& stack = *app.accountNavigat;
    auto accounts = std::make_shared<AccountViewController>();
    accounts->setBCheckShowAccount(false);
    stack.pushViewController(accounts, false);
    settle();
    ok = shoot(*app.window, dir, "accounts") && ok;
    accounts->editButtonClick();
    accounts->table()->scrollToRowAtIndexPath({3, 0}, ui::TableViewScrollPosition::Bottom, false);
    settle();
    ok = shoot(*app.window, dir, "accounts-delete-mode") && ok;
    accounts->editButtonClick();
    stack.popViewController(false);
    stack.pushViewController(std::make_shared<CustomSourceListViewController>(), false);
    settle();
    ok = shoot(*app.window, dir, "posting-identities") && ok;
    stack.popViewController(false);

    app.getHomeView(0);
    settle();
    auto home = std::dynamic_pointer_cast<BaseMenuViewController>(app.homePageNavigat->topViewController());
    if (!home) return false;
    home->accountListButton();
    settle();
    ok = shoot(*app.window, dir, "account-switcher") && ok;
    // The switcher lies on top of the home page's stack; it closes as after a choice of the account in use.
    const auto& layers = app.homePageNavigat->view()->subviews();
    auto* switcher = layers.empty() ? nullptr
                                    : dynamic_cast<NewBaseAccountListViewController*>(layers.back()->viewController());
    if (!switcher) return false;
    switcher->Quit();
    settle();
    return ok;
}

}  // namespace tour
