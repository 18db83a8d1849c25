/*
 * Shows the tracked topics and turns taps, typing and row deletions into changes of topicArray_,
 * which saves itself when it changes. Additions and deletions then pass through topicsChanged,
 * which brings the rows and the count line back in step with that list. Keyboard notifications
 * move the bottom bar to fixed heights, while hidenKay puts it down and empties the field. The
 * views exist only between viewDidLoad and viewDidUnload, so the handlers test their pointers
 * first.
 */
#include "Classes/Menu/Topic/TopicListViewController.h"

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Classes/Menu/Topic/TopicSourceListViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {
// How far the tall screen moves the table's end and the bar down.
constexpr double kTallShift = 88;
}

// The table is held by a shared pointer that others can copy, so it may outlive this object;
// clearing its delegate and data source leaves it nothing to call back. Observers are removed by
// the raw pointer because weak_from_this has already expired in a destructor.
TopicListViewController::~TopicListViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
    }
}

// The bar rests 4 points below the table: the table ends at 20 + 349 = 369 and the bar starts at
// 373, or 457 and 461 on the tall screen. A change to one height needs the same change to the
// other.
double TopicListViewController::barBottomY() const {
    return 373 + (weiboBaseViewController::isTallScreen() ? kTallShift : 0);
}

void TopicListViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    ns::log::debug("TopicListViewController=======话题跟踪");
    auto& images = OVerallimage::sharedOVerallimage();
    images.getTopicImage();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("话题跟踪"));
    // The callback holds a raw this and the item gets only a weak pointer; a strong one would make
    // a cycle, since this controller owns the item.
    editItem_ = tappableImageItem("编辑", images.tp_editImage(), {0, 0, 48, 31}, [this] { editButtonClick(); },
                                  weak_from_this());
    // Kept so that switching the edit mode can swap the picture; the cast gives null if the custom
    // view is of another type.
    barIamge2 = std::dynamic_pointer_cast<ui::ImageView>(editItem_->customView());
    navigationItem().setRightBarButtonItem(editItem_);

    const bool tall = weiboBaseViewController::isTallScreen();
    headLable = std::make_shared<ui::Label>(gfx::Rect{0, 0, 320, 20});
    headLable->setFont(gfx::Font::systemFontOfSize(14));
    headLable->setBackgroundColor(gfx::Color::patternImage(images.tp_headbackImage()));
    headLable->setTextColor(gfx::Color::white(220.0 / 255));
    headLable->setText(topicArray_.countLine(true));
    view()->addSubview(headLable);

    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 20, 320, tall ? 437.0 : 349.0}, ui::TableViewStyle::Plain);
    table_list->setBackgroundColor(gfx::Color::white());
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(table_list);

    editView = std::make_shared<ui::ImageView>(gfx::Rect{0, barBottomY(), 320, 45});
    // Touches reach the field and the button through their parent, so the image view has to accept
    // them.
    editView->setUserInteractionEnabled(true);
    editView->setBackgroundColor(gfx::Color::patternImage(images.tp_searchbackImage()));
    textView = std::make_shared<ui::TextField>(gfx::Rect{17, 11, 218, 30});
    textView->setFont(gfx::Font::systemFontOfSize(18));
    // The bar's picture has no box of its own: the field shows where to type.
    textView->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textView->textColor = gfx::Color::black();
    textView->returnKeyType = ui::ReturnKeyType::Done;
    textView->setDelegate(sharedAs<ui::TextFieldDelegate>());
    editView->addSubview(textView);
    sentButton = std::make_shared<ui::Button>(gfx::Rect{245, 2, 68, 40});
    sentButton->setBackgroundImage(images.tp_editaddImage());
    sentButton->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
    sentButton->setBackgroundColor(gfx::Color::clear());
    sentButton->addTarget([this](ui::Control&) { addNewTopicButtonClic(); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
    editView->addSubview(sentButton);
    view()->addSubview(editView);

    auto& center = ns::NotificationCenter::defaultCenter();
    // Both notices may arrive for one appearance of the keyboard; the handler sets an absolute
    // position, so running it twice does no harm.
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillChangeFrameNotification})
        center.addObserver(weak_from_this(), name, [this](const ns::Notification& notice) { keyboardwillchange(notice); });
    center.addObserver(weak_from_this(), ui::kKeyboardWillHideNotification,
                       [this](const ns::Notification&) { keyboardWillHide(); });
}

void TopicListViewController::viewWillAppear(bool animated) {
    BaseMenuViewController::viewWillAppear(animated);
    // With at least one row on show, this reload also runs hidenKay through the cell method, so a
    // half-typed topic is dropped on return.
    if (table_list) table_list->reloadData();
}

// Notifications and table callbacks are cut off before the views go, and the base class unloads
// last. The topics themselves stay in topicArray_, from which viewDidLoad can build the screen
// again.
void TopicListViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::log::debug("TopicListViewController=======Unload");
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
    }
    table_list.reset();
    headLable.reset();
    editView.reset();
    textView.reset();
    sentButton.reset();
    barIamge2.reset();
    editItem_.reset();
    BaseMenuViewController::viewDidUnload();
}

