/*
 * Shows the session's accounts, one section per service, and carries out adding and deleting them.
 * Each draw reads the lists again and keeps a copy in drawnAccounts_, which deleteClick compares
 * with the current list before it trusts a badge's position. A deletion runs from deleteClick,
 * through an alert when the current account is meant, to startDeletion, whose worker calls
 * deleteAccount and then has reloadTable report on the main thread. The account to delete passes
 * between these steps in deleteaccountDic and accounUid, so both are set before the worker starts.
 * Adding only pushes an authorization screen; viewWillAppear redraws the lists on return.
 */
#include "Classes/Menu/Config/AccountViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/LocalAccountList.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/AccountSections.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/MultiPlatformAuthorize.h"
#include "Share_View/WebViewController.h"
#include "Share_View/weibologinauthorizeViewcontroller.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "graphics/NamedImages.h"
#include "ui/NavigationController.h"

namespace {

// Section index → its add action.
using AddAction = void (AccountViewController::*)();
// The order must follow the section numbers that the delete handlers pass: 0 Sina, 1 Tencent, 2
// NetEase, 3 Sohu. The header view checks a section against AccountSections::kCount before
// indexing here, so the table needs an entry for each section up to that count.
constexpr AddAction kAddActions[] = {
    &AccountViewController::sinaAddNewBtnClick, &AccountViewController::tenAddNewBtnClick,
    &AccountViewController::easeAddNewBtnClick, &AccountViewController::sohuAddNewBtnClick};

}  // namespace

AccountViewController::AccountViewController() { setBCheckShowAccount(false); }

AccountViewController::~AccountViewController() = default;

void AccountViewController::loadView() {
    BaseMenuViewController::loadView();
    OVerallimage::sharedOVerallimage().getAccountImage();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("帐号管理"));
    view()->setBackgroundColor(gfx::Color::clear());
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(tappableImageItem(
        "", gfx::imageNamed("edit_ button.png"), {0, 0, 47, 31}, [this] { editButtonClick(); }, weak_from_this()));

    table_ = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, view()->frame().height() - 44});
    const auto self = std::static_pointer_cast<AccountViewController>(shared_from_this());
    table_->setDataSource(self);
    table_->setDelegate(self);
    table_->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    table_->bounces = false;
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(table_);
}

// From here until loadView runs again there is no table, which is why reloadTable tests table_
// before using it.
void AccountViewController::viewDidUnload() {
    table_.reset();
    BaseMenuViewController::viewDidUnload();
}

void AccountViewController::viewWillAppear(bool animated) {
    BaseMenuViewController::viewWillAppear(animated);
    // Every appearance draws the strips from the lists as they are now, for instance after an
    // authorization screen pushed from here has closed.
    table_->reloadData();
}

int AccountViewController::numberOfSectionsInTableView(ui::TableView&) { return AccountSections::kCount; }

// The single row holds the whole strip of the section's accounts, so their number never changes
// the row count.
int AccountViewController::tableView_numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> AccountViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The cast gives null both when no cell waits for reuse and when the waiting cell is of
    // another class; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->contentView().setBackgroundColor(gfx::Color::rgb255(235, 235, 235));
    }
    // An unknown section returns the bare cell here, before its number is used as an index into
    // drawnAccounts_.
    const AccountSection* section = AccountSections::section(indexPath.section);
    if (!section) return cell;
    // The strip is built from this recorded copy, so a badge's tag and drawnAccounts_ count in the
    // same list. Drawing from a second read could let the two differ, and deleteClick would then
    // compare against the wrong account.
    drawnAccounts_[static_cast<std::size_t>(indexPath.section)] = AccountSections::accounts(indexPath.section);
    cell->setScrollAccountListCell_btype_using_del_Targe(
        drawnAccounts_[static_cast<std::size_t>(indexPath.section)], section->serviceCode,
        OverallData::sharedOverallData()->usedUserDic()["name"].stringValue(), del,
        std::static_pointer_cast<AccountViewController>(shared_from_this()));
    return cell;
}

std::shared_ptr<ui::View> AccountViewController::tableView_viewForHeaderInSection(ui::TableView&, int section) {
    auto header = AccountSections::headerView(section);
    // A section outside the range keeps its header but gets no add button; without this test
    // kAddActions would be read out of bounds.
    if (section < 0 || section >= AccountSections::kCount) return header;
    auto add = std::make_shared<ui::Button>(gfx::Rect{280, 20, 40, 40});
    add->setImage(gfx::imageNamed("add_new.png"), ui::ControlStateNormal);
    // The member pointer is copied into the handler when the header is built, so the tap needs no
    // section lookup.
    add->addTarget([this, action = kAddActions[section]](ui::Control&) { (this->*action)(); },
                   ui::ControlEventTouchUpInside, weak_from_this());
    header->addSubview(add);
    return header;
}

void AccountViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
}

