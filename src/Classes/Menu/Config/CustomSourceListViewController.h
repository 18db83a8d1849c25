#pragma once

#include <memory>

#include "Classes/Menu/Config/PostingIdentityListViewController.h"
#include "foundation/NotificationCenter.h"

class CustomSourceAccountListViewController;

// The settings' posting-identity list: the identities of any Sina or Tencent account, chosen with the account
// picker in the title (at first the current account). A switch makes that account current with the identity.
class CustomSourceListViewController : public PostingIdentityListViewController {
public:
    CustomSourceListViewController();
    ~CustomSourceListViewController() override;

    ns::Value UsingAccount;

    // The title: the account's service logo, its nickname and the arrow that opens the account picker.
    void showTitleName(const ns::Value& account);
    void accountListButton();
    // Another account was picked ("ChangeCustomeSource").
    void ChangeAccount(const ns::Value& account);
    // Opens the form that registers an application of the user's own as a new identity; no control sends it.
    void addSourceButtonClick();
    const std::shared_ptr<CustomSourceAccountListViewController>& accountListView() const { return accountListView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    double tableHeight() override { return view()->frame().height() - 44; }
    ns::Value shownAccount() const override { return UsingAccount; }
    bool switchesInUse() const override { return false; }
    void endChangeSource(const std::string& result) override;

private:
    std::shared_ptr<CustomSourceAccountListViewController> accountListView_;
    ns::ObserverToken observer_;
};
