// Table geometry, cell reuse, selection and swipe-to-delete.
#include <gtest/gtest.h>

#include <set>

#include "ui/TableView.h"
#include "ui/TableViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Data source and delegate in one object, recording what the table asks and reports. The table
// refers to it only weakly, so each test must hold its own shared pointer for as long as the table
// is in use.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int rows = 100;
    int created = 0;
    std::set<const ui::TableViewCell*> distinct;
    std::vector<ui::IndexPath> selected, deleted;
    std::set<int> fixedRows;  // rows that may not be edited

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& ip) override {
        // Null means the pool had no cell to offer, so created counts exactly the requests that
        // reuse could not meet.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
            ++created;
        }
        distinct.insert(cell.get());
        // Set on every request, because a reused cell still carries the text of its former row.
        cell->textLabel().setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        // Even rows are 44 high and odd rows 88, so each pair takes 132 points and a table that
        // assumed one fixed height would fail the geometry checks.
        return ip.row % 2 ? 88 : 44;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
        selected.push_back(ip);
        // Deselecting inside the callback is why the tests expect a recorded selection but no
        // selected row afterwards.
        table.deselectRowAtIndexPath(ip, true);
    }
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) override {
        return "删除";
    }
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        // With an empty set every row may be edited.
        return !fixedRows.count(ip.row);
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                        const ui::IndexPath& ip) override {
        deleted.push_back(ip);
        // The count drops before the table is told, so any row count it asks for during the call
        // already leaves out the deleted row.
        --rows;
        table.deleteRowsAtIndexPaths({ip}, ui::TableViewRowAnimation::Fade);
    }
};

TEST(Table, RowHeightsPlaceRowsAndScrollingReusesCells) {
    auto window = ui::testing::startApplication();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    ui::testing::settle();

    // Rows 0 to 2 take 44 + 88 + 44 = 176 points, which is where row 3 begins.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), gfx::Rect(0, 44 + 88 + 44, 320, 88));
    EXPECT_EQ(table->contentSize(), (gfx::Size{320, 50 * 44 + 50 * 88}));
    // Row 2 covers y 132 to 176, so 140 falls inside it.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 140}), (ui::IndexPath{0, 2}));
    // 416 points show rows 0…6 (the seventh begins at 396).
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 7u);
    const int firstScreen = rows->created;

    // Each step settles before the next, giving the table a chance to tile at every offset from 0
    // to 2900.
    for (int y = 0; y < 3000; y += 100) {
        table->setContentOffset({0, static_cast<double>(y)});
        ui::testing::settle();
    }
    // The number of rows in view varies with the offset: at 300 the window reaches from row 4 to
    // row 11, which is eight rows against seven on the first screen. Without reuse the count would
    // grow with the distance scrolled.
    EXPECT_LE(rows->created, firstScreen + 2);
    // Equal numbers mean that no new cell took the address of an earlier one, as could happen if
    // cells were freed instead of kept.
    EXPECT_EQ(static_cast<int>(rows->distinct.size()), rows->created);
    // The loop ends at offset 2900, which lies in row 43 (2816 to 2904), so that row must come
    // first.
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), *table->indexPathForRowAtPoint({10, 2900}));

    table->scrollToRowAtIndexPath({0, 99}, ui::TableViewScrollPosition::Bottom, false);
    ui::testing::settle();
    // The last row ends where the content ends, so aligning it with the bottom edge gives 6600 -
    // 416 = 6184.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 416);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 99})->textLabel().text(), "第99行");
}

TEST(Table, TapSelectsAndSwipeOffersDeletion) {
    auto window = ui::testing::startApplication();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
    auto rows = std::make_shared<Rows>();
    // Three rows take 176 points, so all of them are visible and have cells without scrolling.
    rows->rows = 3;
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    ui::testing::settle();

    ASSERT_TRUE(ui::testing::tapText("第1行"));
    EXPECT_EQ(rows->selected, (std::vector<ui::IndexPath>{{0, 1}}));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    ui::testing::drag(*table->cellForRowAtIndexPath({0, 2}), -80, 0);
    // The sideways drag must count as a swipe and leave the scroll position alone.
    EXPECT_EQ(table->contentOffset(), (gfx::Point{0, 0}));
    ASSERT_TRUE(table->cellForRowAtIndexPath({0, 2})->isShowingDeleteConfirmation());
    // The button is found by the delegate's title, so this also shows that the default one was
    // replaced.
    ASSERT_TRUE(ui::testing::tapText("删除"));
    EXPECT_EQ(rows->deleted, (std::vector<ui::IndexPath>{{0, 2}}));
    ui::testing::settle();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    // Row texts follow the index, so after any deletion it is the highest-numbered text that
    // disappears; the check on deleted above tells which row went.
    EXPECT_EQ(ui::testing::findByText(*window, "第2行"), nullptr);
}

