/*
 * Drives the header with a simulated finger on a real scroll view and checks state, texts, arrow,
 * inset and the number of refreshes. The fixture's owner is delegate of both header and list: the
 * finger moves the list, the list reports to the owner, and the owner hands the event to the
 * header. Tests set the owner's loading flag and date by hand to play the part of a data source. A
 * pull is made with pullTo, continued with moveTo and ended with release, in that order.
 */
#include "Share_View/EGORefreshTableHeaderView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// An owner that hands the list's scrolling to its header, as the list bases do.
struct Owner : EGORefreshTableHeaderDelegate, ui::ScrollViewDelegate {
    std::shared_ptr<EGORefreshTableHeaderView> header;
    // The tests switch this themselves; a trigger does not set it, so a test can choose what the
    // header hears at each moment.
    bool loading = false;
    int triggers = 0;
    std::optional<double> lastUpdated;

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) override {
        ++triggers;
        EXPECT_NE(header->state(), EGOPullRefreshState::Loading);  // told before the header loads
    }
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) override { return loading; }
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) override {
        return lastUpdated;
    }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override { header->egoRefreshScrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) override {
        header->egoRefreshScrollViewDidEndDragging(scrollView);
    }
};

struct PullToRefresh : ::testing::Test {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<ui::ScrollView> list = std::make_shared<ui::ScrollView>(gfx::Rect(0, 20, 320, 460));
    // The fixture holds the owner because the header keeps its delegate as a weak pointer.
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    static constexpr gfx::Point kFinger{160, 100};

    PullToRefresh() {
        list->setContentSize({320, 1000});
        // Ends at y = 0 of the content, directly above the first row, so a pull uncovers its
        // bottom edge.
        owner->header = std::make_shared<EGORefreshTableHeaderView>(gfx::Rect(0, -460, 320, 460));
        owner->header->setDelegate(owner);
        list->addSubview(owner->header);
        list->setDelegate(owner);
        window->addSubview(list);
        ui::testing::settle();
    }

    // Puts a finger on the list and pulls it down until the content stands at `y`.
    void pullTo(double y) {
        window->touchDown(0, kFinger);
        moveTo(y);
    }
    // Moves the finger that is down (the content follows at half speed past the top).
    void moveTo(double y) {
        // At half speed an offset of -65 needs 130 points of travel, so the finger goes from 100
        // to 230.
        double finger = kFinger.y - 2 * y;
        for (int step = 0; step < 8 && list->contentOffset().y != y; ++step) {
            window->touchMove(0, {kFinger.x, finger});
            // Corrects by twice the remaining error: if the list stands at -60 and -65 is wanted,
            // the finger goes 10 further down. When the offset fits exactly this adds 0, so the
            // finger's position stays true for release.
            finger += 2 * (list->contentOffset().y - y);
        }
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(list->contentOffset().y, y);
        fingerAt_ = finger;
    }
    void release() {
        window->touchUp(0, {kFinger.x, fingerAt_});
        ui::testing::settle();
    }
    const std::string& status() const { return owner->header->statusLabel().text(); }

private:
    double fingerAt_ = 0;
};

TEST_F(PullToRefresh, TurnsOverBeyondTheThresholdAndRefreshesOnReleaseAtIt) {
    EXPECT_EQ(status(), "下拉获取更多信息...");
    // Exactly on the threshold the strict comparison keeps the header in Normal; half a point more
    // turns it over.
    pullTo(-65);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Normal);
    moveTo(-65.5);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Pulling);
    EXPECT_EQ(status(), "松开以刷新信息...");
    // The angle is read back from the matrix. A half turn may come out as plus or minus pi, so its
    // absolute value is compared.
    EXPECT_NEAR(std::abs(std::atan2(owner->header->arrowImage().transform().b,
                                    owner->header->arrowImage().transform().a)),
                std::numbers::pi, 1e-9);
    moveTo(-30);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Normal);
    EXPECT_TRUE(owner->header->arrowImage().transform().isIdentity());
    // Comes back from -30, so the header is in Normal at release and the refresh rests on the
    // offset of -65 alone.
    moveTo(-65);
    release();
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Loading);
    EXPECT_EQ(status(), "正在加载更多...");
    EXPECT_TRUE(owner->header->activityView().isAnimating());
    EXPECT_TRUE(owner->header->arrowImage().isHidden());
}

