/*
 * loadView hands the table the controller itself under two interfaces, and the flag in
 * viewWillAppear limits the reload to the first appearance.
 */
#include "ui/TableViewController.h"

#include "ui/Screen.h"

namespace ui {

// The unchecked cast requires that the view is a TableView, also in subclasses that override
// loadView.
TableView& TableViewController::tableView() { return static_cast<TableView&>(*view()); }

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::main().applicationFrame(), style_);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The table holds both only weakly, so no ownership cycle arises.
    table->setDataSource(sharedAs<TableViewDataSource>());
    table->setDelegate(sharedAs<TableViewDelegate>());
    setView(table);
}

void TableViewController::viewWillAppear(bool) {
    if (appeared_) return;
    appeared_ = true;
    tableView().reloadData();
}

}  // namespace ui