// The strips read del only while they are drawn, so the badges appear or vanish through the reload
// and not through the flag alone.
void AccountViewController::editButtonClick() {
    bCheckEidt = !bCheckEidt;
    del = bCheckEidt;
    table_->reloadData();
}

// Without a navigation controller the screen is dropped and nothing is shown.
void AccountViewController::push(std::shared_ptr<ui::ViewController> screen) {
    if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void AccountViewController::sinaAddNewBtnClick() {
    auto screen = std::make_shared<weibologinauthorizeViewcontroller>();
    screen->Type = 1;
    screen->bCheckHF = true;
    push(screen);
}

// Type is counted separately by each authorization screen and is not the service code:
// WebViewController takes 0 for Tencent and 1 for Sina, while MultiPlatformAuthorize takes 1 for
// NetEase and 0 for Sohu.
void AccountViewController::tenAddNewBtnClick() {
    auto screen = std::make_shared<WebViewController>();
    screen->Type = 0;
    push(screen);
}

void AccountViewController::easeAddNewBtnClick() {
    auto screen = std::make_shared<MultiPlatformAuthorize>();
    screen->Type = 1;
    push(screen);
}

void AccountViewController::sohuAddNewBtnClick() {
    auto screen = std::make_shared<MultiPlatformAuthorize>();
    screen->Type = 0;
    push(screen);
}

// These numbers are sections, not service codes: Sina is section 0 here but code 1 in
// startDeletion, and Tencent is the reverse.
void AccountViewController::sinaDeleteClick(ui::Button& sender) { deleteClick(0, sender); }
void AccountViewController::tencentDeleteClick(ui::Button& sender) { deleteClick(1, sender); }
void AccountViewController::easeDeleteClick(ui::Button& sender) { deleteClick(2, sender); }
void AccountViewController::sohuDeleteClick(ui::Button& sender) { deleteClick(3, sender); }

void AccountViewController::deleteClick(int section, const ui::Button& sender) {
    // The badge's position was counted when the strip was drawn; the lists may have been read again since. A
    // badge of another list than the session's now is not acted on: the strip is drawn again instead.
    const ns::Value accounts = AccountSections::accounts(section);
    const int index = sender.tag();
    // The range is tested first, so the subscripts after it stay inside the current list. Example:
    // the strip was drawn as A, B, C and the list is now B, C; a tap on B's badge carries tag 1,
    // finds C there, differs from the drawn B, and leads to a redraw without a deletion.
    if (index < 0 || static_cast<std::size_t>(index) >= accounts.size() ||
        accounts[static_cast<std::size_t>(index)] !=
            drawnAccounts_[static_cast<std::size_t>(section)][static_cast<std::size_t>(index)]) {
        table_->reloadData();
        return;
    }
    // Kept in a field because the deletion may start only later, from the alert's answer, and its
    // worker reads the record again.
    deleteaccountDic = accounts[static_cast<std::size_t>(index)];
    const int serviceCode = AccountSections::section(section)->serviceCode;
    // Only accounts with codes 0 and 1 are compared with the current account, by name; for NetEase
    // and Sohu the deletion starts without a question.
    if (serviceCode <= 1) {
        const ns::Value current = OverallData::sharedOverallData()->usedUserDic();
        if (current.isDictionary() && deleteaccountDic["name"].stringValue() == current["name"].stringValue()) {
            nAlertType = kDeleteCurrentAlert;
            // No cancel title is given, so the buttons count from the list: "确定" is 0 and "取消" is
            // 1. The answer handler relies on this order.
            auto alert = std::make_shared<ui::AlertView>(
                "账号删除", "删除当前账号：" + deleteaccountDic["nickname"].stringValue() + "，自动切换到第一个账号",
                std::static_pointer_cast<AccountViewController>(shared_from_this()), std::nullopt,
                std::vector<std::string>{"确定", "取消"});
            alert->show();
            return;
        }
    }
    // For codes 0 and 1 the record's own type decides: "QQ" gives 0, anything else gives 1. Codes
    // 2 and 3 pass through unchanged.
    startDeletion(
        serviceCode == 0 || serviceCode == 1 ? (deleteaccountDic["type"].asString() == "QQ" ? 0 : 1) : serviceCode,
        false);
}

// Serves three alerts. The leave alert is known by its tag, the other two by nAlertType, which is
// set just before they are shown.
void AccountViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kLeaveAlertTag) {
        if (buttonIndex == 1)
            if (auto app = std::dynamic_pointer_cast<HFPilot_2_0AppDelegate>(ui::Application::shared().delegate()))
                app->LoginShow();
        return;
    }
    // The question is cleared before it is acted on, so one answer cannot be applied again by a
    // later alert. The confirming index differs: 0 for deleting the current account, 1 for adding
    // one.
    const int asked = nAlertType;
    nAlertType = 0;
    if (asked == kDeleteCurrentAlert && buttonIndex == 0)
        startDeletion(OverallData::sharedOverallData()->nUsedType(), true);
    if (asked == kAddAccountAlert && buttonIndex == 1)
        std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                          std::vector<std::string>{kAddSinaTitle})
            ->showInView(view());
}

