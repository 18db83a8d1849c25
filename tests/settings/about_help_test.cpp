// About's update check, the help page and the in-app browser, used as a person would against the stand-in.
#include <gtest/gtest.h>

#include "Classes/Menu/Config/AboutViewController.h"
#include "Classes/Menu/Config/HelpViewController.h"
#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "foundation/Json.h"
#include "graphics/NamedImages.h"
#include "settings/SettingsFixture.h"
#include "ui/ActionSheet.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Toolbar.h"
#include "ui/WebView.h"

#include <fmt/format.h>

using settingstest::Settings;

namespace {

// One row of the update check's table: `remote` is the text served as the newest version, and
// `title` and `message` are what the resulting alert must say. The title also labels a failing
// row, since the served text may be null.
struct VersionCase {
    const char* remote;  // null: the version text cannot be had
    const char* title;
    const char* message;
};

// Decides what the next update check will read. A null text turns into a status 500 answer, which
// the check reports as a failure to get the information and not as a version.
void serveVersion(hftest::StandIn& standIn, const char* text) {
    if (!text) {
        standIn.script("product_mobile_host", R"({"path": "/iphonewap/wer.txt", "status": 500, "body": ""})");
        return;
    }
    // Built as a value and written by `toJson`, so that a text such as "2.0 beta\n" gets its line
    // break escaped. Pasted raw into a JSON literal, that break would make the rule invalid.
    ns::Value rule = ns::Value::dictionary({{"path", "/iphonewap/wer.txt"}, {"status", 200}, {"body", text}});
    standIn.script("product_mobile_host", ns::toJson(rule));
}

// The browser's reload face, on its toolbar when no page loads.
ui::View* reloadFace(MoiveWebViewController& browser) {
    // Finds the button by its picture and gives null while something else, such as the spinner,
    // has its place; `loaded` relies on that null.
    return ui::testing::findByImage(*browser.toolbar(), gfx::imageNamed("refreshIcon.png"));
}

// True once the web view exists, has finished, and the toolbar has its reload button again, so a
// caller may tap that button right away. It does not say which page is loaded: after a link, back
// or forward, the callers also compare `url()`, because the page being left satisfies this too.
bool loaded(MoiveWebViewController& browser) {
    return browser.webView() && !browser.webView()->isLoading() && reloadFace(browser);
}

}  // namespace

TEST(AboutScreen, TheUpdateCheckComparesDecimalReadingsAndOffersTheInstallPage) {
    Settings settings;
    settings.tap("关于");
    auto* about = dynamic_cast<AboutViewController*>(settings.top());
    ASSERT_NE(about, nullptr);
    EXPECT_NE(ui::testing::findByText(*settings.stack().view(), "QQ用户群: 600000001"), nullptr);

    // The installed version is 1.60. 1.61 is greater and is offered; "2.0 beta\n" counts by its
    // leading 2.0, yet the title repeats the served text whole, line break included. 1.6 equals
    // 1.60 and 1.10 reads as 1.1, so neither is newer, and the title then names the installed 1.60
    // instead of the served text.
    const VersionCase cases[] = {
        {"1.61", "鹤帆助手1.61", "有新版本啦,是否升级?"},
        {"2.0 beta\n", "鹤帆助手2.0 beta\n", "有新版本啦,是否升级?"},
        {"1.60", "鹤帆助手1.60", "已经是最新版本"},
        {"1.6", "鹤帆助手1.60", "已经是最新版本"},
        {"1.10", "鹤帆助手1.60", "已经是最新版本"},
        {"", "鹤帆助手1.60", "已经是最新版本"},
        {nullptr, "提示", "获取升级信息失败，请稍后再试"},
    };
    for (const auto& check : cases) {
        settings.standIn.reset();
        serveVersion(settings.standIn, check.remote);
        ui::testing::tap(*ui::testing::findByImage(*settings.stack().view(),
                                                   gfx::imageNamed("aboutview_checkbutton.png")));
        ASSERT_TRUE(ui::testing::waitFor([] { return !ui::testing::visibleAlerts().empty(); }));
        const auto alert = ui::testing::visibleAlerts().back();
        EXPECT_EQ(alert->title(), check.title) << check.title;
        EXPECT_EQ(alert->message(), check.message) << check.title;
        // An offer has two buttons and is declined; the other alerts have one and are
        // acknowledged. The alert has to be gone before the next row, or that row's wait would end
        // at once on the old alert.
        ui::testing::pressAlertButton(alert->numberOfButtons() == 2 ? "忽略" : "确定");
        ui::testing::advance(1.0);
    }
    // Declining an offer opens nothing. This also makes the single address counted below the work
    // of the accepted offer alone.
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());

    // The last row left a status 500 rule for this same path, so the offer below appears only if
    // the later rule wins.
    serveVersion(settings.standIn, "1.70");
    ui::testing::tap(*ui::testing::findByImage(*settings.stack().view(), gfx::imageNamed("aboutview_checkbutton.png")));
    // `answerAlert` reads the message before it presses the button, so this one line checks the
    // text and accepts the offer.
    EXPECT_EQ(Settings::answerAlert("升级"), "有新版本啦,是否升级?");
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs()[0],
              settings.standIn.url("product_mobile_host", "/iphonewap/com.hf2.hf.plist"));
}

