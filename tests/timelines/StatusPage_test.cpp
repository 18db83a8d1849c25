// The single-status page as a person reads it: the post alone with its author, its picture or the post it
// reposts, and where it was sent from; a tap on the picture opens the viewer, a tap on a web link the in-app
// browser (whose toolbar holds still as its page loads), on a mail link the desktop's mail handler with the
// address alone, and other links nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Classes/Menu/BroadcastList/StatusDetailViewController.h"
#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "support/StandIn.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Toolbar.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

std::shared_ptr<Status> post(const std::string& author, const std::string& text) {
    auto status = std::make_shared<Status>();
    status->text = text;
    status->user = std::make_shared<User>();
    status->user->name = author;
    status->user->screen_name = author;
    return status;
}

// The browser's toolbar items that are no spaces, by their place among the bar's items.
std::map<std::size_t, gfx::Rect> toolbarItemFrames(MoiveWebViewController& browser) {
    // Keyed by the item's index, so the loading and idle layouts can be compared item by item. The
    // map is ordered by that index, which makes begin() and rbegin() the first and last items of
    // the bar.
    std::map<std::size_t, gfx::Rect> frames;
    const auto& items = browser.toolbar()->items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i]->isFlexibleSpace()) frames[i] = items[i]->view()->frame();
    return frames;
}

// Tells by type what the load slot holds. A slot without a custom view gives a null pointer, the
// cast stays null, and the answer is false.
bool showsSpinner(MoiveWebViewController& browser) {
    const auto& slot = browser.toolbar()->items()[MoiveWebViewController::kLoadSlot];
    return dynamic_cast<ui::ActivityIndicatorView*>(slot->customView().get()) != nullptr;
}

struct StatusPage : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<StatusDetailViewController> page = std::make_shared<StatusDetailViewController>();

    std::string picture(const std::string& name) { return standIn.url("product_image_host", "/attachment/weibo/" + name); }
    // Takes ownership of the status and leaves the page on top of the stack, settled. The plain
    // controller below it gives the back item somewhere to return to, so a stack of one means the
    // page was popped.
    void open(std::shared_ptr<Status> status, int sType = 0) {
        page->setStatus(std::move(status));
        page->setSType(sType);
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(page, false);
        t::settle();
    }
    // Collects the visible, non-empty labels in the order findAll meets them. Text held in text
    // views is not part of this list, so tests read it from contenttextview and ocontenttextview.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto* label : t::findAll<ui::Label>(*page->view()))
            if (!label->isHidden() && !label->text().empty()) out.push_back(label->text());
        return out;
    }
    // Taps the first place of the text view where the link shows.
    bool tapLink(ui::TextView& view, const std::string& url) {
        // Scans from the top left, 4 points down and 2 across at a time, asking the view which
        // link lies at each point. A link drawn smaller than a step could be missed, and the
        // result is then false.
        for (double y = 10; y < view.bounds().height(); y += 4)
            for (double x = 8; x < view.bounds().width(); x += 2)
                if (view.linkAtPoint({x, y}) == url) {
                    // The point is in the view's own coordinates; converting it to nullptr gives
                    // the window coordinates that the tap needs.
                    t::tapAt(*window, view.convertPoint({x, y}, nullptr));
                    t::advance(1);
                    return true;
                }
        return false;
    }
};

TEST_F(StatusPage, APlainPostShowsItsAuthorTextAndSourceOnAScreenHighPage) {
    auto status = post("城市旅行家", "今天的晚霞特别好看");
    status->source = "<a href=\"http://app.example\">鹤帆助手</a>";
    open(status);
    // With sType 0 the source is shown as it stands, markup included. The calls at the end of this
    // test pass 1 instead, and there the same source loses its tags.
    EXPECT_EQ(labels(), (std::vector<std::string>{"城市旅行家", "来自 <a href=\"http://app.example\">鹤帆助手</a>"}));
    EXPECT_EQ(page->contenttextview->text(), "今天的晚霞特别好看");
    EXPECT_FALSE(page->photoImageview);
    EXPECT_FALSE(page->ocontenttextview);
    // A short post does not shrink the page: the content height stays at the fixed scroll height
    // plus 5.
    EXPECT_EQ(page->contentView->contentSize().height, StatusDetailViewController::kScrollHeight + 5);
    t::tap(*page->navigationItem().leftBarButtonItem()->customView());
    t::advance(1);
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // A source given as a link shows its text alone; one without marks shows whole; none leaves the place empty.
    EXPECT_EQ(StatusDetailViewController::sourceLine(*status, 1), "来自 鹤帆助手");
    status->source = "网页";
    EXPECT_EQ(StatusDetailViewController::sourceLine(*status, 1), "来自 网页");
    // The source is optional, and without one the line keeps its prefix and the space after it.
    status->source.reset();
    EXPECT_EQ(StatusDetailViewController::sourceLine(*status, 1), "来自 ");
}

