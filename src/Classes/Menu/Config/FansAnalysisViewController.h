#pragma once

#include <memory>
#include <string>

#include "Share_View/BaseMenuViewController.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

// "微分析": how the current account's follower count changed, hour by hour today or yesterday, or day by day over
// the last fifteen days. A Sina account's figures come from the product's analysis service under the account's
// stored analysis authorization (offered when it has at least 1000 followers), a Tencent account's from the
// product server's statistics.
class FansAnalysisViewController : public BaseMenuViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::AlertViewDelegate {
public:
    FansAnalysisViewController() = default;
    ~FansAnalysisViewController() override;

    void initView();
    // A period button: tag 1 "today", 0 "yesterday", 2 "week".
    void checkDateSource(ui::Button& sender);
    // A load behind the panel "正在进行分析...".
    void firstCheckHud();
    struct Loaded {
        ns::Value rows;
        std::string result;  // "OK", "no", "notfollower", "authorize", or "" for none
    };
    // The load (any thread): touches no view.
    Loaded beginLoadData(const std::string& period, bool justAuthorized) const;
    void endLoadData(const Loaded& loaded);
    void defaultErrorMsg();
    void changeAccount();
    void authorizeFans();
    void accountListButton() override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 36; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;

    const std::string& dateText() const { return dateText_; }
    const ns::Value& dateSourceArray() const { return dateSourceArray_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

protected:
    void viewDidLoad() override;
    // The first load waits for the screen to be shown: the side menu's slides load the views of every section.
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<ui::Button> TodayButton;
    std::shared_ptr<ui::Button> YesdayButton;
    std::shared_ptr<ui::Button> RecentFiftyButton;
    std::shared_ptr<ui::TableView> table_list;
    std::string dateText_ = "today";
    ns::Value dateSourceArray_ = ns::Value::array();
    int numberofRows = 0;
    bool bCheckAuthorize = false;
    // The view's first appearance with nothing to show checked the account.
    bool checkedSinceLoad_ = false;

    std::shared_ptr<ui::Button> periodButton(const std::string& title, const gfx::Rect& frame, int tag);
    void showSelectedPeriod();
    void detachTable();
};
