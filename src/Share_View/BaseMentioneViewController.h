#pragma once

#include <memory>

#include "Share_View/CustomTableCellTargets.h"
#include "Share_View/RefreshListSupport.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The base of a list screen whose table is one part of its view: it makes the progress overlay for loads (over the
// navigation controller's view) and the more row, answers an empty table, and opens a row's picture in the photo
// viewer. Each subclass makes its own table_list and _refreshHeaderView in its viewDidLoad, after this one's, with
// this screen as their delegate.
class BaseMentioneViewController : public ui::ViewController,
                                   public RefreshListSupport,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public kit::ProgressOverlayDelegate,
                                   public PictureRowTarget {
public:
    BaseMentioneViewController() = default;
    ~BaseMentioneViewController() override;

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<kit::ProgressOverlay> HUD;

    static constexpr const char* kCellReuseIdentifier = "CustomTableCell";

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 0; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override { forwardScroll(scrollView); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) override {
        forwardEndDragging(scrollView);
    }
    void hudWasHidden(kit::ProgressOverlay&) override {}

    // The picture whose address is the button's title label text, in the photo viewer on this screen's stack.
    void showImage(ui::Button& sender) override;
    // Back to the first row, at once.
    void getTop();

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;
    ui::ScrollView* refreshedTable() override { return table_list.get(); }

private:
    void releaseOverlay();
};
