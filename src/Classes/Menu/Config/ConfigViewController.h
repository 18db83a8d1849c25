#pragma once

#include <memory>
#include <string>

#include "Share_View/BaseMenuViewController.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class Switch;
}

// The settings, section 5 of the side menu and the first screen when no account is current: a grouped table
// whose rows open the settings screens, About and help, clear the data cache, and a footer button that logs out.
class ConfigViewController : public BaseMenuViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate {
public:
    ConfigViewController() = default;
    ~ConfigViewController() override;

    void initView();

    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 43; }
    double tableView_heightForFooterInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // Logout: the question, then the worker and its end on the main thread ("ok" or "no").
    void logOutPressed();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    static std::string Logout();
    void endLogout(const std::string& result);

    // Clear cache: the panel, the worker and the result alert.
    void beginClearData();
    static bool clearData();
    void endClearData(bool cleared);

    // Night mode, on the row the table never shows: stores and announces the theme ("theme_used"), then takes it.
    void switchAction(ui::Switch& sender);
    void updateTheme();

    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

protected:
    void viewDidLoad() override;
    // Without a current account the account screen is pushed over the page, each time the page shows.
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<ui::TableView> table_list;

    void push(const std::shared_ptr<ui::ViewController>& screen);
    void detachTable();
};
