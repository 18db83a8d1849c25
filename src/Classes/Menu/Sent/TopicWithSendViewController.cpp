/*
 * Shows the rows given to setTopicArray in a one-section table and reports the chosen one through
 * a notification. It writes no text itself; whoever observes "AddTopic" does. The first row is
 * recognised by its position and not by its title, so the array must start with the new-topic
 * entry.
 */
#include "Classes/Menu/Sent/TopicWithSendViewController.h"

#include "Share_Logic/TitleViewLabel.h"
#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

void TopicWithSendViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("插入话题"));
}

int TopicWithSendViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(topicArray_.size());
}

std::optional<std::string> TopicWithSendViewController::tableView_titleForHeaderInSection(ui::TableView&, int) {
    return "最近使用";
}

std::shared_ptr<ui::TableViewCell> TopicWithSendViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel().setText(topicArray_[static_cast<std::size_t>(indexPath.row)].stringValue());
    return cell;
}

void TopicWithSendViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The first row sends two bare signs in place of its title, for the user to write a topic
    // between them; the other rows send their title without signs.
    const std::string topic =
        indexPath.row == 0 ? "##" : topicArray_[static_cast<std::size_t>(indexPath.row)].stringValue();
    // Kept alive until the notice is out: popping lets the picker go.
    auto self = shared_from_this();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    // The topic travels as the notice's value, while the object is only the string "add".
    ns::NotificationCenter::defaultCenter().post("AddTopic", std::make_shared<std::string>("add"), ns::Value(topic));
}
