/*
 * Checks the rich text views at two levels. The plain tests build a view off screen and compare a
 * measured height or the list of links. The OnScreen tests put a view on a window, work out where
 * a character is drawn from a second layout of the text, and send touches there, following the
 * path from finger to link to delegate or pasteboard. That second layout needs the view's own
 * font, size, padding and width, or the touches land on other characters.
 */
#include "Share_View/JSTwitterCoreTextView.h"
#include "Share_View/JSEmailCoreTextView.h"

#include <gtest/gtest.h>

#include "Settings/BuildSettings.h"
#include "kits/EditMenu.h"
#include "services/Pasteboard.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Helvetica 17 is also the view's default font, so heights measured here fit views whose font is
// left unset.
double measure(const std::string& text, double width, double paddingTop, double paddingLeft = 0) {
    return JSCoreTextView::measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
        text, "Helvetica", 17, width, paddingTop, paddingLeft);
}

TEST(JSCoreTextView, MeasuresWholePointsWithTheTopPaddingTwiceAndNeverTheLeftPadding) {
    // An empty text measures 0 even with a padding of 5, not 11 for the two paddings and the extra
    // point.
    EXPECT_EQ(measure("", 300, 5), 0);
    const std::string text = "转发一条 http://a.cn/x 看看这个很长很长的句子，它一定会折行的吧 and some English";
    const double plain = measure(text, 280, 0);
    EXPECT_EQ(plain, std::trunc(plain));
    EXPECT_GT(plain, 40);
    // The result is already cut to whole points, so a padding of 5 adds exactly 10 and cannot
    // shift the rounding.
    EXPECT_EQ(measure(text, 280, 5), plain + 10);
    EXPECT_EQ(measure(text, 280, 0, 30), plain);
    EXPECT_GT(measure(text, 140, 0), plain);
}

struct Expected {
    std::string url;
    ns::TextRange range;
};

// Drops the validation status, so the cases compare address and range alone; the parent string is
// checked here for each link.
std::vector<Expected> linksOf(const JSCoreTextView& view) {
    std::vector<Expected> out;
    for (const TextLink& link : view.links()) {
        EXPECT_EQ(link.parentString, view.text());
        out.push_back({link.URL, link.range});
    }
    return out;
}

bool operator==(const Expected& a, const Expected& b) { return a.url == b.url && a.range == b.range; }
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << e.url << " @" << e.range.location << "+" << e.range.length;
}

