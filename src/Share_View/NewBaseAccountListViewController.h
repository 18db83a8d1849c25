#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
}

// The account switcher that drops down over a menu screen from its title: the session's Sina and Tencent accounts as
// strips of avatar tiles. A tile makes its account the working account of the whole application with the posting
// identity chosen for it, and the screens hear of it: first the notice the presenting screen chose with
// nTypeChange, then "ChangeBase". A touch outside the list closes the panel with "ChangeBase" alone.
class NewBaseAccountListViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    NewBaseAccountListViewController();
    ~NewBaseAccountListViewController() override;

    // The screen-specific notice of a nTypeChange value; nothing for a value that has none.
    static std::optional<std::string> changeNotice(int nTypeChange);

    // Shows the panel: from transparent 100 points up to opaque over the whole navigation stack it is put on, over
    // 0.3 s, the list reloaded.
    virtual void showView();
    void setNTypeChange(int type) { nTypeChange_ = type; }
    int nTypeChange() const { return nTypeChange_; }
    // The panel's list; a presenter may give it another frame.
    const std::shared_ptr<ui::TableView>& accoutTable() const { return accoutTable_; }

    // True when the record is the session's current account.
    static bool checkUsingAccount(const ns::Value& record);

    virtual void sinaChangeAccount(ui::Button& sender);
    virtual void tencentChangeAccount(ui::Button& sender);
    // Tells the screens and closes the panel. A picker that reports its tile instead has a quit step of its own.
    void Quit();

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 75; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 55; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    // Rows are numbered as in the older single list: the Tencent accounts at rows 1 to T, the Sina accounts from
    // row T + 2. A chosen account becomes current for the built-in identity, the broadcast targets and the timed
    // interval are forgotten, and the panel quits. The switcher's one-row sections never reach an account.
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // The drop-down panel: a clear backdrop that closes it at a touch outside the list.
    void loadView() override;
    // The list on the panel.
    void viewDidLoad() override;
    void viewDidUnload() override;
    // Moves the panel out of sight at once.
    void hideView();
    // The account the tile's tag names in the section's list (0 Sina, 1 Tencent), checked against the list as it
    // is now; absent when the list has changed under the tile.
    static ns::Value tappedAccount(int section, const ui::Button& sender);
    // The account at a row of the older single list's numbering; absent for the two head rows and past the end.
    static ns::Value accountAtRow(int row);

private:
    // A touch outside the list.
    void touchOutside();
    void changeAccount(int section, const ui::Button& sender);

    std::shared_ptr<ui::TableView> accoutTable_;
    int nTypeChange_ = 0;
};

// The account picker of the posting-identity settings list: a tile only reports its account with
// "ChangeCustomeSource" (the record as the notice's object); the session is not changed.
class CustomSourceAccountListViewController : public NewBaseAccountListViewController {
public:
    void sinaChangeAccount(ui::Button& sender) override;
    void tencentChangeAccount(ui::Button& sender) override;
    // This picker's quit step, in place of the switcher's: reports the record and closes the panel.
    void Quit(const ns::Value& record);
    // Reports the account at the row (numbered as the switcher numbers them).
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void pick(int section, const ui::Button& sender);
};
