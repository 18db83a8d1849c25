#pragma once

#include <memory>

#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {

// A screen that is one table: its view is a table filling the application frame, with the controller as the
// table's data source and delegate. The table loads its rows the first time the screen appears.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}

    // The table, loading the view when needed.
    TableView& tableView();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableViewStyle style_;
    bool appeared_ = false;
};

}  // namespace ui
