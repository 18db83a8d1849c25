/*
 * Tests the panel in three ways: the arithmetic of locations and frames on bare controls, a cell's
 * text through the pixels of its picture, and touches sent through a window to a filled control.
 * The Panel fixture serves the touch tests, and its Recorder turns each delegate call into a word,
 * so that a test sees which calls came and how often. Highlights are read only after a rendering,
 * because the control sets them while it draws.
 */
#include "Share_View/TTTQuadrantControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// Each override adds its own word, so a call made twice or to the wrong method shows in the list.
struct Recorder : TTTQuadrantControlDelegate {
    std::vector<std::string> sent;
    void didSelectFollowingQuadrant() override { sent.push_back("following"); }
    void didSelectTweetsQuadrant() override { sent.push_back("tweets"); }
    void didSelectFollowersQuadrant() override { sent.push_back("followers"); }
    void didSelectListedQuadrant() override { sent.push_back("listed"); }
};

// A 300 × 90 panel at (10, 20) in a view on the window, filled as the profile screens fill it.
struct Panel : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::View> footer = std::make_shared<ui::View>(gfx::Rect{0, 100, 300, 110});
    std::shared_ptr<TTTQuadrantControl> control = std::make_shared<TTTQuadrantControl>(gfx::Rect{10, 20, 300, 90});
    // The control holds its delegate weakly, so this member is what keeps the recorder alive
    // through a test.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        window->addSubview(footer);
        footer->addSubview(control);
        control->delegate = recorder;
        control->setNumber_caption_action_forLocation(12, "关注", &TTTQuadrantControlDelegate::didSelectFollowingQuadrant, 2);
        control->setNumber_caption_action_forLocation(3456, "微博", &TTTQuadrantControlDelegate::didSelectTweetsQuadrant, 1);
        control->setNumber_caption_action_forLocation(78, "粉丝", &TTTQuadrantControlDelegate::didSelectFollowersQuadrant, 3);
        control->setNumber_caption_action_forLocation(9, "收藏", &TTTQuadrantControlDelegate::didSelectListedQuadrant, 4);
        t::settle();
    }
    // A null view asks for window coordinates, which the touch calls take. The control is at (10,
    // 20) in a footer at (0, 100), so (149, 44) becomes (159, 164).
    gfx::Point inWindow(gfx::Point point) { return control->convertPoint(point, nullptr); }
    std::vector<bool> highlights() {
        // Rendering runs the control's draw; without it the flags would still be those of an
        // earlier picture.
        ui::renderToImage(*footer, 1);
        std::vector<bool> out;
        // Entry 0 is location 1, so a true in the last place means the bottom right cell.
        for (int location = 1; location <= 4; ++location)
            out.push_back(control->quadrantViewAtLocation(location)->isHighlighted());
        return out;
    }
};

TEST(TTTQuadrantControl, SplitsAtTheRoundedHalvesWithTheBoundaryToTheRightAndBottom) {
    struct Case {
        double width, height, x, y;
        int location;
    };
    // At 301 by 91 the halves 150.5 and 45.5 round to 151 and 46, so 150.9 is still on the left
    // and 151 is on the right.
    const Case cases[] = {
        {300, 90, 149, 44, 2}, {300, 90, 150, 44, 1}, {300, 90, 149, 45, 3}, {300, 90, 150, 45, 4},
        {301, 91, 150.9, 45.9, 2}, {301, 91, 151, 46, 4}, {300, 90, 0, 0, 2}, {300, 90, 299, 89, 4},
    };
    for (const auto& c : cases) {
        // The frame's origin (37, 11) must have no effect, since points are in the control's own
        // coordinates.
        TTTQuadrantControl control({37, 11, c.width, c.height});
        EXPECT_EQ(control.locationAtPoint({c.x, c.y}), c.location) << c.width << " " << c.x << "," << c.y;
    }
}