TEST(JSTwitterCoreTextView, FindsTheScannersLinksThenLowerCaseWebAddressesThenTheKeyword) {
    // The host comes from the build settings, so the expected address follows the configuration.
    const std::string topicPage = "http://" + BuildSettings::shared().string("social_link_host") + "/";
    struct Case {
        std::string text;
        std::string keyWord;
        std::vector<Expected> links;
    };
    // Ranges count UTF-16 units, not bytes: "看 " takes two units, so the first address starts at 2
    // and runs for 21. In the topic case "话题 " takes three, so the keyword is expected at 3 with
    // length 4, and its second occurrence gets no link.
    const Case cases[] = {
        // Found by both: the scanner's link first.
        {"看 http://a.cn/p?q=1&r=2 吧", "",
         {{"http://a.cn/p?q=1&r=2", {2, 21}}, {"http://a.cn/p?q=1&r=2", {2, 21}}}},
        {"HTTP://A.CN/X 大写", "", {{"HTTP://A.CN/X", {0, 13}}}},
        {"www.a.cn 和 a@b.cn", "", {{"http://www.a.cn", {0, 8}}, {"mailto:a@b.cn", {11, 6}}}},
        // Escapes are written out once, whatever form the text had.
        {"http://a.cn/a%20b", "", {{"http://a.cn/a%20b", {0, 17}}, {"http://a.cn/a%20b", {0, 17}}}},
        // Other kinds of address are plain text.
        {"javascript://alert(1) file:///etc/passwd tel:12345 myapp://open", "", {}},
        {"话题 #春节# 快乐 #春节#", "#春节#", {{topicPage + "#%E6%98%A5%E8%8A%82#", {3, 4}}}},
        {"没有话题", "#春节#", {}},
        {"", "#春节#", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JSTwitterCoreTextView view({0, 0, 300, 100});
        view.setKeyWord(c.keyWord);
        view.setText(c.text);
        EXPECT_EQ(linksOf(view), c.links);
    }

    // A keyword set after the text changes nothing until the text is set again. The second setText
    // passes an equal string, so setText must not return early when the text is unchanged.
    JSTwitterCoreTextView late({0, 0, 300, 100});
    late.setText("话题 #春节#");
    late.setKeyWord("#春节#");
    EXPECT_TRUE(late.links().empty());
    late.setText(late.text());
    EXPECT_EQ(late.links().size(), 1u);
}

TEST(JSEmailCoreTextView, AddsAMailLinkForEverySimpleAddressAfterTheScannersLinks) {
    const std::string text = "写信给 a@b.cn 或 first.last+tag@mail.test.org, 不是 a@b 也不是 @x.cn";
    // A base view supplies the first part of the expectation, so the test holds whichever
    // addresses the scanner itself finds.
    JSCoreTextView scanned({0, 0, 300, 100});
    scanned.setText(text);
    JSEmailCoreTextView view({0, 0, 300, 100});
    view.setText(text);

    std::vector<Expected> expected = linksOf(scanned);
    expected.push_back({"mailto:a@b.cn", {4, 6}});
    // The second address starts at 13: 4 units before the first, 6 in it, then a space, one
    // character and a space. The comma after it is no part of the match; "a@b" lacks a dotted
    // ending and "@x.cn" a name before the sign.
    expected.push_back({"mailto:first.last+tag@mail.test.org", {13, 28}});
    EXPECT_EQ(linksOf(view), expected);

    view.setText("");
    EXPECT_TRUE(view.links().empty());
}

struct Recorder : JSCoreTextViewDelegate {
    std::vector<TextLink> tapped;
    void textView_linkTapped(JSCoreTextView&, const TextLink& link) override { tapped.push_back(link); }
};

// A text view sized as the cells size it, on a window, with a delegate.
struct OnScreen : ::testing::Test {
    static constexpr double kPaddingTop = 5, kPaddingLeft = 8, kWidth = 300;
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<JSTwitterCoreTextView> view;
    // The view keeps its delegate weakly, so the fixture has to own the recorder for as long as
    // the test runs.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void show(const std::string& text) {
        // Measured at the width left for text, 300 - 2 * 8 = 284; measuring at 300 could wrap the
        // text into fewer lines and leave the view too low.
        const double height = measure(text, kWidth - 2 * kPaddingLeft, kPaddingTop);
        view = std::make_shared<JSTwitterCoreTextView>(gfx::Rect(10, 100, kWidth, height));
        view->setPaddingTop(kPaddingTop);
        view->setPaddingLeft(kPaddingLeft);
        view->setText(text);
        view->setDelegate(recorder);
        window->addSubview(view);
        ui::testing::settle();
    }

    // Where a character is drawn, in window points, from a layout of the text of its own.
    gfx::Point pointOf(std::size_t index, double across = 0.5) {
        const gfx::AttributedString styled(view->text(), gfx::Font::fontWithName_size("Helvetica", 17));
        const gfx::Rect area(kPaddingLeft, kPaddingTop, kWidth - 2 * kPaddingLeft, view->bounds().height());
        const auto rects = gfx::TextFrame(styled, area).rectsForRange({index, 1});
        // One character must give one rectangle; front() below relies on it. The point is then
        // taken at the fraction `across` of its width, 0.5 being the middle.
        EXPECT_EQ(rects.size(), 1u);
        const gfx::Rect r = rects.front();
        return view->convertPoint({r.x() + across * r.width(), r.midY()}, nullptr);
    }
};

