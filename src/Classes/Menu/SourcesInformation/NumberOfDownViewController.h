#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>

// The offline item count "离线下载条数设置": 20, 40, 60, 80 or 100 items of each category's first page. Raising
// it resets the stored progress, so every category downloads again.
class NumberOfDownViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    NumberOfDownViewController() = default;

    // The row of a count: 20 → 0 … 100 → 4, any other count row 0.
    static int rowOfCount(int count);
    void cancelButtonClick();
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 140; }
    double tableView_heightForFooterInSection(ui::TableView&, int) override { return 210; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ui::TableView> table_list;
    int rememberCont = 20;
};