TEST(HelpScreen, ShowsTheHelpPageAndLoadsItAgainOnRefresh) {
    Settings settings;
    settings.tap("帮助中心");
    auto* help = dynamic_cast<HelpViewController*>(settings.top());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(ui::testing::waitFor([&] {
        return ui::testing::findByText(*help->webview(), "一键广播") != nullptr;
    }));
    // The first load has already logged the help page's path. Without clearing, the wait below
    // would succeed even if the refresh item did nothing.
    settings.standIn.clearLog();
    auto refresh = help->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(refresh && refresh->customView());
    ui::testing::tap(*refresh->customView());
    ASSERT_TRUE(ui::testing::waitFor([&] {
        return settings.standIn.log("product_mobile").find("/help/ios/help.html") != std::string::npos;
    }));
    settings.back();
    EXPECT_EQ(settings.stack().viewControllers().size(), 1u);
}

// The help page sent compressed though the program did not ask for it is shown as the text it is, as a browser shows
// it; one answered with no content shows nothing and is told as a failed call is, by its address.
TEST(HelpScreen, ACompressedPageIsShownAsTextAndOneWithoutContentIsToldAsAFailedCall) {
    // `shows` also picks what a case waits for: a text on the page or, when null, a reported
    // failure. `told` is the complete list of failures expected, so the compressed page must
    // report none.
    const struct {
        const char* name;
        const char* rule;
        const char* shows;  // null: nothing
        std::vector<std::string> told;
    } cases[] = {
        {"compressed, unasked",
         R"({"path": "/help/ios/help.html", "status": 200, "headers": [["Content-Type", "text/html; charset=utf-8"],
             ["Content-Encoding", "gzip"]],
             "body_base64": "H4sIAAAAAAACA7PJKMnNsbNJyk+ptLMpsHva1/18z8rns1qe7lj3tGuljX6BnY0+RFIfrBIAY1KJbDAAAAA="})",
         "压缩的帮助", {}},
        {"no content", R"({"path": "/help/ios/help.html", "status": 204})", nullptr,
         {"127.0.0.1/help/ios/help.html: a reply that could not be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.standIn.script("product_mobile_host", c.rule);
        std::vector<std::string> told;
        // The report is handed to the main thread, where the test reads `told`, so the vector is
        // not touched from two threads. The joined text is captured by value, because the two
        // string references need not outlive the call.
        ns::UrlLoader::setFailureObserver([&told](const std::string& address, const std::string& why) {
            ns::performOnMain([&told, said = address + ": " + why] { told.push_back(said); });
        });
        settings.tap("帮助中心");
        auto* help = dynamic_cast<HelpViewController*>(settings.top());
        ASSERT_NE(help, nullptr);
        // A page without content never has a text to find, so that case waits for the failure
        // report instead.
        ASSERT_TRUE(ui::testing::waitFor([&] {
            return c.shows ? ui::testing::findByText(*help->webview(), c.shows) != nullptr : !told.empty();
        }));
        // The observer refers to this round's `told`, so it is removed before the vector goes out
        // of scope.
        ns::UrlLoader::setFailureObserver({});
        // Holds both ways: the document has no blocks exactly when the case expects nothing to be
        // shown.
        EXPECT_TRUE(help->webview()->page().document().blocks().empty() == !c.shows);
        EXPECT_EQ(told, c.told);
    }
}