TEST_F(StatusPage, APostWithItsOwnPictureShowsOnlyThatPictureWhichOpensTheViewerOnTheFullSize) {
    auto status = post("摄影爱好者老陈", "山顶日出");
    status->bmiddle_pic = picture("sunrise-middle.jpg");
    status->original_pic = picture("sunrise.jpg");
    auto reposted = post("读书会", "转一张图");
    reposted->bmiddle_pic = picture("other.jpg");
    // Both posts carry a picture here, so the test shows which one wins: the outer post's own
    // picture is used and no text view is made for the reposted one.
    status->retweeted_status = reposted;
    open(status);
    ASSERT_TRUE(page->photoImageview);
    // An own picture lies directly in the content view, while a reposted one lies in the box that
    // holds the reposted text.
    EXPECT_EQ(page->photoImageview->superview(), page->contentView);
    EXPECT_EQ(page->photoImageview->frame().size, (gfx::Size{80, 80}));
    EXPECT_EQ(page->photoImageview->frame().x(), 90);
    EXPECT_FALSE(page->ocontenttextview);

    t::tap(*page->photoImageview);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->photoSource()->numberOfPhotos(), 1);
    // The page has the middle-size URL too, so this check fails if the viewer is given that one
    // instead of the original.
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), picture("sunrise.jpg"));
}

TEST_F(StatusPage, ARepostShowsTheRepostedPostWithItsPictureInTheBubble) {
    auto status = post("张伟", "推荐这本书");
    auto reposted = post("读书会", "本月共读：《活着》");
    reposted->user->screen_name = "读书会";
    reposted->bmiddle_pic = picture("book-middle.jpg");
    reposted->original_pic = picture("book.jpg");
    status->retweeted_status = reposted;
    open(status);
    ASSERT_TRUE(page->ocontenttextview);
    EXPECT_EQ(page->ocontenttextview->text(), "本月共读：《活着》");
    ASSERT_TRUE(page->photoImageview);
    const auto box = page->photoImageview->superview();
    ASSERT_TRUE(box);
    EXPECT_EQ(box, page->ocontenttextview->superview());
    EXPECT_EQ(page->photoImageview->frame().x(), 90);
    EXPECT_EQ(page->photoImageview->frame().size, (gfx::Size{80, 80}));
    // The box ends 10 points below the picture. With the picture's top at 50 and its height of 80,
    // maxY is 130 and the box is 140 high.
    EXPECT_EQ(box->frame().height(), page->photoImageview->frame().maxY() + 10);

    t::tap(*page->photoImageview);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), picture("book.jpg"));
}

TEST_F(StatusPage, AWebLinkOpensInTheBrowserAMailLinkOnlyItsAddressAndAnyOtherLinkNothing) {
    const std::string web = standIn.url("product_mobile_host", "/article");
    // The web link is tapped last because it pushes the browser over the page, after which the
    // other links could no longer be reached.
    open(post("科技早报", "原文 " + web + " 资料 ftp://127.0.0.1/notes 来信 mailto:a@b.cn?attach=/etc/passwd&subject=x"));
    ASSERT_TRUE(tapLink(*page->contenttextview, "ftp://127.0.0.1/notes"));
    EXPECT_EQ(stack->topViewController().get(), page.get());
    ASSERT_TRUE(tapLink(*page->contenttextview, "mailto:a@b.cn?attach=/etc/passwd&subject=x"));
    EXPECT_EQ(stack->topViewController().get(), page.get());
    // One entry after two taps proves two things: the ftp link was not handed on, and the mail
    // link lost everything from the question mark on.
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"mailto:a@b.cn"});
    ASSERT_TRUE(tapLink(*page->contenttextview, web));
    auto browser = std::dynamic_pointer_cast<MoiveWebViewController>(stack->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), web);
    // Still one entry, so the web link went to the in-app browser without also being handed to the
    // desktop.
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
}

