// A list screen on the pull-to-refresh base, as a person uses it against the stand-in: the first page, "更多" for
// each further page, a page that fails to load (the rows and "更多" stay, so the user tries again) and a pull that
// starts over from the first page.
#include <gtest/gtest.h>

#include <atomic>

#include "Share_View/RefreshTableViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "support/StandIn.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

constexpr std::uint64_t kUser = 1850000001;
// With the "更多" row under the posts, n full pages make 3n + 1 rows: 4 after the first page, 7
// after the second, 10 after the third.
constexpr int kPageSize = 3;

// One user's posts, a page at a time, in the way of the friend timeline screen.
class UserTimeline : public RefreshTableViewController {
public:
    PagedList<std::shared_ptr<Status>> list;
    // The last page that arrived, not the last one asked for. It moves only on success, and a pull
    // sets it back to 1.
    int pagesLoaded = 0;
    // Raised before a worker starts and lowered after the table has reloaded, so zero means the
    // rows on screen are final. It counts because loads may overlap.
    std::atomic<int> loadsRunning = 0;

    // The old rows stay until page 1 arrives and replaces them.
    void reloadTableViewDataSource() override {
        RefreshTableViewController::reloadTableViewDataSource();
        load(1);
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(list.rowCount()); }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& at) override {
        return list.isMoreRow(static_cast<std::size_t>(at.row)) ? getBottomCellViewHeight() : 44;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& at) override {
        const auto row = static_cast<std::size_t>(at.row);
        // This test must come before the lookup in items(), because the "更多" row has no post
        // behind it: with 3 posts it is row 3, one past the last item.
        if (list.isMoreRow(row)) {
            // The same cell serves for each display. The reload that ends a load asks for it
            // again, so this reset also follows a failed load.
            resetBottomCellView(PagedList<std::shared_ptr<Status>>::kMoreText);
            return _moreBottomCellView;
        }
        // A reused cell still carries an earlier post's text, so the text is set below in both
        // cases.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
        cell->textLabel().setText(list.items()[row]->text.value_or(""));
        return cell;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& at) override {
        if (!list.isMoreRow(static_cast<std::size_t>(at.row))) return;
        loadMoreDataSource();
        // After a failure pagesLoaded has not moved, so the next tap asks for the same page: with
        // 2 loaded, page 3 is asked for until it arrives.
        load(pagesLoaded + 1);
    }

protected:
    void viewDidLoad() override {
        RefreshTableViewController::viewDidLoad();
        load(1);
    }

private:
    void load(int page) {
        ++loadsRunning;
        // The worker must not keep a closed screen alive. The screen has to be owned by a
        // shared_ptr for this to work, as it is in the fixture.
        std::weak_ptr<UserTimeline> weak = std::static_pointer_cast<UserTimeline>(sharedAs<ui::ViewController>());
        ns::startWorker([weak, page] {
            sinaWeibo20 client;
            client.setKeyaccess_token("sina-access-1850000001");
            client.set_userid(kUser);
            // A failed call raises; the screen then keeps its rows.
            std::optional<StatusList> statuses;
            try {
                statuses = client.getUserTimeline_sinceId_maxId_count_page_feature(kUser, 0, 0, kPageSize, page, 0);
            } catch (const ServerSideException&) {
            }
            // The list and the table are changed on the main thread only. The lambda is mutable so
            // that the page can be moved out of it.
            ns::performOnMain([weak, page, statuses = std::move(statuses)]() mutable {
                auto self = weak.lock();
                if (!self) return;
                if (statuses) {
                    if (page == 1) self->list.replaceWithPage(std::move(*statuses));
                    else self->list.appendPage(std::move(*statuses));
                    self->pagesLoaded = page;
                }
                // Runs after a failure too, since that is what brings the "更多" cell back to rest.
                // The counter drops last, so a waiting test sees the finished table.
                self->tableView().reloadData();
                --self->loadsRunning;
            });
        });
    }
};

struct FriendTimelineScreen : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<UserTimeline> screen = std::make_shared<UserTimeline>();

    void SetUp() override {
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        settleLoads();
    }
    // On a timeout the assertion leaves just this helper; the failure is recorded and the calling
    // test goes on.
    void settleLoads() { ASSERT_TRUE(t::waitFor([&] { return screen->loadsRunning == 0; })); }
    int rows() { return screen->tableView().numberOfRowsInSection(0); }
    // Page numbers in the order of the log, failed requests included. A log that cannot be parsed
    // gives an empty list.
    std::vector<std::string> pagesAsked() {
        std::vector<std::string> pages;
        if (const auto log = ns::parseJson(standIn.log("sina_v2")))
            for (const auto& request : log->items())
                if (request["path"].stringValue() == "/2/statuses/user_timeline.json") {
                    for (const auto& [key, value] : ns::parseQueryString(request["query"].stringValue()))
                        if (key == "page") pages.push_back(value);
                }
        return pages;
    }
};

TEST_F(FriendTimelineScreen, MoreLoadsTheNextPageAndAFailedPageKeepsTheRowsForAnotherTry) {
    ASSERT_EQ(rows(), kPageSize + 1);
    ASSERT_TRUE(t::findByText(*window, "更多"));
    const std::string first = screen->list.items()[0]->text.value_or("");

    ASSERT_TRUE(t::tapText("更多"));
    // Checked before waiting, because the end of the load stops the spinner again.
    EXPECT_TRUE(screen->spinner->isAnimating());
    settleLoads();
    EXPECT_EQ(rows(), 2 * kPageSize + 1);
    EXPECT_FALSE(screen->spinner->isAnimating());

    // The rule gives no count and spoils one request: the tap after the failed one gets its page.
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/user_timeline.json", "status": 500, "body": "busy"})");
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    EXPECT_EQ(rows(), 2 * kPageSize + 1);
    EXPECT_EQ(screen->list.items()[0]->text, first);
    EXPECT_FALSE(screen->spinner->isAnimating());

    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    EXPECT_EQ(rows(), 3 * kPageSize + 1);
    // Page 3 appears twice, once refused and once loaded, which shows that the failure skipped no
    // page.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3"}));
}

TEST_F(FriendTimelineScreen, APullStartsOverFromTheFirstPageAndTheHeaderClosesAfterThreeSeconds) {
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    ASSERT_EQ(rows(), 2 * kPageSize + 1);

    // The touches go to the window, so the point inside the table is converted first.
    const gfx::Point finger = screen->tableView().convertPoint({160, 100}, nullptr);
    window->touchDown(0, finger);
    window->touchMove(0, {finger.x, finger.y + 200});
    t::snapshot(*window, "friend-timeline-pulled");
    window->touchUp(0, {finger.x, finger.y + 200});
    t::settle();
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Loading);
    settleLoads();
    EXPECT_EQ(rows(), kPageSize + 1);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));
    // The load has ended and the rows are back to 4, yet the header is still open: it closes by
    // the clock, not by the arrival of the page.
    EXPECT_TRUE(screen->_reloading);

    t::advance(RefreshListSupport::kRefreshSeconds);
    EXPECT_FALSE(screen->_reloading);
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Normal);
    EXPECT_EQ(screen->tableView().contentInset().top, 0);
}

}  // namespace
