#pragma once

#include <memory>

#include "Share_View/NewBaseAccountListViewController.h"

// The older account list, one section of rows 45 high: a "腾讯" head row, the Tencent accounts, a "新浪" head row,
// the Sina accounts. Choosing an account makes it current for the built-in posting identity only, forgets the
// broadcast targets and the timed interval, and closes the panel with the switcher's notices.
class BaseAccountListViewController : public NewBaseAccountListViewController {
public:
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int) override { return nullptr; }
};
