#pragma once

#include <memory>
#include <string>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"
#include "Share_View/BaseMentioneViewController.h"
#include "Share_View/ListLoads.h"
#include "Share_View/PictureOnlyRowTarget.h"

// The post lists the square opens (nearby posts, hot reposts): a hint line over a table of post rows of the current
// account's service, a tapped post opening its detail page, a picture the photo viewer. A pull shows the header
// for its time and loads nothing.
class SquarePostList : public BaseMentioneViewController {
public:
    static constexpr double kMoreRowHeight = 50;

    void cancelButtonClick();
    bool isLoading() const { return loads_.isLoading(); }
    std::size_t postCount() const { return rows_.postCount(); }
    std::shared_ptr<Status> postAt(std::size_t row) const { return rows_.postAt(row); }
    bool hasMoreRow() const { return rows_.rowCount() > rows_.postCount(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // The title, the back item, the hint line and the table `tableHeight` high under it with its pull header.
    void buildList(const std::string& title, const std::string& hint, double tableHeight);
    void endloadData();
    // The more row was tapped.
    virtual void loadMore() {}

    AccountTimeline rows_;
    ListLoads loads_;

private:
    std::shared_ptr<PictureOnlyRowTarget> rowTarget_;
};
