/*
 * Turns the contacts list into a picker: a tapped contact opens a conversation page addressed to
 * it, on the same modal stack that the left item closes. The base class loads the contacts, and a
 * load is asked for here only when neither a list nor a running load is present.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterSentViewController.h"

#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

void PrivateletterSentViewController::viewDidLoad() {
    BroadcastListViewController::viewDidLoad();
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "取消", ui::BarButtonItemStyle::Plain, [this](ui::BarButtonItem&) { cancelPicker(); }, weak_from_this()));
    // The contacts and a search's results stay across an unload of the view.
    if (!keyArray && !isLoading()) beginLoadData(false);
}

void PrivateletterSentViewController::cancelPicker() {
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

void PrivateletterSentViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const ns::Value contact = contactAt(indexPath);
    auto* navigation = navigationController();
    if (!contact.isDictionary() || !navigation) return;
    // The page is given neither letters nor conversations, so it opens empty. uid is the address
    // letters go to, name the title.
    auto conversation = std::make_shared<PrivateletterDetialViewController>();
    conversation->setAcount(contact["uid"].stringValue());
    conversation->setAcountNickName(contact["name"].stringValue());
    navigation->pushViewController(conversation, true);
}
