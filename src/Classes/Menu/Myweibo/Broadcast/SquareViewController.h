#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Share_View/SearchBarShowing.h"
#include "foundation/Value.h"
#include "ui/SearchBar.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// The square, tab 3 ("转播") of the five-tab area: picture tiles that open the favourite repost contacts, the
// repost by link, the nearby posts and the hot topics (and, by their action numbers, the nearby users and the hot
// reposts), and a search for users of the current account's service whose results are listed under the field; a
// found user opens that user's profile.
class SquareViewController : public weiboBaseViewController, public ui::SearchBarDelegate {
public:
    SquareViewController() = default;
    ~SquareViewController() override;

    // The tiles' action numbers.
    enum Action { kRegularContacts = 1, kUrlRepost = 2, kNearbyUsers = 3, kNearbyPosts = 4, kHotTopics = 5, kHotReposts = 6 };

    void refreshFriendsView();
    void SquareButtonClick(int tag);
    // The user records ("name", "imageurl", "uid", "isVip") of the last search.
    const std::vector<ns::Value>& searchfriendslist() const { return searchfriendslist_; }
    bool isSearching() const { return searching_ > 0; }

    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& text) override;
    // Opens the contacts for choosing the favourite repost contacts, which it stores itself.
    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void searchBarTextDidEndEditing(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::ScrollView> SquareView;
    std::shared_ptr<ui::SearchBar> _searchBar;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    struct Tile {
        std::string name;
        int id = 0;
        std::string image;
    };
    std::vector<Tile> SquareArray;
    std::vector<ns::Value> searchfriendslist_;
    int searching_ = 0;
    // What the search bar showed when the view was let go, shown again by the next one.
    SearchBarShowing searchLeft_;

    void searchResult(const std::string& text);
    void showResults();
};
