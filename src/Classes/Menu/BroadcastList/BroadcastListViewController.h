#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Menu/BroadcastList/ContactBook.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/ListLoads.h"
#include "Share_View/SearchBarShowing.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

// The contacts of the current account, the users it follows, grouped by the first pinyin letter of their names
// with an index at the right edge. The grouping is kept per account, so the next opening shows it without asking
// the service; the refresh item fetches every page again, and only a fetch that ran to its end replaces what is
// shown and kept. The search bar filters the contacts by name or pinyin initials and asks the service when nothing
// matches. A contact opens the user's timeline; the pickers built on this list choose otherwise.
class BroadcastListViewController : public BaseMenuViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate {
public:
    BroadcastListViewController();

    static constexpr int kTencentPage = 30;
    static constexpr int kSinaPage = 200;
    static constexpr double kRowHeight = 60;

    // Pops the list; a picker presented on its own dismisses itself instead.
    virtual void cancelButtonClick();
    void reslfhButtonClick();
    void changeAccount();
    void accountListButton() override;
    void leftBarBtnTapped() override;
    // From the store when `refresh` is false and the account has stored contacts, else from the service.
    void beginLoadData(bool refresh);
    bool isLoading() const { return loads_.isLoading(); }
    bool isSearching() const { return searching_ > 0; }
    // The recent-contacts strip's entry at the index: its timeline, and the entry put first again.
    virtual void showStatusButtonClick(int index);
    void rememberList(const ns::Value& contact);

    // The contact at a row: of the search results in search mode, else of the section's group.
    ns::Value contactAt(const ui::IndexPath& indexPath) const;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) override;
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<ui::SearchBar> _searchBar;

    // What the pickers read.
    bool bSearch = false;
    ContactBook friends;
    std::optional<std::vector<std::string>> keyArray;  // absent until a load completed
    ns::Value searchfriendslist = ns::Value::array({});
    ns::Value RememberfriendsList = ns::Value::array({});
    std::string rememberName = "friendsbr_2.1";

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillUnload() override;
    void viewDidUnload() override;

private:
    ListLoads loads_;
    int searching_ = 0;
    // What the search bar showed when the view was let go: the search the list shows goes on showing its words.
    SearchBarShowing searchLeft_;

    void initView();
    void endLoadData(ContactBook book);
    void searchResult(const std::string& text);
};
