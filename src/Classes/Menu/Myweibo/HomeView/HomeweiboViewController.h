#pragma once

#include <optional>
#include <string>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Share_View/ListLoads.h"

class Status;

// The home timeline of the current account, tab 0 ("主页") of the five-tab area: the posts of the account and of
// those it follows, newest first, from Sina (version 1 or 2) or Tencent. A pull loads the newest page in place of
// the list, the more row the next older page; a switch of account empties the list and loads the new account's.
class HomeweiboViewController : public weiboBaseViewController {
public:
    HomeweiboViewController() = default;

    enum LoadKind { kRefresh = 0, kNextPage = 1 };
    static constexpr int kRefreshCount = 50;
    static constexpr int kSinaV1NextCount = 20;
    static constexpr int kSinaV2NextCount = 50;
    static constexpr int kTencentNextCount = 20;
    static constexpr double kMoreRowHeight = 50;

    // Shows the overlay and loads the newest page (kRefresh) or the next older one (kNextPage) on a worker. A
    // further page while a load runs waits for nothing and is not asked; a refresh supersedes the running load.
    void beginLoadData(int kind);
    void reloadTableViewDataSource() override;
    void accountListButton() override;
    // The account changed in the switcher while this tab was shown.
    void changeAccount();

    const std::string& accountRemeber() const { return accountRemeber_; }
    bool isLoading() const { return loads_.isLoading(); }
    // The posts as rows show them, Tencent items converted.
    std::size_t postCount() const;
    std::shared_ptr<Status> postAt(std::size_t row) const;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    SinaTimeline sinaRows_;
    TencentTimeline tencentRows_;
    ListLoads loads_;
    std::string accountRemeber_;
    bool listMade_ = false;

    static int currentService();
    bool showsTencent() const;
    bool isMoreRow(std::size_t row) const;
    void initView();
    // Empties the list, drops running loads and loads the current account's newest page.
    void startOver();
    void loadSina(int kind);
    void loadTencent(int kind);
    void endLoadData();
};
