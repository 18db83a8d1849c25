#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/ProgressOverlay.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The day's hot topics of the current account's service, each row "#topic#"; a tapped topic opens its posts.
// Loaded once, when the screen is built.
class HotTopicViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public kit::ProgressOverlayDelegate {
public:
    HotTopicViewController() = default;
    ~HotTopicViewController() override;

    void cancelButtonClick();
    void beginLoadData();
    bool isLoading() const { return loading_; }
    // The topics' texts, in the order the service gave them.
    const std::vector<std::string>& topicArray() const { return topicArray_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::vector<std::string> topicArray_;
    bool loading_ = false;

    void endloadData();
};
