#pragma once

// The timeline screens' tests: a demo account made current as a login makes it (its clients set up against the
// stand-in), a screen in the five-tab area, and the stand-in's log read as the queries each path was asked.

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "support/StandIn.h"
#include "ui/NavigationController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace timelinetest {

enum class Service { sinaV2, sinaV1, tencent };
inline void PrintTo(Service service, std::ostream* out) {
    *out << (service == Service::tencent ? "Tencent" : service == Service::sinaV1 ? "SinaV1" : "SinaV2");
}

// The demo user's account (or, with `second`, the other demo user's) on the service, made current.
inline void useDemoAccount(Service service, bool second = false) {
    auto data = OverallData::sharedOverallData();
    if (service == Service::tencent) {
        const std::string name = second ? "zhangwei88" : "linxiaoyu";
        const ns::Value record = ns::Value::dictionary({{"name", name},
                                                        {"nickname", second ? "张伟" : "林小雨"},
                                                        {"type", "QQ"},
                                                        {"key", "tencent-token-" + name},
                                                        {"secret", "tencent-secret-" + name}});
        data->setUsingAccount_AccountSourceDic(record, ns::Value());
        data->setUsingAccount(record);
        return;
    }
    const std::string uid = second ? "1850000002" : "1850000001";
    const ns::Value record = ns::Value::dictionary({{"name", uid},
                                                    {"nickname", second ? "张伟" : "林小雨"},
                                                    {"type", "SINA"},
                                                    {"key", "sina-access-" + uid},
                                                    {"secret", ""}});
    data->setUsingAccount_AccountSourceDic(record, ns::Value());
    data->setUsingAccount(record);
    if (service == Service::sinaV1) {
        Weibo& v1 = *data->sinaWeibo_tools();
        v1.set_consumerKey(BuildSettings::shared().string("sina_app_key"));
        v1.set_consumerSecret(BuildSettings::shared().string("sina_app_secret"));
        v1.setAuthType(2);
        v1.setAccessToken_Secret("sina-token-" + uid, "sina-secret-" + uid);
        v1.set_userid(std::stoull(uid));
        data->setBCheckHFAccount(true);
        data->setBCheckSian2(false);
    }
}

// The screen as a tab's root in a five-tab area on the window.
inline std::shared_ptr<ui::TabBarController> showInTabArea(ui::Window& window,
                                                           const std::shared_ptr<ui::ViewController>& screen) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(screen)});
    window.setRootViewController(tabs);
    return tabs;
}

using Query = std::map<std::string, std::string>;

// The decoded queries (or forms) of the requests to `path`, oldest first.
inline std::vector<Query> queriesTo(hftest::StandIn& standIn, const std::string& service, const std::string& path) {
    std::vector<Query> found;
    const auto log = ns::parseJson(standIn.log(service));
    if (!log) return found;
    for (const ns::Value& entry : log->items()) {
        if (entry["path"].stringValue() != path) continue;
        Query query;
        // Some clients escape more of a name than they must ("trend%5Fname"): names are read decoded too.
        const auto add = [&query](const std::string& key, const std::string& value) {
            query[ns::percentDecode(key).value_or(key)] = value;
        };
        for (const auto& [key, value] : ns::parseQueryString(entry["query"].stringValue())) add(key, value);
        if (entry["method"].stringValue() == "POST")
            for (const auto& [key, value] :
                 ns::parseQueryString(ns::base64Decode(entry["body_base64"].stringValue()).value_or("")))
                add(key, value);
        found.push_back(std::move(query));
    }
    return found;
}

}  // namespace timelinetest

namespace timelinetest {

// The message of the alert on top, which is then answered with "确定"; empty when none is shown.
inline std::string answerAlert() {
    const auto alerts = ui::testing::visibleAlerts();
    if (alerts.empty()) return "";
    const std::string message = alerts.back()->message();
    ui::testing::pressAlertButton("确定");
    ui::testing::advance(1.0);
    return message;
}

// Pulls the list down far enough to refresh and lets go.
inline void pullToRefresh(ui::Window& window, ui::View& table) {
    const gfx::Point finger = table.convertPoint({160, 100}, nullptr);
    window.touchDown(0, finger);
    window.touchMove(0, {finger.x, finger.y + 200});
    window.touchUp(0, {finger.x, finger.y + 200});
    ui::testing::settle();
}

// Covers the screen with a plain one on its stack and sends a memory warning, which lets the screen's view go.
inline void coverAndLetGo(ui::ViewController& screen) {
    screen.navigationController()->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui::testing::settle();
    ui::Application::shared().receiveMemoryWarning();
}

// Takes the plain screen away again.
inline void uncover(ui::ViewController& screen) {
    screen.navigationController()->popViewController(false);
    ui::testing::settle();
}

}  // namespace timelinetest