TEST(Table, EditingModeDeletesThroughTheRedControlAndTheDeleteButton) {
    auto window = ui::testing::startApplication();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
    auto rows = std::make_shared<Rows>();
    rows->rows = 4;
    // Row 1 refuses editing, which gives the test a row without a control beside rows that have
    // one.
    rows->fixedRows = {1};
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    ui::testing::settle();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->editingControl(), nullptr);

    table->setEditing(true, true);
    ui::testing::settle();
    // Looks the cell up anew each time, because the table may give a row another cell after a
    // reload. The four rows take 264 points, so all are visible and the result is not null.
    auto cell = [&](int row) { return table->cellForRowAtIndexPath({0, row}); };
    ASSERT_NE(cell(2)->editingControl(), nullptr);
    EXPECT_EQ(cell(1)->editingControl(), nullptr);
    // The row's content moves right to make room for the control.
    EXPECT_GE(cell(2)->contentView().frame().minX(), cell(2)->editingControl()->frame().maxX());
    // Without a control there is no indent, even though the table is editing.
    EXPECT_EQ(cell(1)->contentView().frame().minX(), 0);

    // A tap on a row while editing selects nothing.
    ASSERT_TRUE(ui::testing::tapText("第3行"));
    // Relies on allowsSelectionDuringEditing being false by default.
    EXPECT_TRUE(rows->selected.empty());

    // The red control offers the delete button, and takes it back when tapped again.
    ui::testing::tap(*cell(2)->editingControl());
    ASSERT_TRUE(cell(2)->isShowingDeleteConfirmation());
    EXPECT_EQ(cell(2)->deleteConfirmationButton()->currentTitle(), "删除");
    ui::testing::tap(*cell(2)->editingControl());
    EXPECT_FALSE(cell(2)->isShowingDeleteConfirmation());
    // Only one row offers its button at a time.
    ui::testing::tap(*cell(2)->editingControl());
    ui::testing::tap(*cell(0)->editingControl());
    EXPECT_FALSE(cell(2)->isShowingDeleteConfirmation());
    ASSERT_TRUE(cell(0)->isShowingDeleteConfirmation());

    // With row 2's button taken back, only row 0's carries this title, so the tap cannot reach the
    // wrong row.
    ASSERT_TRUE(ui::testing::tapText("删除"));
    EXPECT_EQ(rows->deleted, (std::vector<ui::IndexPath>{{0, 0}}));
    ui::testing::settle();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(ui::testing::findByText(*window, "删除"), nullptr);
    // The rows that come back are still in editing mode.
    ASSERT_NE(cell(0)->editingControl(), nullptr);
    EXPECT_TRUE(cell(0)->isEditing());

    table->setEditing(false, true);
    // Checked without settling first: the control must go during the setEditing call itself, not
    // at a later layout.
    EXPECT_EQ(cell(0)->editingControl(), nullptr);
    EXPECT_FALSE(cell(0)->isEditing());
}

// A screen that is one table, answering it itself.
class Fruits : public ui::TableViewController {
public:
    std::vector<std::string> names{"苹果", "香蕉", "橙子"};
    std::vector<int> chosen;
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        // Makes a new cell for each request, so this table works without the reuse pool.
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
        cell->textLabel().setText(names[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { chosen.push_back(ip.row); }
};

TEST(TableViewController, ItsViewIsATableItAnswersAndLoadsWhenItFirstAppears) {
    auto window = ui::testing::startApplication();
    auto screen = std::make_shared<Fruits>();
    window->setRootViewController(screen);
    ui::testing::settle();
    // tableView() casts without checking, so the view's real type is confirmed before it is used.
    ASSERT_TRUE(dynamic_cast<ui::TableView*>(screen->view().get()));
    EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 3);
    ASSERT_TRUE(ui::testing::tapText("香蕉"));
    // The tapped name is the second of three, hence row 1.
    EXPECT_EQ(screen->chosen, std::vector<int>{1});
}

}  // namespace
