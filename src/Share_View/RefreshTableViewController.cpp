#include "Share_View/RefreshTableViewController.h"

#include "Share_Logic/GlobalMethods.h"
#include "foundation/Log.h"

void RefreshTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    ns::log::debug("ReFreshTableViewControlle====加载");
    ui::TableView& table = tableView();
    if (!_refreshHeaderView) {
        const double h = table.bounds().height();
        _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(gfx::Rect(0, -h, view()->frame().width(), h));
        _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
        table.addSubview(_refreshHeaderView);
    }
    _refreshHeaderView->refreshLastUpdatedDate();
    makeMoreRow();
    table.setBackgroundColor(GlobalMethods::backgroundColor());
    table.setSeparatorColor(GlobalMethods::separatorColor());
}

ui::ScrollView* RefreshTableViewController::refreshedTable() { return isViewLoaded() ? &tableView() : nullptr; }