// Call it after topicArray_ has changed, since both the row count and the count line are read from
// it here.
void TopicListViewController::topicsChanged() {
    if (table_list) table_list->reloadData();
    if (headLable) headLable->setText(topicArray_.countLine(false));
}

// The text is read by add before hidenKay empties the field. A refused topic only brings a prompt,
// so after a press of the button the text stays there to be corrected.
void TopicListViewController::addNewTopicButtonClic() {
    if (!textView) return;
    switch (topicArray_.add(textView->text())) {
        case TrackedTopics::Added::empty:
            OverallMsg::sharedOverallMsg().showPromptMain("请输入话题！");
            return;
        case TrackedTopics::Added::duplicate:
            OverallMsg::sharedOverallMsg().showPromptMain("该话题已存在！");
            return;
        case TrackedTopics::Added::added:
            hidenKay();
            topicsChanged();
            return;
    }
}

// The Done key arrives as a replacement by "\n": it adds the topic, and returning false keeps the
// line break out of the field. Unlike the button, it empties the field even when the topic was
// refused, through the second hidenKay.
bool TopicListViewController::textField_shouldChangeCharactersInRange_replacementString(ui::TextField&,
                                                                                         ns::TextRange,
                                                                                         const std::string& text) {
    if (text != "\n") return true;
    addNewTopicButtonClic();
    hidenKay();
    return false;
}

// Typing and deleting rows exclude each other. The second call also reaches the table when the
// flag is false and leaveEditing was skipped.
void TopicListViewController::textFieldDidBeginEditing(ui::TextField&) {
    if (bCheckEidt_) leaveEditing();
    if (table_list) table_list->setEditing(false, true);
}

// The table's mode, the item's title, its picture and the flag belong together and are set back
// together; calling it outside the edit mode changes nothing visible.
void TopicListViewController::leaveEditing() {
    if (table_list) table_list->setEditing(false, true);
    if (editItem_) editItem_->setTitle("编辑");
    if (barIamge2) barIamge2->setImage(OVerallimage::sharedOVerallimage().tp_editImage());
    bCheckEidt_ = false;
}

// The flag alone decides which way a tap switches, so whatever ends the edit mode must go through
// leaveEditing, or the next tap would go the wrong way.
void TopicListViewController::editButtonClick() {
    if (bCheckEidt_) {
        leaveEditing();
        return;
    }
    if (table_list) table_list->setEditing(true, true);
    if (editItem_) editItem_->setTitle("完成");
    if (barIamge2) barIamge2->setImage(OVerallimage::sharedOVerallimage().tp_editsureImage());
    bCheckEidt_ = true;
}

void TopicListViewController::leftBarBtnTapped() {
    BaseMenuViewController::leftBarBtnTapped();
    hidenKay();
    leaveEditing();
    if (table_list) table_list->reloadData();
}

// The keyboard and the bottom bar.

void TopicListViewController::moveBar(double y) {
    if (editView) editView->setFrame({0, y, 320, 45});
}

// Only the end height of the keyboard counts. At 216 the bar goes to y 155 and its lower edge to
// 155 + 45 = 200; at any other height it goes to 119, 36 points further up. The tall screen adds
// 88 to either, giving 243 or 207.
void TopicListViewController::keyboardwillchange(const ns::Notification& notice) {
    const double height = ui::Keyboard::frameFromUserInfo(notice.userInfo, ui::kKeyboardFrameEndKey).height();
    const double shift = weiboBaseViewController::isTallScreen() ? kTallShift : 0;
    moveBar((height == 216 ? 155 : 119) + shift);
}

void TopicListViewController::keyboardWillHide() { moveBar(barBottomY()); }

// Moves the bar itself instead of waiting for the hide notification. The field is emptied too, so
// a caller that needs the text must read it first.
void TopicListViewController::hidenKay() {
    if (!textView) return;
    textView->resignFirstResponder();
    moveBar(barBottomY());
    textView->setText("");
}

// The table.

int TopicListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(topicArray_.topics().size());
}

std::shared_ptr<ui::TableViewCell> TopicListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    // Every reload lowers the keyboard and empties the field.
    hidenKay();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gets a cell without a topic, as the table must be handed a cell in any
    // case.
    if (row < topicArray_.topics().size())
        cell->setTopicListCell_ImagBack(topicArray_.topics()[row], OVerallimage::sharedOVerallimage().tp_backImage());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// The topic is set before the push because the opened screen builds its title from it when its
// view loads.
void TopicListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    hidenKay();
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= topicArray_.topics().size()) return;
    if (auto* navigation = navigationController()) {
        auto posts = std::make_shared<TopicSourceListViewController>();
        posts->setStrTopic(topicArray_.topics()[row]);
        navigation->pushViewController(posts, true);
    }
    table.reloadData();
}

// The style is not looked at: any commit deletes. The topic leaves the list before the reload, so
// the table counts the remaining rows; a negative row turns into a huge index, which removeAt
// ignores.
void TopicListViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& table,
                                                                            ui::TableViewCellEditingStyle,
                                                                            const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    topicArray_.removeAt(static_cast<std::size_t>(indexPath.row));
    topicsChanged();
}
