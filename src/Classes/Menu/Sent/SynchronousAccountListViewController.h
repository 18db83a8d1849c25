#pragma once

#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "foundation/Value.h"

#include <memory>

namespace ui {
class Button;
}

// The chooser of the accounts a broadcast goes to: every bound account, by service (Sina, Tencent, NetEase, Sohu),
// as an avatar tile that is ticked or not. The current account is always a target. The right-hand item stores the
// choice as the current account's target list; the left-hand item leaves without storing. It takes the account
// switcher's list, its row and header heights and its test of the current account.
class SynchronousAccountListViewController : public NewBaseAccountListViewController {
public:
    // Loads the working list from the store: the stored targets, or the current account alone.
    void getSynchronous();
    void saveSynchronous(const ns::Value& list);
    void synchronousButtonClick();
    void cancelButtonClick();
    // A tile of a service: the sender's tag is its record's index in that service's bound-account list. The
    // record is ticked or unticked; the current account stays ticked.
    void sinaButtonClick(ui::Button& sender);
    void tencentButtonClick(ui::Button& sender);
    void easeButtonClick(ui::Button& sender);
    void sohuButtonClick(ui::Button& sender);
    // Whether `list` holds the target `record` names, and where (−1: nowhere); a target is known by its service
    // and binding.
    static bool CheckAccount_AccountList(const ns::Value& record, const ns::Value& list);
    static int SelectAccountIndex_AccountList(const ns::Value& record, const ns::Value& list);

    // The working list, targets in stored form.
    const ns::Value& accountArray() const { return accountArray_; }

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // A pushed screen, not the switcher's drop-down panel: nothing around the list closes it.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    ns::Value boundList(int section) const;
    bool isTicked(const ns::Value& record, SynchronousAccountList::ServiceKind kind) const;
    // Ticks or unticks the record at `tag` of service `section` (0 Sina, 1 Tencent, 2 NetEase, 3 Sohu).
    void toggleTile(int section, int tag);
    std::shared_ptr<ui::Button> tile(int section, int index, const ns::Value& record);

    ns::Value accountArray_;
};
