#pragma once

#include "Share_View/SearchBarShowing.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// Library search: a search bar for the user's own keyword above ten hot keywords; either opens the item list in
// keyword mode. The picture library's search is the same screen with its own keywords and results.
class SearchSouresViewcontroller : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate {
public:
    SearchSouresViewcontroller() = default;

    static const std::vector<std::string>& hotKeys();
    virtual void getSearchInfo(const std::string& keyword);
    void cancelButtonClick();

    const std::shared_ptr<ui::SearchBar>& searchBar() const { return _searchBar; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void searchBarTextDidEndEditing(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

protected:
    virtual const std::vector<std::string>& keywords() const { return hotKeys(); }
    virtual std::string searchTitle() const { return "内容库搜索"; }
    void viewDidLoad() override;
    void viewWillUnload() override;
    void viewDidUnload() override;

private:
    std::shared_ptr<ui::SearchBar> _searchBar;
    std::shared_ptr<ui::TableView> table_list;
    // What the bar showed when the view was let go, shown again by the next one.
    SearchBarShowing left_;
};
