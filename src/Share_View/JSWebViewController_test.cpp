/*
 * Runs the web page controller against a local test server and reads the requests that arrive to
 * see what was loaded. One test follows the controller through its life: address set early, shown
 * modally, address changed, closed with Done.
 */
#include "Share_View/JSWebViewController.h"

#include <gtest/gtest.h>

#include "foundation/testing/TestHttpServer.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;

// The paths the server was asked for, in order.
std::vector<std::string> pathsAsked(ns::test::TestHttpServer& server) {
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    return paths;
}

TEST(JSWebViewController, LoadsItsAddressOnViewLoadAndOnEverySetAndDoneClosesIt) {
    ns::test::TestHttpServer server;
    // One answer serves every path, so the two pages differ only in the path the server records.
    server.script("*", {.status = 200, .headers = {{"Content-Type", "text/html"}}, .body = "<p>page</p>"});
    auto window = t::startApplication();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto page = std::make_shared<JSWebViewController>();
    page->setUrl(server.url("/first"));
    EXPECT_FALSE(page->isViewLoaded()) << "setting the address alone loads no view";

    // The navigation controller supplies the bar that holds the Done button tapped below.
    root->presentViewController(std::make_shared<ui::NavigationController>(page), false);
    t::settle();
    ASSERT_TRUE(page->webView());
    // Loading is asynchronous. Waiting for the first request before setting the second address
    // keeps that load from being replaced before it reaches the server.
    ASSERT_TRUE(t::waitFor([&] { return pathsAsked(server).size() == 1; }));
    page->setUrl(server.url("/second"));
    ASSERT_TRUE(t::waitFor([&] { return pathsAsked(server).size() == 2; }));
    EXPECT_EQ(pathsAsked(server), (std::vector<std::string>{"/first", "/second"}));
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));

    auto done = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->systemItem(), ui::BarButtonSystemItem::Done);
    // Taps the button's real view, so its handler and the dismissal are both exercised.
    t::tap(*done->view());
    t::settle();
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