void AccountViewController::addNewAccount() {
    nAlertType = kAddAccountAlert;
    OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag("是否添加新账号？", sharedAs<ui::AlertViewDelegate>());
}

void AccountViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // The choice is matched by title and not by index, so cancelling the sheet ends here.
    if (sheet.buttonTitleAtIndex(buttonIndex) != kAddSinaTitle) return;
    if (ns::UserDefaults::standard().stringForKey("sina2.0") == "2.0") {
        sinaAddNewBtnClick();
        return;
    }
    auto screen = std::make_shared<WebViewController>();
    screen->Type = 1;
    push(screen);
}

void AccountViewController::startDeletion(int serviceCode, bool current) {
    HUD->setLabelText("删除信息");
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
    // Read on the main thread before the worker starts; deleteAccount uses it for the unbinding
    // and for the pruning of the broadcast targets.
    accounUid = deleteaccountDic["bid"].stringValue();
    // The worker starts with a weak reference: if the screen is gone before it runs, the deletion
    // does not take place. Once locked, the screen stays alive until the work has ended.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    ns::startWorker([weak, serviceCode, current] {
        auto self = std::static_pointer_cast<AccountViewController>(weak.lock());
        if (!self) return;
        const bool deleted = self->deleteAccount(serviceCode, current);
        // Waiting keeps the local self, captured by reference, valid while the main thread uses
        // it.
        ns::performOnMainAndWait([&self, deleted] { self->reloadTable(deleted); });
        // The worker's reference is handed to the main thread. If it is the last one, the screen
        // and its views are destroyed there and not on the worker.
        ns::performOnMain([self = std::move(self)] {});
    });
}

// With the product account the server decides first, and a refusal returns before any local list
// changes. A failed reading of the new lists only shows a prompt: the account is already unbound,
// so the result stays true.
bool AccountViewController::deleteAccount(int serviceCode, bool current) {
    const auto data = OverallData::sharedOverallData();
    if (data->bCheckHFAccount()) {
        if (!Service::cancelBinDingA_type(accounUid, serviceCode)) return false;
        // Only now that the account is gone does the first account of the new lists become current.
        if (current) ns::UserDefaults::standard().removeObject("HFused_2.0");
        if (!StoredLogin::accountRelsh()) OverallMsg::sharedOverallMsg().showPromptMain("获取账号列表异常");
        SynchronousAccountList::removeBid(accounUid);
        return true;
    }
    const std::string name = deleteaccountDic["name"].stringValue();
    // The remaining records are gathered in a new array in their old order; the session's list is
    // replaced only after both removals below have succeeded.
    ns::Value kept = ns::Value::array();
    for (const auto& record : data->accountArray().items())
        if (record["name"].stringValue() != name) kept.append(record);
    // The account's tokens leave the device with it: its posting identity, then the kept list without it.
    if (!CurrentAccountSource::remove(name) || !LocalAccountList::store(kept)) return false;
    data->setAccount(kept);
    if (kept.size() > 0) {
        // getUsedAccount picks the position within kept, the same list that is subscripted, and is
        // asked only when at least one account remains.
        data->setUsingAccount_AccountSourceDic(kept[static_cast<std::size_t>(data->getUsedAccount(kept))], {});
    } else {
        data->setUsedUser({});
    }
    data->getAccountClassification(kept);
    return true;
}

// Runs on the main thread. "ChangeBase" is posted only after a success, when the session's data
// has already been changed by the worker.
void AccountViewController::reloadTable(bool deleted) {
    if (deleted) {
        OverallMsg::sharedOverallMsg().showPromptMain("账号删除成功");
        ns::NotificationCenter::defaultCenter().post("ChangeBase");
    } else {
        OverallMsg::sharedOverallMsg().showPromptMain("账号删除失败");
    }
    // The screen may have let its view go meanwhile; a new one draws the lists as they are now.
    if (HUD) HUD->hide(false);
    if (table_) table_->reloadData();
}

// The screen can be left this way only while there is a current account. Otherwise the alert
// offers "退出" at index 1, which leads to the login screen through the tag branch of the answer
// handler.
void AccountViewController::cancelButtonClick() {
    if (OverallData::sharedOverallData()->usedUserDic().isDictionary()) {
        if (auto* navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    auto alert = std::make_shared<ui::AlertView>("提示", "没有绑定账号,请绑定账号或退出！",
                                                 std::static_pointer_cast<AccountViewController>(shared_from_this()),
                                                 "取消", std::vector<std::string>{"退出"});
    alert->setTag(kLeaveAlertTag);
    alert->show();
}
