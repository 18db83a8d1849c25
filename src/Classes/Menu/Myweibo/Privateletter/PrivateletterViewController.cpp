#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"

#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/NotificationCenter.h"
#include "ui/NavigationController.h"

void PrivateletterViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray());
    if (!letters_) letters_ = std::make_shared<PrivateLetterList>([this] { endLoadData(); });
    auto& images = OVerallimage::sharedOVerallimage();
    images.getPrivateImage();
    images.getBroadImage();
    navigationItem().setRightBarButtonItem(
        tappableImageItem("", images.mwb_pl_writeImage(), {0, 0, 35, 35}, [this] { writeButtonClick(); },
                          weak_from_this()));
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase_weiboprivate",
                                                        [this](const ns::Notification&) { changeAccountPrivate(); });
}

void PrivateletterViewController::viewWillAppear(bool animated) {
    weiboBaseViewController::viewWillAppear(animated);
    letters_->rebuildKeys();
    if (table_list) table_list->reloadData();
    if (letters_->accountChanged()) changeAccountPrivate();
}

void PrivateletterViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    weiboBaseViewController::viewDidUnload();
}

void PrivateletterViewController::accountListButton() {
    nTypeChange = 8;
    weiboBaseViewController::accountListButton();
}

void PrivateletterViewController::changeAccountPrivate() {
    letters_->reset();
    getTop();
    if (PrivateLetterList::accountIsTencent()) {
        beginLoadData(PrivateLetterList::kRefresh);
        return;
    }
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag(PrivateLetterList::kSinaRefused, {});
    if (table_list) table_list->reloadData();
}

void PrivateletterViewController::reloadTableViewDataSource() {
    weiboBaseViewController::reloadTableViewDataSource();
    beginLoadData(PrivateLetterList::kRefresh);
    _reloading = false;
}

void PrivateletterViewController::beginLoadData(int kind) {
    if (letters_->beginLoadData(kind) && HUD) HUD->show(true);
}

void PrivateletterViewController::endLoadData() {
    if (HUD && !letters_->isLoading()) HUD->hide(true);
    if (table_list) table_list->reloadData();
}

void PrivateletterViewController::writeButtonClick() {
    if (!PrivateLetterList::accountIsTencent())
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(PrivateLetterList::kSinaRefused, {});
}

int PrivateletterViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return letters_ ? letters_->rowCount() : 0;
}

double PrivateletterViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return PrivateLetterList::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PrivateletterViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (letters_->isMoreRow(indexPath.row)) {
        resetBottomCellView(PrivateLetterConversations::kMoreKey);
        return _moreBottomCellView;
    }
    auto cell = CustomTableCellView::dequeue(table, kCellReuseIdentifier);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    letters_->fillRow(*cell, indexPath.row);
    return cell;
}

void PrivateletterViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (letters_->isMoreRow(indexPath.row)) {
        if (letters_->isLoading()) return;
        loadMoreDataSource();
        beginLoadData(PrivateLetterList::kMore);
        return;
    }
    const std::string peer = letters_->peerAt(indexPath.row);
    auto thread = letters_->conversations()->thread(peer);
    auto* navigation = navigationController();
    if (!thread || !navigation) return;
    auto conversation = std::make_shared<PrivateletterDetialViewController>();
    conversation->setHidesBottomBarWhenPushed(true);
    conversation->setPrivateDetailArray(thread);
    conversation->setAcount(peer);
    conversation->setPrivateletterDic(letters_->conversations());
    conversation->setAcountNickName(PrivateLetterConversations::nickNameOf(*thread));
    navigation->pushViewController(conversation, true);
}