TEST(InAppBrowser, GoesBackAndForwardReloadsAndRefusesOtherSchemes) {
    Settings settings;
    settings.standIn.script("product_mobile_host", R"({"path": "/page1", "status": 200,
        "headers": [["Content-Type", "text/html; charset=utf-8"]],
        "body": "<html><head><title>第一页</title></head><body><p><a href=\"/\">首页链接</a></p><p><a href=\"file:///etc/passwd\">本地文件</a></p></body></html>"})");
    const std::string first = settings.standIn.url("product_mobile_host", "/page1");
    auto browser = std::make_shared<MoiveWebViewController>(first);
    browser->navigationItem().setRightBarButtonItem(nullptr);
    settings.stack().pushViewController(browser, true);
    ui::testing::advance(1.0);
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser); }));
    EXPECT_NE(ui::testing::findByText(*settings.stack().view(), "第一页"), nullptr);
    // The first page has no history on either side, so both buttons start disabled; the steps
    // below enable each in turn.
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());

    // A link inside the page: its address becomes the browser's.
    ui::testing::tap(*ui::testing::findByText(*browser->webView(), "首页链接"));
    // Just after the tap the first page may still count as loaded, so the wait also asks for the
    // address to have changed.
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser) && browser->url() != first; }));
    const std::string second = settings.standIn.url("product_mobile_host", "/");
    EXPECT_EQ(browser->url(), second);
    EXPECT_TRUE(browser->backButton()->isEnabled());
    // The sheet's title is the current address, which shows that the action follows the link and
    // no longer uses the address the browser was created with.
    browser->doAction();
    ui::testing::advance(1.0);
    ASSERT_FALSE(ui::testing::visibleActionSheets().empty());
    EXPECT_EQ(ui::testing::visibleActionSheets().back()->title(), second);
    ASSERT_TRUE(ui::testing::pressActionSheetButton("使用Safari打开"));
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs()[0], second);

    browser->goBack();
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser) && browser->url() == first; }));
    EXPECT_TRUE(browser->forwardButton()->isEnabled());
    browser->goForward();
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser) && browser->url() == second; }));
    // Returns to the first page once more, because the reload below holds "/page1" and the last
    // checks expect its address.
    browser->goBack();
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser) && browser->url() == first; }));

    // Its bars draw every face with its glyphs.
    for (ui::View* bar : std::initializer_list<ui::View*>{&settings.stack().navigationBar(), browser->toolbar().get()})
        for (const auto& face : ui::testing::textsWithoutGlyphs(*bar)) ADD_FAILURE() << face;
    ui::testing::snapshot(*settings.stack().view(), "in-app-browser");

    // Reload shows the spinner while the page loads again (held at the server until it has been seen).
    settings.standIn.script("product_mobile_host", R"({"path": "/page1", "hold": true})");
    // "/page1" was requested before, so the log is emptied to make its next appearance prove the
    // reload.
    settings.standIn.clearLog();
    ui::testing::tap(*reloadFace(*browser));
    // Looked at without waiting: the tap itself must put the spinner in the slot. The item is read
    // from the toolbar afresh, as the load replaces what the slot shows.
    auto slot = browser->toolbar()->items()[MoiveWebViewController::kLoadSlot];
    EXPECT_NE(dynamic_cast<ui::ActivityIndicatorView*>(slot->customView().get()), nullptr);
    // The release comes only after the server has the request, so that it lets go of this reload.
    ASSERT_TRUE(ui::testing::waitFor(
        [&] { return settings.standIn.log("product_mobile").find("/page1") != std::string::npos; }));
    settings.standIn.release();
    ASSERT_TRUE(ui::testing::waitFor([&] { return loaded(*browser); }));

    // A page of another scheme does not open.
    ns::UrlRequest local;
    local.url = "file:///etc/passwd";
    // The question is put to the browser directly, as its web view would put it for a clicked
    // link. False means the load must not start, so the address stays that of the first page.
    EXPECT_FALSE(browser->webView_shouldStartLoadWithRequest_navigationType(*browser->webView(), local,
                                                                           ui::WebNavigationType::LinkClicked));
    EXPECT_EQ(browser->url(), first);
    settings.back();
    EXPECT_EQ(settings.stack().viewControllers().size(), 1u);
}

