#pragma once

#include "foundation/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>

namespace ui {
class Switch;
}

// The offline-download settings "离线下载设置": one switch per category of the stored choices, all on and all off;
// leaving after a change tells the runner ("ChangeOffine").
class OfflineDownloadViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    OfflineDownloadViewController() = default;

    void switchAction(ui::Switch& sender);
    void allOpenBtnClick();
    void allCloseBtnClick();
    void cancelButtonClick();
    // Redraws the rows from the entries held; nothing offers it.
    void reloadTableView();
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }
    const ns::Value& entries() const { return temp; }

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 60; }
    double tableView_heightForFooterInSection(ui::TableView&, int) override { return 210; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void setAll(bool on);
    // Writes the entry of `row` again (the switch read anew from the store, the other entries as stored).
    void storeRow(std::size_t row, bool on);

    std::shared_ptr<ui::TableView> table_list;
    ns::Value temp;
    bool bCheckChange = false;
};
