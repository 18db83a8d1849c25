#pragma once

#include "Share_View/RefreshListSupport.h"
#include "ui/TableViewController.h"

// The base of a list screen that is one table: it puts the pull-to-refresh header above the table's first row and
// makes the more row. A subclass answers the table and overrides reloadTableViewDataSource (calling this one first)
// to start its load.
class RefreshTableViewController : public ui::TableViewController, public RefreshListSupport {
public:
    RefreshTableViewController() = default;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override { forwardScroll(scrollView); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) override {
        forwardEndDragging(scrollView);
    }

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;
    ui::ScrollView* refreshedTable() override;
};
