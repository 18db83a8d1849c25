// A person authorizes the application on a service's own authorization page, shown in the web view against the
// stand-in: the page's form is filled by typing and sent with a tap, and the owner of the web view catches the
// redirect to the callback address and takes the code from it, as the authorization screens do.
#include <gtest/gtest.h>

#include "Settings/BuildSettings.h"
#include "foundation/RunLoop.h"
#include "support/StandIn.h"
#include "ui/TextField.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;

const std::string kCallback = "http://127.0.0.1:9/";

// Stops at the callback address and keeps its query.
struct CallbackCatcher : ui::WebViewDelegate {
    std::string callbackQuery;
    int failures = 0;
    bool webView_shouldStartLoadWithRequest_navigationType(ui::WebView&, const ns::UrlRequest& request,
                                                           ui::WebNavigationType) override {
        if (!request.url.starts_with(kCallback)) return true;
        callbackQuery = request.url.substr(request.url.find('?') + 1);
        return false;
    }
    void webView_didFailLoadWithError(ui::WebView&, const std::string&) override { ++failures; }
};

TEST(AuthorizationPage, APersonLogsInOnTheSinaPageAndTheCodeComesBack) {
    hftest::StandIn standIn;
    auto window = t::startApplication();
    auto web = std::make_shared<ui::WebView>(gfx::Rect{0, 20, 320, 460});
    auto catcher = std::make_shared<CallbackCatcher>();
    web->setDelegate(catcher);
    window->addSubview(web);
    auto waitUntilLoaded = [&] {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 20));
        t::settle();
    };

    ns::UrlRequest request;
    request.url = standIn.url("sina_v2_host", "/oauth2/authorize?client_id=" +
                                                  BuildSettings::shared().string("sina_app_key") +
                                                  "&redirect_uri=" + kCallback + "&response_type=code&display=mobile");
    web->loadRequest(request);
    waitUntilLoaded();
    ASSERT_TRUE(t::findByText(*window, "新浪微博 授权"));

    // A wrong password first: the page says so and keeps the account typed.
    auto* account = dynamic_cast<ui::TextField*>(t::findByText(*window, "userId"));
    ASSERT_TRUE(account);
    ASSERT_TRUE(t::typeInto(*account, "zhangwei@demo.test"));
    ASSERT_TRUE(t::typeInto(*dynamic_cast<ui::TextField*>(t::findByText(*window, "passwd")), "wrong"));
    ASSERT_TRUE(t::lowerKeyboard());
    ASSERT_TRUE(t::tapText("授权"));
    waitUntilLoaded();
    ASSERT_TRUE(t::findByText(*window, "帐号或密码错误"));
    EXPECT_TRUE(t::findByText(*window, "zhangwei@demo.test"));
    EXPECT_TRUE(catcher->callbackQuery.empty());

    ASSERT_TRUE(t::typeInto(*dynamic_cast<ui::TextField*>(t::findByText(*window, "passwd")), "sina456"));
    ASSERT_TRUE(t::lowerKeyboard());
    ASSERT_TRUE(t::tapText("授权"));
    waitUntilLoaded();
    EXPECT_TRUE(catcher->callbackQuery.starts_with("code=")) << catcher->callbackQuery;
    EXPECT_EQ(catcher->failures, 1) << "the refused callback ends the load";
}

}  // namespace
