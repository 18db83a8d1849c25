/*
 * Declares a screen that is data source and delegate of its own table. The row count, the cell
 * texts and the tap handling all read one vector of addresses, so row n is element n throughout.
 */
#pragma once

#include <string>
#include <vector>

#include "Share_View/UrlAnalysisScreen.h"
#include "ui/TableView.h"

// "网址列表": the web addresses found in a post, one row each; a row opens its analysis.
class ShortUrlAnalyseViewController : public UrlAnalysisScreen,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    // Does not reload the table, so set the addresses before the view loads.
    void setUrlArray(std::vector<std::string> urls) { urlArray_ = std::move(urls); }
    const std::vector<std::string>& urlArray() const { return urlArray_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(urlArray_.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& table() const { return table_; }

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::vector<std::string> urlArray_;
    // Null until viewDidLoad and again after viewDidUnload, and table() passes that null on.
    std::shared_ptr<ui::TableView> table_;
};
