#pragma once

#include "Classes/Menu/HomePageVC/HomeViewController.h"

// The content library, section 2 of the side menu: a grid of the categories pinned for the current account, three
// to a row, then an "添加" tile that opens the category chooser for this grid; the search icon opens library search.
class SourcesListViewController : public HomeViewController {
public:
    SourcesListViewController() = default;

    // The built-in menu: 21 entries [name, id].
    static ns::Value defaultMenu();
    // The key of an account's library menu ("DefaultsourceMenu" without an account).
    static std::string sourceMenuKey(const std::optional<std::string>& accountName);
    // The frame of tile i and the grid's content height for n pinned categories (n + 1 tiles).
    static gfx::Rect tileFrame(std::size_t index);
    static double gridHeight(std::size_t count);

    void initView() override;
    void getFriendslist() override;
    void saveFriendslist();
    void refreshFriendsView() override;
    gfx::Image::Ptr consistTopicImage(const std::string& name) override;
    void BroadcastButtonClick(int tag) override;
    void changeAccountShow() override;
    // The menu, the account button and the right button for the current account, without the title.
    void changeAccount();
    void updateTheme() override;
    void SearchViewShow();
    // The user's favourite items (no control offers it).
    void myLibraryBtnPressed();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setSearchBarItem();
    void showAccountControls();
};
