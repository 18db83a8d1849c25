#pragma once

#include <memory>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterList.h"
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The letter inbox of the current Tencent account as a tab of its own: one row per conversation, showing its
// newest letter; a row opens the conversation, the write item the contact picker for a new letter. The list fills
// on a pull, after an account change made from here ("ChangeBase_weiboprivate") or when shown for another account;
// a Sina account is told that it has no letters.
class PrivateletterViewController : public weiboBaseViewController {
public:
    PrivateletterViewController() = default;

    void accountListButton() override;
    void changeAccountPrivate();
    void reloadTableViewDataSource() override;
    void beginLoadData(int kind);
    void writeButtonClick();

    bool isLoading() const { return letters_ && letters_->isLoading(); }
    const std::shared_ptr<PrivateLetterList>& letters() const { return letters_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<PrivateLetterList> letters_;

    void endLoadData();
};
