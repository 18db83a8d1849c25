#pragma once

#include "foundation/Value.h"
#include "ui/TableViewController.h"

// The composer's topic picker: "插入新话题" and the account's recent topics. A chosen row takes the picker off the
// composer's stack and posts "AddTopic" with "##" (the first row) or the topic.
class TopicWithSendViewController : public ui::TableViewController {
public:
    const ns::Value& TopicArray() const { return topicArray_; }
    void setTopicArray(ns::Value rows) { topicArray_ = std::move(rows); }

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView& table, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    ns::Value topicArray_;
};