TEST(InAppBrowser, StopEndsALoadAndShowsTheRefreshItem) {
    Settings settings;
    settings.standIn.script("product_mobile_host", R"({"path": "/slow", "status": 200, "hold": true,
        "headers": [["Content-Type", "text/html; charset=utf-8"]], "body": "<html><head><title>慢</title></head></html>"})");
    auto browser = std::make_shared<MoiveWebViewController>(settings.standIn.url("product_mobile_host", "/slow"));
    settings.stack().pushViewController(browser, false);
    ui::testing::settle();
    ASSERT_TRUE(ui::testing::waitFor([&] {
        const auto slot = browser->toolbar()->items()[MoiveWebViewController::kLoadSlot];
        return dynamic_cast<ui::ActivityIndicatorView*>(slot->customView().get()) != nullptr;
    }));
    const auto asked = [&] { return settings.standIn.log("product_mobile").find("/slow") != std::string::npos; };
    // Stopping only counts as ending a load once the request is at the server; before that there
    // might be nothing under way.
    ASSERT_TRUE(ui::testing::waitFor(asked)) << "the page is held at the server";
    browser->stop();
    // The page that was stopped arrives after all and changes nothing.
    settings.standIn.release();
    // Lets the late answer be dealt with before the checks. Without this wait they could pass
    // merely because the page had not arrived yet.
    ASSERT_TRUE(ui::testing::waitForWorkers());
    EXPECT_FALSE(browser->webView()->isLoading());
    EXPECT_NE(reloadFace(*browser), nullptr);
    // A page's title appears in the navigation bar once loaded, so its absence shows that the late
    // page was dropped.
    EXPECT_FALSE(ui::testing::findByText(settings.stack().navigationBar(), "慢"));
}

TEST(AboutScreen, ItsRowsAndItsOwnOfferServeATableGivenToIt) {
    Settings settings;
    settings.tap("关于");
    // Kept as a shared pointer because the same screen is handed to the table as both source and
    // delegate.
    auto about = std::dynamic_pointer_cast<AboutViewController>(settings.stack().topViewController());
    ASSERT_NE(about, nullptr);
    // No table of its own: a table given the screen as its source and delegate shows the three texts.
    EXPECT_TRUE(ui::testing::findAll<ui::TableView>(*about->view()).empty());
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 416});
    table->setDataSource(about);
    table->setDelegate(about);
    table->reloadData();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(about->tableView_heightForHeaderInSection(*table, 0), 140);
    EXPECT_EQ(about->tableView_heightForRowAtIndexPath(*table, {0, 1}), 40);
    // The contact row is twice as high as the version row; its label runs to three lines of 11
    // point text, as checked below.
    EXPECT_EQ(about->tableView_heightForRowAtIndexPath(*table, {0, 2}), 80);
    auto header = about->tableView_viewForHeaderInSection(*table, 0);
    ASSERT_TRUE(header && header->subviews().size() == 1u);
    EXPECT_EQ(header->subviews()[0]->frame(), gfx::Rect(120, 30, 75, 75));
    EXPECT_EQ(about->tableView_cellForRowAtIndexPath(*table, {0, 1})->textLabel().text(), "版本:iPhone_1.60");
    auto contact = about->tableView_cellForRowAtIndexPath(*table, {0, 2});
    EXPECT_EQ(contact->textLabel().numberOfLines(), 3);
    EXPECT_EQ(contact->textLabel().font().pointSize(), 11);

    // Row 0 checks for a newer version as the button does.
    serveVersion(settings.standIn, "1.60");
    // The selection is called directly, as the table would on a tap, and starts the same request
    // for the version text.
    about->tableView_didSelectRowAtIndexPath(*table, {0, 0});
    EXPECT_EQ(Settings::answerAlert("确定"), "已经是最新版本");

    // Given the details directly, the offer needs no request: `ver` goes into the title and
    // `updateInfo` takes the place of the usual question. The alert is expected at once, and being
    // the only one shows that the previous alert has gone.
    about->alterShow(ns::Value::dictionary({{"ver", ns::Value("1.90")}, {"updateInfo", ns::Value("修正若干问题")}}));
    ASSERT_EQ(ui::testing::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::testing::visibleAlerts()[0]->title(), "鹤帆助手1.90");
    EXPECT_EQ(Settings::answerAlert("升级"), "修正若干问题");
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    // One address in total, so the check that found nothing newer opened none.
    EXPECT_EQ(ui::Application::shared().openedURLs()[0], AboutViewController::installLink());
}
