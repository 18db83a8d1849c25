/*
 * Drives the list screen base through a small subclass set as the root of a navigation stack in a
 * test window. Touches and time are simulated, so a test decides when a pull ends and when the
 * delayed closing of the header falls due. The subclass counts the loads it is asked for, and the
 * tests compare those counts with the header, the spinner and the overlay.
 */
#include "Share_View/BaseMentioneViewController.h"

#include <gtest/gtest.h>

#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// A list screen as the subclasses make one: its own table and header, rows of texts ending in the more row.
class Mentions : public BaseMentioneViewController {
public:
    PagedList<std::string> list;
    int loads = 0, moreLoads = 0;

    // Runs the base's step as well as counting, so the reloading state the tests read is the real
    // one.
    void reloadTableViewDataSource() override {
        BaseMentioneViewController::reloadTableViewDataSource();
        ++loads;
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(list.rowCount()); }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& at) override {
        const auto row = static_cast<std::size_t>(at.row);
        // With two items, row 2 is the more row. It has to be recognised before items() is
        // indexed, since that index lies past the last item.
        if (list.isMoreRow(row)) {
            resetBottomCellView(PagedList<std::string>::kMoreText);
            return _moreBottomCellView;
        }
        auto cell = BaseMentioneViewController::tableView_cellForRowAtIndexPath(table, at);
        cell->textLabel().setText(list.items()[row]);
        return cell;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& at) override {
        // Taps on ordinary rows are dropped here, so moreLoads counts taps on the more row alone.
        if (!list.isMoreRow(static_cast<std::size_t>(at.row))) return;
        loadMoreDataSource();
        ++moreLoads;
    }

protected:
    void viewDidLoad() override {
        // The base goes first: it makes the more row, which the table made below will ask for.
        BaseMentioneViewController::viewDidLoad();
        table_list = std::make_shared<ui::TableView>(view()->bounds());
        table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
        table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
        view()->addSubview(table_list);
        const double h = table_list->bounds().height();
        // Starting at −h with height h, the header ends exactly at y = 0, so it sits just above
        // the first row and shows only when the table is pulled down.
        _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(gfx::Rect(0, -h, 320, h));
        _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
        table_list->addSubview(_refreshHeaderView);
    }
};

struct MentionsScreen : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<Mentions> screen = std::make_shared<Mentions>();
    std::shared_ptr<ui::NavigationController> navigation = std::make_shared<ui::NavigationController>(screen);

    MentionsScreen() {
        // The list is filled before the window gets the stack, so both rows are there when the
        // table first asks for its count.
        screen->list.replaceWithPage({"第一条", "第二条"});
        window->setRootViewController(navigation);
        t::settle();
    }

    // Searches the navigation controller's view, not the screen's own, because that is where the
    // base puts the overlay.
    std::vector<kit::ProgressOverlay*> overlays() { return t::findAll<kit::ProgressOverlay>(*navigation->view()); }
    // A pull well beyond the threshold, let go.
    void pull() {
        // A null target view converts the point to window coordinates, which the touch calls take.
        // The finger starts at (160, 100) in the table and travels 200 down.
        const gfx::Point finger = screen->table_list->convertPoint({160, 100}, nullptr);
        window->touchDown(0, finger);
        window->touchMove(0, {finger.x, finger.y + 200});
        window->touchUp(0, {finger.x, finger.y + 200});
        t::settle();
    }
};

TEST_F(MentionsScreen, TheOverlayWaitsHiddenOverTheNavigationStack) {
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(screen->HUD.get(), overlays()[0]);
    EXPECT_TRUE(screen->HUD->isSquare());
    EXPECT_EQ(screen->HUD->labelText(), "获取新信息");
    EXPECT_EQ(screen->HUD->detailsLabelText(), "请稍后...");
    EXPECT_FALSE(screen->HUD->isShowing());

    // Asking for view() loads this screen without a navigation controller, the case in which no
    // overlay is made.
    auto alone = std::make_shared<Mentions>();
    alone->view();
    EXPECT_EQ(alone->HUD, nullptr);
}

TEST_F(MentionsScreen, APullLoadsOnceAndTheHeaderClosesThreeSecondsLater) {
    pull();
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Loading);
    // The second pull comes while the first load still counts as running, so it must not start
    // another. The last 0.1 makes up the three seconds, after which a pull loads again.
    t::advance(2.9);
    pull();
    EXPECT_EQ(screen->loads, 1);
    EXPECT_TRUE(screen->_reloading);
    t::advance(0.1);
    EXPECT_FALSE(screen->_reloading);
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Normal);
    EXPECT_NE(screen->_refreshHeaderView->lastUpdatedLabel().text(), "");
    pull();
    EXPECT_EQ(screen->loads, 2);
}

