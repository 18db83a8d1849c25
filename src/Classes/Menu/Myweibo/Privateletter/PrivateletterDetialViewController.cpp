/*
 * Shows the letters exchanged with one peer in a table above an input bar, and sends or deletes
 * letters through the Tencent client. viewDidLoad builds the views and registers for the keyboard
 * notices, which move the views between fixed sets of frames. Sending and deleting run on a worker
 * that holds the page weakly; they come back on the main thread in endSentPrivateletter and
 * enddelete, where the letter vector is changed. Both of these set bCheckOperation_, which makes
 * viewDidDisappear post "Close". The member index carries the choice of one letter or all from the
 * tap to the action sheet's answer.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"

#include <algorithm>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Json.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kCellIdentifier = "CustomTableCell";
constexpr const char* kDeleteOne = "删除";
constexpr const char* kDeleteAll = "删除全部信息";

// Text of nothing but whitespace counts as blank, so such a letter is refused before any worker
// starts.
bool isBlank(const std::string& text) { return ns::trimWhitespace(text).empty(); }

}  // namespace

// A page can be destroyed without viewDidUnload having run, so the views are let go here too.
// After an unload the pointers are already null and the call does nothing.
PrivateletterDetialViewController::~PrivateletterDetialViewController() { releaseViews(); }

// Table, editView and editButton are placed in the page's view, textView and sentButton inside
// editView. The two raised layouts differ mainly by 36 points: the table is 180 or 144 high and
// the bar stands at 115 or 79.
PrivateletterDetialViewController::BarFrames PrivateletterDetialViewController::barFrames(BarLayout layout) {
    switch (layout) {
    case BarLayout::compact:
        return {{0, 0, 320, 373}, {0, 372, 320, 42}, {10, 9, 243, 25}, {260, 3, 52, 34}, {0, 0, 0, 0}};
    case BarLayout::raised216:
        return {{0, 0, 320, 180}, {0, 115, 320, 87}, {9, 17, 245, 62}, {260, 25, 52, 34}, {0, 0, 320, 480}};
    case BarLayout::raisedOther:
        // Leaves the switch for the return below it, which also gives a result for a value outside
        // the enum.
        break;
    }
    return {{0, 0, 320, 144}, {0, 79, 320, 87}, {9, 17, 242, 62}, {260, 25, 52, 34}, {0, 0, 320, 480}};
}

// The page gets the thread itself and not a copy, which is how a letter added or removed there
// reaches the opener's conversations. Null conversations and an unknown peer both end in a null
// page, so the caller has to test the result.
std::shared_ptr<PrivateletterDetialViewController> PrivateletterDetialViewController::forConversation(
    const std::shared_ptr<PrivateLetterConversations>& conversations, const std::string& peer) {
    auto letters = conversations ? conversations->thread(peer) : nullptr;
    if (!letters) return nullptr;
    auto page = std::make_shared<PrivateletterDetialViewController>();
    page->setHidesBottomBarWhenPushed(true);
    page->setPrivateDetailArray(letters);
    page->setAcount(peer);
    page->setPrivateletterDic(conversations);
    page->setAcountNickName(PrivateLetterConversations::nickNameOf(*letters));
    return page;
}

// Null for a row past the end. The table methods cast their int row to size_t, so a row of -1
// becomes a huge number and is refused by the same test.
std::shared_ptr<Source> PrivateletterDetialViewController::letterAt(std::size_t row) const {
    return row < letterCount() ? (*privateDetailArray)[row] : nullptr;
}

// The views are built before the observers are added, so a keyboard notice finds something to
// move.
void PrivateletterDetialViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(weak_from_this(), ui::kKeyboardWillShowNotification,
                       [this](const ns::Notification& notice) { keyboardwillchange(notice); });
    // One appearance of the keyboard may bring both notices. Handling it twice does no harm, as
    // applyBarLayout sets absolute frames and does not shift the present ones.
    center.addObserver(weak_from_this(), ui::kKeyboardWillChangeFrameNotification,
                       [this](const ns::Notification& notice) { keyboardwillchange(notice); });
    center.addObserver(weak_from_this(), ui::kKeyboardWillHideNotification,
                       [this](const ns::Notification& notice) { keyboardWillHide(notice); });
}

// The text has to be saved here, because viewDidUnload drops textView. initView puts it into the
// next text view.
void PrivateletterDetialViewController::viewWillUnload() {
    if (textView) typed_ = textView->text();
    ui::ViewController::viewWillUnload();
}

void PrivateletterDetialViewController::viewDidUnload() {
    // Pairs with the addObserver calls in viewDidLoad, which run again when the view is next
    // loaded.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    releaseViews();
    ui::ViewController::viewDidUnload();
}

// Lets go of all views together. The null pointers left behind are what applyBarLayout,
// scrollTableToFoot and the button methods test to learn that there is no view.
void PrivateletterDetialViewController::releaseViews() {
    if (privateDetailTable) {
        // Resetting the pointer need not end the table, as its superview may still hold it. It
        // must not go on asking this page for rows.
        privateDetailTable->setDataSource({});
        privateDetailTable->setDelegate({});
    }
    // The overlay sits on the navigation view, which outlives this page's view.
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
    privateDetailTable.reset();
    editView.reset();
    textView.reset();
    sentButton.reset();
    editButton.reset();
    HUD.reset();
}

void PrivateletterDetialViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getPrivateImage();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(tappableImageItem("", images.mwb_pl_deteleallImage(), {0, 0, 35, 35},
                                                             [this] { deleteAllPrivateMsgButtonClick(); },
                                                             weak_from_this()));
    view()->setBackgroundColor(gfx::Color::gray());
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(acountNickName));

    privateDetailTable = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 373}, ui::TableViewStyle::Plain);
    privateDetailTable->setDataSource(sharedAs<ui::TableViewDataSource>());
    privateDetailTable->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(privateDetailTable);

    // Starts with an empty frame and so takes no taps; the raised layouts stretch it to 320 by
    // 480. It is added after the table and before editView, so it lies over the letters but under
    // the bar: a tap on the letters ends the editing while the text view and the send button still
    // work.
    editButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 0, 0});
    editButton->addTarget([this](ui::Control&) { editButtonClick(); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
    view()->addSubview(editButton);

    editView = std::make_shared<ui::View>(gfx::Rect{0, 373, 320, 42});
    editView->setBackgroundColor(gfx::Color::patternImage(images.mwb_pl_editbackImage()));
    textView = std::make_shared<ui::TextView>(gfx::Rect{10, 9, 243, 25});
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setFont(gfx::Font::systemFontOfSize(12));
    textView->setTextColor(gfx::Color::gray());
    // Empty on the first load and after a letter was sent, otherwise what viewWillUnload saved.
    textView->setText(typed_);
    editView->addSubview(textView);
    sentButton = std::make_shared<ui::Button>(gfx::Rect{260, 3, 52, 34});
    sentButton->setTitle("发送", ui::ControlStateNormal);
    sentButton->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
    sentButton->titleLabel().setFont(gfx::Font::systemFontOfSize(12));
    sentButton->setBackgroundImage(images.mwb_pl_buttonBackImage(), ui::ControlStateNormal);
    sentButton->addTarget([this](ui::Control&) { sentPrivateletterButtonClic(); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
    editView->addSubview(sentButton);
    view()->addSubview(editView);

    // On the navigation controller's view the overlay spans the navigation bar as well as the
    // page. Without a navigation controller it goes on the page's own view.
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = std::make_shared<kit::ProgressOverlay>(host.bounds());
    HUD->setSquare(true);
    HUD->setDelegate(sharedAs<kit::ProgressOverlayDelegate>());
    host.addSubview(HUD);
    scrollTableToFoot();
}

// initView makes the views together and releaseViews drops them together, so the test of editView
// stands for the table, the text view and both buttons too.
void PrivateletterDetialViewController::applyBarLayout(BarLayout layout) {
    if (!editView) return;
    const BarFrames frames = barFrames(layout);
    privateDetailTable->setFrame(frames.table);
    editView->setFrame(frames.editView);
    textView->setFrame(frames.textView);
    sentButton->setFrame(frames.sentButton);
    editButton->setFrame(frames.editButton);
    auto& images = OVerallimage::sharedOVerallimage();
    editView->setBackgroundColor(gfx::Color::patternImage(
        layout == BarLayout::compact ? images.mwb_pl_editbackImage() : images.mwb_private_writeeditback()));
}

// Only the height at the end of the keyboard's movement counts. Exactly 216 puts the bar at y 115;
// any other height, 252 for example, puts it at y 79.
void PrivateletterDetialViewController::keyboardwillchange(const ns::Notification& notice) {
    const gfx::Rect keyboard = ui::Keyboard::frameFromUserInfo(notice.userInfo, ui::kKeyboardFrameEndKey);
    applyBarLayout(keyboard.size.height == 216 ? BarLayout::raised216 : BarLayout::raisedOther);
}

// Hiding the keyboard alone leaves the bar raised, with the text view 242 wide instead of 245.
// editButton still covers the letters then, and a tap on it brings the compact layout.
void PrivateletterDetialViewController::keyboardWillHide(const ns::Notification&) {
    applyBarLayout(BarLayout::raised216);
    if (textView) textView->setFrame({9, 17, 242, 62});
}

// The compact layout has to come last: giving up the focus can bring keyboardWillHide, which sets
// the raised frames.
void PrivateletterDetialViewController::editButtonClick() {
    if (textView) textView->resignFirstResponder();
    applyBarLayout(BarLayout::compact);
}

void PrivateletterDetialViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// The letters run from oldest to newest, so the last row is the newest: row 4 of 5. With no
// letters the row would be -1, hence the early return.
void PrivateletterDetialViewController::scrollTableToFoot() {
    if (!privateDetailTable || letterCount() == 0) return;
    privateDetailTable->scrollToRowAtIndexPath({0, static_cast<int>(letterCount()) - 1},
                                               ui::TableViewScrollPosition::Bottom, false);
}

// Compares the sender's name with the current account's. A letter without a name counts as having
// an empty one. The answer decides the side a letter is shown on and which letter sentLetter takes
// as its pattern.
bool PrivateletterDetialViewController::isOwnLetter(const Source& letter) const {
    return letter.name.value_or("") == OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
}

void PrivateletterDetialViewController::sentPrivateletterButtonClic() {
    if (!textView) return;
    if (isBlank(textView->text())) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("发送内容不能为空", {});
        return;
    }
    HUD->setLabelText("发送中");
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
    // Kept for sentLetter, since the text view may have changed or gone by the time the reply is
    // there.
    content = textView->text();
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    // The worker gets a weak pointer and its own copies of the peer and the text. It reads no
    // member of the page off the main thread, and a page closed meanwhile can be destroyed.
    std::weak_ptr<PrivateletterDetialViewController> self =
        std::static_pointer_cast<PrivateletterDetialViewController>(shared_from_this());
    ns::startWorker([self, client, peer = acount, text = content] {
        std::string reply;
        bool sent = false;
        // A throwing client leaves sent false, so endSentPrivateletter still runs, reports the
        // failure and takes the overlay down.
        try {
            sent = client->sentPrivateMsg_Content_ErrorMsg(peer, text, &reply);
        } catch (const std::exception& e) {
            ns::log::debug("letter not sent: {}", e.what());
        }
        ns::performOnMain([self, sent, reply] {
            if (auto alive = self.lock()) alive->endSentPrivateletter(sent, reply);
        });
    });
    textView->resignFirstResponder();
}

// Builds the new row from the reply, so the conversation need not be fetched again. A reply that
// is not JSON gives null, and the caller then adds no row although the letter counts as sent.
std::shared_ptr<Source> PrivateletterDetialViewController::sentLetter(const std::string& reply) const {
    const auto decoded = ns::parseJson(reply);
    if (!decoded) return nullptr;
    const ns::Value& data = (*decoded)["data"];
    const auto id = data["id"].textOrNumber();
    if (!id || id->empty()) return nullptr;
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    std::shared_ptr<Source> letter;
    if (privateDetailArray)
        for (const auto& earlier : *privateDetailArray)
            if (isOwnLetter(*earlier)) {
                // A copy of an earlier own letter brings along the fields that are not set here.
                // It must be a new object, since the text, id and time are overwritten below and
                // the earlier row would change with them.
                letter = std::make_shared<Source>(*earlier);
                break;
            }
    if (!letter) {
        letter = std::make_shared<Source>();
        letter->name = account["name"].stringValue();
        letter->nick = account["nickname"].stringValue();
        letter->head = account["head"].stringValue();
        // Named like the service names a sent letter, so the lists show the peer for it.
        letter->toname = acount;
        letter->tonick = acountNickName;
    }
    // These three differ for each letter, so they are set whether the letter was copied or newly
    // made.
    letter->text = content;
    letter->weiboid = std::to_string(data["id"].longLongValue());
    letter->timestamp = std::to_string(data["time"].longLongValue());
    return letter;
}

// Runs on the main thread for success and failure alike. After a failure the typed text stays in
// the bar and can be sent again.
void PrivateletterDetialViewController::endSentPrivateletter(bool sent, const std::string& reply) {
    if (sent) {
        if (auto letter = sentLetter(reply)) {
            // A page opened from the contact picker was given no thread, so its first sent letter
            // makes one.
            if (!privateDetailArray) privateDetailArray = std::make_shared<LetterThread>();
            privateDetailArray->push_back(std::move(letter));
        }
        // Cleared even when there is no text view: an unload during the sending has saved the sent
        // text here, and the next view would show it again.
        typed_.clear();
        if (textView) textView->setText("");
    } else {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("发送失败", {});
    }
    bCheckOperation_ = true;
    // A view let go meanwhile shows the letters when it is back.
    if (!isViewLoaded()) return;
    // The order counts: the compact layout gives the table its full height, the reload makes the
    // new row known, and only then can the table scroll to it.
    editButtonClick();
    privateDetailTable->reloadData();
    scrollTableToFoot();
    HUD->hide(true);
}

double PrivateletterDetialViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
    const auto letter = letterAt(static_cast<std::size_t>(indexPath.row));
    return letter ? CustomTableCellView::privateHeight(letter->text.value_or("")) : 0;
}

std::shared_ptr<ui::TableViewCell> PrivateletterDetialViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    // The last argument is 0 for the account's own letter and 1 for the peer's.
    if (const auto letter = letterAt(static_cast<std::size_t>(indexPath.row)))
        cell->setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType(
            letter->head.value_or(""), letter->nick.value_or(""), letter->text.value_or(""),
            OVerallimage::sharedOVerallimage().broad_detaillogImage(), letter->timestamp.value_or(""),
            isOwnLetter(*letter) ? 0 : 1);
    return cell;
}

void PrivateletterDetialViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath& indexPath) {
    if (static_cast<std::size_t>(indexPath.row) >= letterCount()) return;
    // The sheet answers later through actionSheet_clickedButtonAtIndex, which finds the row here.
    index = static_cast<std::size_t>(indexPath.row);
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消",
                                                   std::nullopt, std::vector<std::string>{kDeleteOne});
    sheet->actionSheetStyle = ui::BarStyle::Default;
    sheet->showInView(view());
}

void PrivateletterDetialViewController::deleteAllPrivateMsgButtonClick() {
    if (letterCount() == 0) return;
    // One past the last row stands for all letters: with 5 letters it is 5, while a tapped row
    // gives 0 to 4.
    index = letterCount();
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消",
                                                   std::nullopt, std::vector<std::string>{kDeleteAll});
    sheet->showInView(view());
}

void PrivateletterDetialViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex() || letterCount() == 0) return;
    HUD->setLabelText("删除中");
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
    if (index >= letterCount())
        deleteLetters(*privateDetailArray);
    else
        deleteLetters({(*privateDetailArray)[index]});
}

// Taken by value, so the worker goes through its own list while the page's vector may change on
// the main thread.
void PrivateletterDetialViewController::deleteLetters(std::vector<std::shared_ptr<Source>> letters) {
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    std::weak_ptr<PrivateletterDetialViewController> self =
        std::static_pointer_cast<PrivateletterDetialViewController>(shared_from_this());
    ns::startWorker([self, client, letters = std::move(letters)] {
        // Declared outside the try block, so the letters deleted before an exception are still
        // reported and leave the table.
        std::vector<std::shared_ptr<Source>> deleted;
        std::optional<std::string> alert;
        try {
            // A refused letter does not stop the others. If the second of 3 is refused, the third
            // is still tried, deleted holds 2 and the common alert is shown. For a single letter
            // the alert is the client's own error text.
            for (const auto& letter : letters) {
                std::string error;
                if (client->deletePrivateMsg_ErrorMsg(letter->weiboid.value_or(""), &error))
                    deleted.push_back(letter);
                else if (letters.size() == 1)
                    alert = error;
            }
            if (letters.size() > 1 && deleted.size() < letters.size()) alert = "删除异常！";
        } catch (const std::exception& e) {
            ns::log::debug("letter not deleted: {}", e.what());
            alert = "删除失败！";
        }
        ns::performOnMain([self, deleted = std::move(deleted), alert] {
            // Needs nothing of the page, so the user is told even if the page has gone.
            if (alert) OverallMsg::sharedOverallMsg().showPrompt_delegatetag(*alert, {});
            if (auto alive = self.lock()) alive->enddelete(deleted);
        });
    });
}

// Letters are matched by pointer and not by content, so two letters with the same text are kept
// apart, and a letter sent meanwhile stays.
void PrivateletterDetialViewController::enddelete(const std::vector<std::shared_ptr<Source>>& deleted) {
    if (privateDetailArray) {
        std::erase_if(*privateDetailArray, [&deleted](const std::shared_ptr<Source>& letter) {
            return std::find(deleted.begin(), deleted.end(), letter) != deleted.end();
        });
        // An emptied thread is reported to the opener's conversations. A page from the contact
        // picker has none, hence the null test.
        if (privateDetailArray->empty() && privateletterDic) privateletterDic->removeIfEmpty(acount);
    }
    bCheckOperation_ = true;
    // A view let go meanwhile shows the letters when it is back.
    if (!isViewLoaded()) return;
    HUD->hide(false);
    privateDetailTable->reloadData();
}

// The flag is not reset here, so each disappearance after a finished send or delete posts the
// notice.
void PrivateletterDetialViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (bCheckOperation_) ns::NotificationCenter::defaultCenter().post("Close");
}
