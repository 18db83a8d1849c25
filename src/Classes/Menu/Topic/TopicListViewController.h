#pragma once

#include <memory>

#include "Classes/Menu/Topic/TrackedTopics.h"
#include "Share_View/BaseMenuViewController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ns {
struct Notification;
}
namespace ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace ui

// Topic tracking, section 4 of the side menu: the tracked topics, one list for every account, with a count line
// above them; a bar at the bottom, rising with the keyboard, adds a topic; the edit item lets rows be deleted; a
// tapped topic opens its current posts.
class TopicListViewController : public BaseMenuViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
public:
    TopicListViewController() = default;
    ~TopicListViewController() override;

    static constexpr double kRowHeight = 45;

    void addNewTopicButtonClic();
    void editButtonClick();
    void hidenKay();
    void leftBarBtnTapped() override;
    bool bCheckEidt() const { return bCheckEidt_; }
    const TrackedTopics& topicArray() const { return topicArray_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) override {
        return "删除";
    }
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& field, ns::TextRange range,
                                                                    const std::string& text) override;

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<ui::Label> headLable;
    std::shared_ptr<ui::ImageView> editView;
    std::shared_ptr<ui::TextField> textView;
    std::shared_ptr<ui::Button> sentButton;
    std::shared_ptr<ui::ImageView> barIamge2;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    TrackedTopics topicArray_ = TrackedTopics::load();
    bool bCheckEidt_ = false;
    std::shared_ptr<ui::BarButtonItem> editItem_;

    void keyboardwillchange(const ns::Notification& notice);
    void keyboardWillHide();
    void leaveEditing();
    // Where the bottom bar rests when the keyboard is down.
    double barBottomY() const;
    void moveBar(double y);
    void topicsChanged();
};