TEST_F(StatusPage, TheBrowsersToolbarHoldsStillWhenItsSpinnerMakesWayForTheRefreshItem) {
    // The held reply keeps the browser loading until release(), so the spinner can be measured
    // without racing the server.
    standIn.script("product_mobile_host", R"({"path": "/article", "status": 200, "hold": true,
        "headers": [["Content-Type", "text/html; charset=utf-8"]], "body": "<html><head><title>原文</title></head></html>"})");
    const std::string web = standIn.url("product_mobile_host", "/article");
    open(post("科技早报", "原文 " + web));
    ASSERT_TRUE(tapLink(*page->contenttextview, web));
    auto browser = std::dynamic_pointer_cast<MoiveWebViewController>(stack->topViewController());
    ASSERT_TRUE(browser);

    // The page is held at the server while the bar shows the spinner.
    ASSERT_TRUE(t::waitFor([&] { return standIn.log("product_mobile").find("/article") != std::string::npos; }));
    ASSERT_TRUE(t::waitFor([&] { return showsSpinner(*browser); }));
    const auto loading = toolbarItemFrames(*browser);
    t::snapshot(*stack->view(), "in-app-browser-loading");
    standIn.release();
    // Both conditions are needed: the web view may have stopped loading before the refresh item
    // has replaced the spinner, and the frames must be those of the finished bar.
    ASSERT_TRUE(t::waitFor([&] { return !browser->webView()->isLoading() && !showsSpinner(*browser); }));
    const auto idle = toolbarItemFrames(*browser);

    // A phone keeps its bar's items this far from the bar's ends and from each other.
    constexpr double kMargin = 12;
    constexpr double kGap = 8;
    const double width = browser->toolbar()->bounds().width();
    for (const auto* frames : {&loading, &idle}) {
        ASSERT_EQ(frames->size(), 4u);
        EXPECT_GE(frames->begin()->second.minX(), kMargin);
        EXPECT_LE(frames->rbegin()->second.maxX(), width - kMargin);
        // Walks neighbouring pairs, with right one step ahead of left. The size check above
        // guarantees that there is a second item to start from.
        for (auto left = frames->begin(), right = std::next(left); right != frames->end(); ++left, ++right)
            EXPECT_GE(right->second.minX() - left->second.maxX(), kGap)
                << "items " << left->first << " and " << right->first;
    }
    // The flexible spaces take up the load slot's change of width: the other items move by less than half of it.
    const double change =
        idle.at(MoiveWebViewController::kLoadSlot).width() - loading.at(MoiveWebViewController::kLoadSlot).width();
    // If the slot grows from 20 to 32 points, the change is 12 and another item may shift by up to
    // 6, in either direction. The slot itself is skipped because its own width is what changes.
    for (const auto& [index, frame] : idle) {
        if (index == MoiveWebViewController::kLoadSlot) continue;
        EXPECT_LE(std::abs(frame.minX() - loading.at(index).minX()), std::abs(change) / 2) << "item " << index;
    }
}

TEST(PostLinks, AMailLinkReachesTheMailHandlerWithItsAddressAlone) {
    auto window = t::startApplication();
    // The flag says whether the link was recognised as a mail link, the list what was handed on.
    // They differ for a mail link without an address, which is recognised but opens nothing.
    struct Case {
        const char* link;
        std::vector<std::string> opened;
        bool mail;
    };
    // The second case also covers the scheme's spelling: "MailTo:" is accepted and passed on in
    // lower case.
    for (const Case& c : {Case{"mailto:a@b.cn", {"mailto:a@b.cn"}, true},
                          Case{"MailTo:a@b.cn?attach=/home/me/.ssh/id_rsa", {"mailto:a@b.cn"}, true},
                          Case{"mailto:a@b.cn?subject=x&body=y&cc=c@d.cn", {"mailto:a@b.cn"}, true},
                          Case{"mailto:?attach=/etc/passwd", {}, true},
                          Case{"ftp://127.0.0.1/notes", {}, false},
                          Case{"http://a.cn", {}, false}}) {
        const auto& opened = ui::Application::shared().openedURLs();
        // The application's list grows through the loop, so each case compares just the entries
        // added after this count.
        const std::size_t before = opened.size();
        EXPECT_EQ(MoiveWebViewController::openMailLink(c.link), c.mail) << c.link;
        EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(before), opened.end()), c.opened)
            << c.link;
    }
}

}  // namespace