TEST_F(PullToRefresh, WhileLoadingTheListIsHeldOpenByAtMostSixtyPointsAndNoSecondPullTriggers) {
    pullTo(-100);
    release();
    ASSERT_EQ(owner->header->state(), EGOPullRefreshState::Loading);
    // Set after the release, since an owner already loading at that moment would have kept the
    // refresh from being triggered.
    owner->loading = true;
    // Offsets and the inset each must give: the pull itself, cut off at 60 and never below 0.
    const struct {
        double y, inset;
    } cases[] = {{-100, 60}, {-20, 20}, {0, 0}, {30, 0}};
    for (const auto& c : cases) {
        // No finger is down here. The inset still follows because the header handles Loading
        // before it asks whether the list is being dragged.
        list->setContentOffset({0, c.y});
        EXPECT_EQ(list->contentInset().top, c.inset) << c.y;
    }
    list->setContentOffset({0, 0});
    window->touchDown(0, kFinger);
    // Far enough to pass the threshold, so it is the owner's loading flag that stops the second
    // refresh, not a short pull.
    window->touchMove(0, {kFinger.x, kFinger.y + 300});
    EXPECT_LT(list->contentOffset().y, -65);
    window->touchUp(0, {kFinger.x, kFinger.y + 300});
    ui::testing::settle();
    EXPECT_EQ(owner->triggers, 1);
}

TEST_F(PullToRefresh, ADeepPullWhileTheOwnerLoadsDoesNothing) {
    // Set before the pull this time, so both the change to Pulling and the refresh on release must
    // be held back.
    owner->loading = true;
    pullTo(-100);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Normal);
    release();
    EXPECT_EQ(owner->triggers, 0);
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Normal);
}

// The time zone is fixed to UTC first because the expected text names a clock time.
TEST_F(PullToRefresh, FinishingClosesTheListAndShowsTheTimeOfTheRefresh) {
    ::setenv("TZ", "UTC", 1);
    pullTo(-100);
    release();
    // Opens the inset to its full 60, so that closing has something to undo.
    list->setContentOffset({0, -80});
    ASSERT_EQ(list->contentInset().top, 60);

    owner->lastUpdated = 1362492420;  // 5 March 2013, 14:07
    owner->header->egoRefreshScrollViewDataSourceDidFinishedLoading(*list);
    const auto running = ui::Animator::shared().running();
    // Looks for an animation ending 0.3 s from now, the closing time of the header. Others may be
    // running as well, so one match is enough.
    EXPECT_TRUE(std::any_of(running.begin(), running.end(), [](const ui::RunningAnimation& a) {
        return std::abs(a.endTime - ns::RunLoop::main().now() - 0.3) < 1e-9;
    }));
    // The inset already reads as its end value while the closing animation is still running.
    EXPECT_EQ(list->contentInset(), gfx::EdgeInsets{});
    EXPECT_EQ(owner->header->state(), EGOPullRefreshState::Normal);
    EXPECT_EQ(status(), "下拉获取更多信息...");
    EXPECT_FALSE(owner->header->activityView().isAnimating());
    EXPECT_FALSE(owner->header->arrowImage().isHidden());
    EXPECT_EQ(owner->header->lastUpdatedLabel().text(), "上次刷新时间: 03/05/2013 02:07 PM");
    // The whole line is stored, label included, not the bare date.
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey(EGORefreshTableHeaderView::kLastRefreshKey),
              ns::Value("上次刷新时间: 03/05/2013 02:07 PM"));

    // An owner that keeps no date leaves the line empty.
    owner->lastUpdated.reset();
    owner->header->refreshLastUpdatedDate();
    EXPECT_EQ(owner->header->lastUpdatedLabel().text(), "");
}

TEST(EGORefreshTableHeaderView, ItsLinesSitAtTheBottomOfTheHeader) {
    EGORefreshTableHeaderView header({0, -460, 320, 460});
    // Follows from the height of 460: 460 - 48 = 412 here, 460 - 30 = 430 for the date and 460 -
    // 65 = 395 for the arrow.
    EXPECT_EQ(header.statusLabel().frame(), gfx::Rect(0, 412, 320, 20));
    EXPECT_EQ(header.lastUpdatedLabel().frame(), gfx::Rect(0, 430, 320, 20));
    EXPECT_EQ(header.arrowImage().frame(), gfx::Rect(25, 395, 30, 55));
    EXPECT_EQ(header.lastUpdatedLabel().text(), "");
}

}  // namespace
