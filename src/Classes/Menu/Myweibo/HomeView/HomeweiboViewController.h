#pragma once

#include <string>

#include "Classes/Menu/Myweibo/StatusListTab.h"
#include "foundation/NotificationCenter.h"

// The home timeline of the current account, tab 0 ("主页") of the five-tab area: the posts of the account and of
// those it follows, newest first, from Sina (version 1 or 2) or Tencent. A pull loads the newest page in place of
// the list, the more row the next older page; a switch of account empties the list and loads the new account's.
class HomeweiboViewController : public StatusListTab {
public:
    HomeweiboViewController() = default;

    static constexpr int kRefreshCount = 50;
    static constexpr int kSinaV1NextCount = 20;
    static constexpr int kSinaV2NextCount = 50;
    static constexpr int kTencentNextCount = 20;

    void accountListButton() override;
    // The account changed in the switcher while this tab was shown.
    void changeAccount();
    const std::string& accountRemeber() const { return accountRemeber_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int listKind() const override;
    bool refreshKeepsOlderPosts() const override { return false; }
    void loadSina(int kind, const ListLoadTicket& ticket) override;
    void loadTencent(int kind, const ListLoadTicket& ticket) override;
    double postHeight(const Status& post) override;
    void fillPostCell(CustomTableCellView& cell, const Status& post, int row) override;

private:
    // The account whose posts the list holds.
    std::string accountRemeber_;
    ns::ObserverToken deleteDone_;
    ns::ObserverToken accountChanged_;

    void initView();
    void restartForCurrentAccount();
};
