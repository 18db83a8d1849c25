#pragma once

#include <array>
#include <memory>
#include <string>

#include "Share_View/AccountSections.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

// The account screen "帐号管理": the session's accounts of the four services as strips of tiles, one section per
// service, each with its add button leading to the service's authorization screen. In delete mode (the edit image
// in the bar) every tile has a delete badge: with the product account logged in a deletion unbinds the account and
// reads the lists again, pruning the current account's broadcast targets; without it the account leaves the
// session's own list and, with its tokens, the device. A successful deletion posts "ChangeBase".
class AccountViewController : public BaseMenuViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public ui::ActionSheetDelegate,
                              public AccountStripTarget {
public:
    AccountViewController();
    ~AccountViewController() override;

    void editButtonClick();
    void cancelButtonClick();
    // The older add path, which no control leads to: "是否添加新账号？", then a sheet offering "添加新浪账号", which
    // opens the Sina page of the interface the product server last bound with ("sina2.0").
    void addNewAccount();

    void sinaAddNewBtnClick() override;
    void tenAddNewBtnClick() override;
    void easeAddNewBtnClick() override;
    void sohuAddNewBtnClick() override;
    void sinaDeleteClick(ui::Button& sender) override;
    void tencentDeleteClick(ui::Button& sender) override;
    void easeDeleteClick(ui::Button& sender) override;
    void sohuDeleteClick(ui::Button& sender) override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 75; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 55; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    bool bCheckEidt = false;
    bool del = false;
    ui::TableView* table() const { return table_.get(); }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    static constexpr int kLeaveAlertTag = 1001;
    static constexpr int kAddAccountAlert = 1;
    static constexpr int kDeleteCurrentAlert = 2;
    static constexpr const char* kAddSinaTitle = "添加新浪账号";

    // A delete badge of the section was tapped.
    void deleteClick(int section, const ui::Button& sender);
    // Starts the deletion of deleteaccountDic with the service code (0 Tencent, 1 Sina, 2 NetEase, 3 Sohu).
    void startDeletion(int serviceCode, bool current);
    // The deletion (worker): true when the account is gone.
    bool deleteAccount(int serviceCode, bool current);
    void reloadTable(bool deleted);
    void push(std::shared_ptr<ui::ViewController> screen);

    std::shared_ptr<ui::TableView> table_;
    // Each section's accounts as its strip was last drawn: a badge's tag counts in this list.
    std::array<ns::Value, AccountSections::kCount> drawnAccounts_;
    int nAlertType = 0;
    ns::Value deleteaccountDic;
    std::string accounUid;
};
