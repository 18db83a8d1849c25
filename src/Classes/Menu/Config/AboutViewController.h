#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Share_View/BaseMenuViewController.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

// About: the version, how to reach the product's users, and the check for a newer build on the mobile host,
// whose "升级" hands the build's install page to the desktop's opener (nothing is downloaded or run here).
// The screen builds no table; the rows of `aboutArray` are for a table that a caller gives this screen.
class AboutViewController : public BaseMenuViewController,
                            public ui::AlertViewDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    AboutViewController() = default;

    void initView();
    void checkButtonPressed();
    // The version text, or nothing when it could not be had.
    void endcheckVersion(const std::optional<std::string>& version);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // The offer of a version record ("ver", "updateInfo"); nothing on this screen calls it.
    void alterShow(const ns::Value& version);
    void cancelButtonClick();

    // The address "升级" opens: the install manifest on the mobile host.
    static std::string installLink();

    const std::vector<std::string>& aboutArray() const { return aboutArray_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(aboutArray_.size()); }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 140; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    std::vector<std::string> aboutArray_;
};