TEST(TTTQuadrantControl, LaysTheCellsOutOnTheRoundedHalves) {
    TTTQuadrantControl odd({0, 0, 301, 91});
    // Called directly, since this control is in no window that would lay it out.
    odd.layoutSubviews();
    EXPECT_EQ(odd.topLeftQuadrantView->frame(), (gfx::Rect{0, 0, 151, 46}));
    EXPECT_EQ(odd.topRightQuadrantView->frame(), (gfx::Rect{151, 0, 151, 46}));
    EXPECT_EQ(odd.bottomLeftQuadrantView->frame(), (gfx::Rect{0, 46, 151, 46}));
    EXPECT_EQ(odd.bottomRightQuadrantView->frame(), (gfx::Rect{151, 46, 151, 46}));
    EXPECT_EQ(odd.quadrantViewAtLocation(0), nullptr);
    EXPECT_EQ(odd.quadrantViewAtLocation(5), nullptr);
    // Location 7 has no cell; the loop checks that none of the four took the caption instead.
    odd.setNumber_caption_action_forLocation(1, "x", nullptr, 7);
    for (int location = 1; location <= 4; ++location) EXPECT_FALSE(odd.quadrantViewAtLocation(location)->caption);
}

// A figure keeps every digit, whatever the locale's grouping puts between them, and stands in the middle of its cell.
TEST(TTTQuadrantView, FiguresKeepTheirDigitsAndStandCentred) {
    for (const std::int64_t number : {0, 999, 1000, 20481, 1234567}) {
        std::string digits;
        // Dropping all but the digits makes the check independent of the locale: "1,234,567" and
        // "1 234 567" both leave "1234567".
        for (const char ch : TTTQuadrantView::numberText(number))
            if (ch >= '0' && ch <= '9') digits += ch;
        EXPECT_EQ(digits, std::to_string(number));
    }

    auto cell = std::make_shared<TTTQuadrantView>(gfx::Rect{0, 0, 150, 45});
    // With no caption set, the figure is the only thing drawn in the cell.
    cell->number = 1234567;
    const auto picture = ui::renderToImage(*cell, 1);
    // The starting values cross over, so a picture without any text leaves right below left and
    // stops at the assertion.
    int left = picture->pixelWidth(), right = -1;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            if (picture->pixelAt(x, y).a > 0.5) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    // Compares the margins on the two sides: in a picture 150 wide, text from column 40 to 109
    // leaves 40 on each. The 2 allows for rounding and for the space around the glyphs.
    EXPECT_NEAR(left, picture->pixelWidth() - 1 - right, 2);
}

TEST_F(Panel, TheCellWhereTheTouchBeganSendsItsActionWhereverTheFingerLifts) {
    struct Case {
        gfx::Point down;
        const char* sent;
    };
    // The four points surround the middle (150, 45), one in each cell.
    const Case cases[] = {{{149, 44}, "following"}, {{150, 44}, "tweets"}, {{149, 45}, "followers"}, {{150, 45}, "listed"}};
    for (const auto& c : cases) {
        recorder->sent.clear();
        window->touchDown(0, inWindow(c.down));
        // (5, 5) is in window coordinates, above the footer that starts at y 100, so the finger
        // moves and lifts outside the control.
        window->touchMove(0, {5, 5});
        window->touchUp(0, {5, 5});
        t::settle();
        ASSERT_EQ(recorder->sent, std::vector<std::string>{c.sent});
        EXPECT_EQ(control->activeLocation, 0);
    }
}

TEST_F(Panel, OnlyThePressedCellIsHighlightedAndACancelSendsNothing) {
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, false}));
    // (200, 60) is right of 150 and below 45, hence location 4.
    window->touchDown(0, inWindow({200, 60}));
    EXPECT_EQ(control->activeLocation, 4);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, true}));
    window->touchCancel(0);
    t::settle();
    EXPECT_TRUE(recorder->sent.empty());
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, false}));

    // An ordinary lift must clear the highlight as a cancel does.
    window->touchDown(0, inWindow({20, 20}));
    window->touchUp(0, inWindow({20, 20}));
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Panel, ACellWithoutActionOrAPanelWithoutDelegateSendsNothing) {
    control->setNumber_caption_action_forLocation(12, "关注", nullptr, 2);
    window->touchDown(0, inWindow({20, 20}));
    window->touchUp(0, inWindow({20, 20}));
    // Location 1 still has its action here, so only the lost delegate can keep the second tap from
    // sending.
    control->delegate.reset();
    window->touchDown(0, inWindow({200, 20}));
    window->touchUp(0, inWindow({200, 20}));
    t::settle();
    EXPECT_TRUE(recorder->sent.empty());
}

}  // namespace
