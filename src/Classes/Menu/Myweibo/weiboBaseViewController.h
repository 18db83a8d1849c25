#pragma once

#include <memory>

#include "Share_View/BaseMenuViewController.h"
#include "Share_View/CustomTableCellTargets.h"
#include "Share_View/RefreshListSupport.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

// The base of the screens of the current account's five-tab area: one list of posts filling the screen above the
// tab bar, with pull-to-refresh, the shared more row, a button back to the list's top, the menu item (the whole tab
// area slides aside to uncover the side menu) and the write item, the account switcher over the whole tab area and
// the photo viewer for a row's picture. Without a subclass's table the list is empty.
class weiboBaseViewController : public BaseMenuViewController,
                                public RefreshListSupport,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public StatusRowTarget {
public:
    weiboBaseViewController() = default;
    ~weiboBaseViewController() override;

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<ui::Button> topButton;

    static constexpr const char* kCellReuseIdentifier = "CustomTableCell";
    static constexpr double kMoveLeftX = -290;

    // The write item: the new-post composer, modal in its own navigation stack.
    virtual void sentWeibo();
    // The top button: the list back at its start, without animation.
    void getTop();
    // Slides the tab area to x = −290.
    void moveToLeftSide();
    // A theme change: the list and its colours again.
    virtual void updateTheme();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 0; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override { forwardScroll(scrollView); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView, bool) override {
        forwardEndDragging(scrollView);
    }

    // The picture whose address is the button's title, in the photo viewer on this screen's stack.
    void showImage(ui::Button& sender) override;

    // Whether the main screen is the tall one (640 × 1136 pixels).
    static bool isTallScreen();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // The tab area's view (it slides, and the switcher covers it with its tab bar); the navigation view when the
    // screen is not in a tab area.
    ui::View* navigationView() override;
    ui::ScrollView* refreshedTable() override { return table_list.get(); }
    // Takes the list off the screen and forgets it.
    void removeTable();

private:
    void setWriteButton();
};