TEST_F(MentionsScreen, TheMoreRowComesLastAndSpinsFromItsTapUntilTheTableReloads) {
    ASSERT_TRUE(t::findByText(*window, "更多"));
    // Section 0, row 2: the row after the two items. The table must show the very cell the screen
    // keeps, not a copy.
    EXPECT_EQ(screen->table_list->cellForRowAtIndexPath({0, 2}), screen->_moreBottomCellView);
    ui::ActivityIndicatorView& spinner = *screen->spinner;
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_FALSE(t::isShown(spinner));

    ASSERT_TRUE(t::tapText("更多"));
    EXPECT_EQ(screen->moreLoads, 1);
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_TRUE(t::isShown(spinner));
    EXPECT_EQ(spinner.superviewPointer(), &screen->_moreBottomCellView->contentView());
    EXPECT_EQ(spinner.frame(), gfx::Rect(115, 10, 20, 20));
    // Finishing a load stops the spinner but leaves it in the row.
    screen->doneLoadMoreDataSource();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.superviewPointer(), &screen->_moreBottomCellView->contentView());
    // Starts the spinner once more, so that the reload below is what has to stop it: the table
    // asks for the more row again, and the cell method resets it.
    screen->loadMoreDataSource();

    screen->table_list->reloadData();
    t::settle();
    EXPECT_FALSE(spinner.isAnimating());

    // The last page brought nothing: no more row.
    screen->list.appendPage({});
    // After an empty page the list reports no more row, so the count falls back to the two items.
    screen->table_list->reloadData();
    t::settle();
    EXPECT_FALSE(t::findByText(*window, "更多"));

    // The height is answered in whole points: 44.5 gives 44.
    screen->_moreBottomCellView->setFrame({0, 0, 320, 44.5});
    EXPECT_EQ(screen->getBottomCellViewHeight(), 44);
}

TEST_F(MentionsScreen, GetTopScrollsBackToTheFirstRowAtOnce) {
    // Forty rows of 44 make at least 1760 points of content, so an offset of 600 is well within
    // reach.
    screen->list.replaceWithPage(std::vector<std::string>(40, "一条"));
    screen->table_list->reloadData();
    screen->table_list->setContentOffset({0, 600}, false);
    t::settle();
    screen->getTop();
    EXPECT_EQ(screen->table_list->contentOffset(), gfx::Point(0, 0));
    EXPECT_TRUE(t::findByText(*window, "一条"));

    // This screen's view was never loaded, so table_list is null and getTop has to return without
    // touching it.
    auto alone = std::make_shared<Mentions>();
    alone->getTop();
}

TEST_F(MentionsScreen, ARowsPictureOpensAloneInThePhotoViewer) {
    ui::Button picture;
    // The button carries the picture's address as its title text; showImage reads it from there.
    picture.titleLabel().setText("http://127.0.0.1:1/media/p.jpg");
    screen->showImage(picture);
    t::settle();
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->photoSource()->numberOfPhotos(), 1);
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), "http://127.0.0.1:1/media/p.jpg");
}

TEST_F(MentionsScreen, AfterAViewUnloadTheScreenHasOneOfEachAgain) {
    // Covering the screen with another takes its view off display, so the memory warning may
    // unload it.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    ui::ViewController::broadcastMemoryWarning();
    ASSERT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->HUD, nullptr);
    EXPECT_EQ(screen->_refreshHeaderView, nullptr);
    EXPECT_EQ(screen->_moreBottomCellView, nullptr);
    // The navigation view is still loaded here, so an overlay that was merely forgotten, not
    // removed, would still be found.
    EXPECT_TRUE(overlays().empty());

    // Going back loads the view a second time. Counts of exactly one show that nothing from the
    // first load was left behind or added twice.
    navigation->popViewController(false);
    t::settle();
    ASSERT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(overlays().size(), 1u);
    EXPECT_EQ(t::findAll<EGORefreshTableHeaderView>(*screen->view()).size(), 1u);
    ASSERT_TRUE(t::tapText("更多"));
    EXPECT_TRUE(screen->spinner->isAnimating());
}

}  // namespace