TEST_F(OnScreen, TappingALinkHighlightsItAndTellsTheDelegateOnceWhenTheFingerLifts) {
    // The link sits on the second line.
    show("这是一段比较长的中文文字用来把链接推到第二行去 http://a.cn/x 然后还有一些字");
    const auto at = ns::findText(view->text(), "http://a.cn/x");
    ASSERT_TRUE(at);
    // Guards the setup: if the text stopped wrapping here, the test would no longer show that
    // touches on a lower line find the right characters.
    ASSERT_GT(pointOf(at->location).y, pointOf(0).y);

    window->touchDown(0, pointOf(at->location + 3));
    // Touching down marks the link at once, before the delegate hears of it.
    ASSERT_NE(view->touchedLink(), nullptr);
    EXPECT_EQ(view->touchedLink()->range, *at);
    const auto plates = view->highlightPlates();
    ASSERT_FALSE(plates.empty());
    EXPECT_TRUE(plates.front().contains(view->convertPointFrom(pointOf(at->location + 3), nullptr)));
    ui::testing::snapshot(*view, "rich-text-touched-link");
    window->touchUp(0, pointOf(at->location + 3));
    ui::testing::settle();
    ASSERT_EQ(recorder->tapped.size(), 1u);
    EXPECT_EQ(recorder->tapped[0].URL, "http://a.cn/x");
    // Lifting the finger clears the touched link, and the plates go with it.
    EXPECT_EQ(view->touchedLink(), nullptr);
    EXPECT_TRUE(view->highlightPlates().empty());

    // The end is inclusive: the left part of the character after the link still counts.
    ui::testing::tapAt(*window, pointOf(at->end(), 0.2));
    EXPECT_EQ(recorder->tapped.size(), 2u);
    ui::testing::tapAt(*window, pointOf(0));
    ui::testing::tapAt(*window, pointOf(at->end() + 3));
    // Neither the first character nor one three past the link's end lies on the link, so the count
    // stays at 2.
    EXPECT_EQ(recorder->tapped.size(), 2u);

    // Sliding off before lifting tells nothing.
    window->touchDown(0, pointOf(at->location + 3));
    window->touchMove(0, pointOf(0));
    // A move looks up the link under the finger again, so sliding to plain text clears it and the
    // later lift has nothing to report.
    EXPECT_EQ(view->touchedLink(), nullptr);
    window->touchUp(0, pointOf(0));
    ui::testing::settle();
    EXPECT_EQ(recorder->tapped.size(), 2u);
}

TEST_F(OnScreen, AMailLinkGoesToTheDelegateLikeAWebLink) {
    show("写信给 a@b.cn 吧");
    // Character 5 is the "@" of the address, which covers 4 to 9.
    ui::testing::tapAt(*window, pointOf(5));
    ASSERT_EQ(recorder->tapped.size(), 1u);
    EXPECT_EQ(recorder->tapped[0].URL, "mailto:a@b.cn");
    // The view opens no address by itself; where a link leads is left to the delegate.
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(OnScreen, ALongPressCopiesTheLinkOnALinkAndTheWholeTextElsewhere) {
    show("看 http://a.cn/x?y=1 这个");
    auto& menu = kit::EditMenu::shared();

    window->touchDown(0, pointOf(5));
    // Holding for a second of test time lets the long press fire before the finger lifts.
    ui::testing::advance(1.0);
    window->touchUp(0, pointOf(5));
    ui::testing::settle();
    // A press that became a long press must not count as a tap when it ends.
    EXPECT_TRUE(recorder->tapped.empty());
    ASSERT_EQ(menu.visibleItems(), std::vector<kit::MenuItem>({{"复制链接", "copyLink:"}}));
    EXPECT_TRUE(menu.tapItem("复制链接"));
    EXPECT_EQ(kit::Pasteboard::general().string(), "http://a.cn/x?y=1");
    EXPECT_FALSE(menu.isMenuVisible());
    // The remembered link is dropped once it is copied, so the action is no longer available.
    EXPECT_FALSE(view->canPerformAction("copyLink:"));

    // The link covers 2 to 18 and its inclusive end reaches into 19, so character 20 is the first
    // one clearly off it.
    window->touchDown(0, pointOf(20));
    ui::testing::advance(1.0);
    window->touchUp(0, pointOf(20));
    ui::testing::settle();
    ASSERT_EQ(menu.visibleItems(), std::vector<kit::MenuItem>({{"拷贝", "copy:"}}));
    EXPECT_TRUE(menu.tapItem("拷贝"));
    EXPECT_EQ(kit::Pasteboard::general().string(), view->text());
}

}  // namespace
