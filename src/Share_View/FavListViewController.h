#pragma once

#include <memory>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"
#include "Share_View/CustomTableCellTargets.h"
#include "Share_View/ListLoads.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableViewController.h"

// The current account's favourite posts as the service lists them, a page at a time with the more row after them
// until a page comes back empty; a tapped post opens its detail page, a picture the photo viewer. The back item
// leaves to the root of the stack.
class FavListViewController : public ui::TableViewController,
                              public StatusRowTarget,
                              public kit::ProgressOverlayDelegate {
public:
    FavListViewController() = default;
    ~FavListViewController() override;

    enum LoadKind { kFirst = 0, kNext = 1 };
    static constexpr int kSinaCount = 10;
    static constexpr int kTencentCount = 20;
    static constexpr double kMoreRowHeight = 50;

    void cancelButtonClick();
    void beginLoadData(int kind);
    bool isLoading() const { return loads_.isLoading(); }
    std::size_t postCount() const { return rows_.postCount(); }
    std::shared_ptr<Status> postAt(std::size_t row) const { return rows_.postAt(row); }
    bool hasMoreRow() const { return rows_.rowCount() > rows_.postCount(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void showImage(ui::Button& sender) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    AccountTimeline rows_;
    ListLoads loads_;
    bool listMade_ = false;
    int PageNum = 1;

    void endLoadData();
};
