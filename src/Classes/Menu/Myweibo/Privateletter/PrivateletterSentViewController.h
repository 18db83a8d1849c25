#pragma once

#include "Classes/Menu/BroadcastList/BroadcastListViewController.h"

// The recipient of a new private letter, picked from the current account's contacts: shown modally in a navigation
// controller of its own, a chosen contact opens the conversation with that contact on the picker's stack, "取消"
// closes the picker.
class PrivateletterSentViewController : public BroadcastListViewController {
public:
    PrivateletterSentViewController() = default;

    void cancelPicker();
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
};
