/*
 * Turns the contact list into a picker whose result goes into the text held by Service. A choice
 * reads that text, adds the mention, stores it back and records the contact, and only then
 * dismisses the screen, so the new text is in place before the composer returns.
 */
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/BarItems.h"
#include "ui/NavigationController.h"

std::string friendWithsentViewcontroller::mentioned(const std::string& pending, const std::string& name,
                                                    bool inFront) {
    // The closing space ends the name, so text that follows is not read as part of it.
    return inFront ? "@" + name + " " + pending : pending + "@" + name + " ";
}

void friendWithsentViewcontroller::viewDidLoad() {
    BroadcastListViewController::viewDidLoad();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    beginLoadData(false);
}

void friendWithsentViewcontroller::viewWillAppear(bool animated) {
    BroadcastListViewController::viewWillAppear(animated);
    // Set before the reload, so the rows are rebuilt with this picker's own key in place.
    rememberName = kRememberName;
    if (table_list) table_list->reloadData();
}

void friendWithsentViewcontroller::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

void friendWithsentViewcontroller::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const ns::Value contact = contactAt(indexPath);
    // A row without a contact leaves the text as it was and the picker open.
    if (!contact.isDictionary()) return;
    const bool sina = OverallData::sharedOverallData()->nUsedType() == 1;
    const std::string name = contact[sina ? "name" : "uid"].stringValue();
    Service::setText(mentioned(Service::getText().value_or(""), name, bCheckMention_));
    rememberList(contact);
    cancelButtonClick();
}
