/*
 * Declares a grouped table screen that supplies its own rows, with temp_ behind both the row count
 * and the cell texts.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/TableViewController.h"

// The display settings: two rows opening the font-size and the picture-loading choices.
class ShowConfigViewController : public ui::TableViewController {
public:
    ShowConfigViewController() : ui::TableViewController(ui::TableViewStyle::Grouped) {}

    void cancelButtonClick();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(temp_.size()); }
    double tableView_heightForFooterInSection(ui::TableView&, int) override { return 210; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // Captions in row order. Empty until viewDidLoad runs, so the table reports zero rows before
    // then; the index doubles as the row number the tap handler tests.
    std::vector<std::string> temp_;
};
