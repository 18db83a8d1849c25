#include "Share_View/RefreshTableViewController.h"

#include "Share_Logic/GlobalMethods.h"
#include "foundation/Log.h"

void RefreshTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    ns::log::debug("ReFreshTableViewControlle====加载");
    ui::TableView& table = tableView();
    const double h = table.bounds().height();
    _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(gfx::Rect(0, -h, view()->frame().width(), h));
    _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
    table.addSubview(_refreshHeaderView);
    _refreshHeaderView->refreshLastUpdatedDate();
    makeMoreRow();
    table.setBackgroundColor(GlobalMethods::backgroundColor());
    table.setSeparatorColor(GlobalMethods::separatorColor());
}

void RefreshTableViewController::viewDidUnload() {
    // The header lay in the table that went with the view; the next load makes it again in the new one.
    releaseListViews();
    ui::TableViewController::viewDidUnload();
}

ui::ScrollView* RefreshTableViewController::refreshedTable() { return isViewLoaded() ? &tableView() : nullptr; }
