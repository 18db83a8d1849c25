#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/BaseMenuViewController.h"
#include "foundation/Value.h"
#include "graphics/Image.h"
#include "ui/AlertView.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// Section 0 of the side menu ("首页"): a scrolling grid of six large tiles that launch the main functions,
// followed by one tile per content-library category pinned for the current account.
class HomeViewController : public BaseMenuViewController, public ui::AlertViewDelegate {
public:
    HomeViewController() = default;
    ~HomeViewController() override;

    // -- The grid.
    static constexpr double kTileWidth = 107, kTileHeight = 104, kLibraryTop = 312;
    // The frame of the library tile at index i (three to a row below the fixed tiles).
    static gfx::Rect libraryTileFrame(std::size_t index);
    // The content height of a grid with n library tiles.
    static double contentHeight(std::size_t libraryCount);
    // The scroll view's frame on the screen in use: taller on a 640 × 1136 screen.
    static gfx::Rect gridFrame();
    // The pinned-category key of an account name ("Defaultmenu" without an account).
    static std::string menuKey(const std::optional<std::string>& accountName);

    // What a tile does. Tags: −1 compose, −8 library, −7 pictures, −3 own microblog, −6 topics, −4 add; 0, 1, …
    // the library tiles.
    enum class TileChoice { Compose, OpenSection, ChooseCategories, OpenCategory, BindAccountAlert, ShowLogin };
    struct TileAction {
        TileChoice choice;
        int section = -1;  // for OpenSection
    };
    static TileAction actionForTile(int tag, bool hasCurrentAccount, bool productLoggedIn);

    // -- Operations.
    virtual void initView();
    virtual void refreshFriendsView();
    virtual void getFriendslist();
    virtual void BroadcastButtonClick(int tag);
    void loginButtonClick();
    virtual gfx::Image::Ptr consistTopicImage(const std::string& name);
    void changeAccountShow() override;
    virtual void updateTheme() {}
    // The offline-download entry: the overlay when a category is switched on, else the offer to set it up.
    void PhotoButtonClick();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // Pushes a new-post screen holding the picture handed over, shown as it appears.
    void showSentView(const gfx::Image::Ptr& picture);

    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> name) { userName_ = std::move(name); }

    const std::shared_ptr<ui::ScrollView>& grid() const { return homeView; }
    const ns::Value& libraryArray() const { return libraryArray_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    std::shared_ptr<ui::ScrollView> homeView;
    ns::Value libraryArray_;  // array while the view is loaded, absent before
    std::vector<std::shared_ptr<ui::Button>> deleteButtonArray;
    int indexdelete = 0;
    int nCheckDelete = 0;

    // The grid's scroll view on the view, and the grid emptied of its tiles.
    void installGrid(const gfx::Rect& frame);
    void clearGrid();
    // The "登录" item of a page without an account or product login.
    void setLoginBarItem();

private:
    std::optional<std::string> userName_;

    std::shared_ptr<ui::Button> makeTile(const gfx::Rect& frame, int tag, const gfx::Rect& iconFrame,
                                         gfx::Image::Ptr icon, const gfx::Rect& captionFrame,
                                         const std::string& caption, bool centred, const gfx::Color& colour,
                                         unsigned event);
    void presentComposer();
    void presentCategoryChooser();
    void openCategory(std::size_t index);
    void setOfflineBarItem();
};
