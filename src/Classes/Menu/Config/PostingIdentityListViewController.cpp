/*
 * Lists one account's posting identities and switches the one in use. Only the names are kept in
 * sourceArray_; each row's state is read from the shared session data whenever it is drawn or
 * tapped. A tap leads either to a question and then the authorization page, or to
 * beginChangeSource, which runs ChangeSource on a worker and returns to the main thread to report,
 * redraw and hide the panel. Subclasses supply the account, the table height and the reaction to
 * the result, and must call rebuildSourceArray when the names should be read again after loading.
 */
#include "Classes/Menu/Config/PostingIdentityListViewController.h"

#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomSourceAuthorizeView.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

PostingIdentityListViewController::PostingIdentityListViewController(std::string title, gfx::Color expiryColour)
    : title_(std::move(title)), expiryColour_(expiryColour) {}

PostingIdentityListViewController::~PostingIdentityListViewController() { detachPanel(); }

// Used by both the destructor and viewDidUnload; the reset makes a second call do nothing.
void PostingIdentityListViewController::detachPanel() {
    if (!panel_) return;
    panel_->setDelegate({});
    panel_->removeFromSuperview();
    panel_.reset();
}

void PostingIdentityListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title_));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));

    // The table and the panel need shared ownership handles, which exist only once the object is
    // held by a shared pointer, so this cannot move to the constructor.
    const auto self = std::static_pointer_cast<PostingIdentityListViewController>(shared_from_this());
    table_ = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, tableHeight()});
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);

    auto* navigation = navigationController();
    // On the navigation view the panel covers the bar as well as the list; without a navigation
    // controller it falls back to this screen's view. It is only prepared here, and
    // beginChangeSource shows it.
    panel_ = kit::ProgressOverlay::initWithView(navigation ? *navigation->view() : *view());
    (navigation ? *navigation->view() : *view()).addSubview(panel_);
    panel_->setDelegate(self);
    panel_->setLabelText("来源切换中");
    panel_->setDetailsLabelText("请稍后...");
    panel_->setSquare(true);
    rebuildSourceArray();
}

// The panel lies on the navigation view, which stays: it goes with this view, and a view loaded again adds its own.
void PostingIdentityListViewController::viewDidUnload() {
    detachPanel();
    table_.reset();
    ui::ViewController::viewDidUnload();
}

void PostingIdentityListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Coming back from the authorization page redraws the rows with the session's current state.
    // The names are not read again here, so an added identity needs rebuildSourceArray.
    table_->reloadData();
}

void PostingIdentityListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

OverallData::Platform PostingIdentityListViewController::shownPlatform() const {
    // Any type other than "QQ", a missing one included, counts as Sina.
    return shownAccount()["type"].asString() == "QQ" ? OverallData::Platform::tencent : OverallData::Platform::sina;
}

ns::Value PostingIdentityListViewController::identities() const {
    const auto data = OverallData::sharedOverallData();
    // Each service has its own map keyed by account name, so accounts with the same name on both
    // services stay apart.
    const ns::Value map =
        shownPlatform() == OverallData::Platform::sina ? data->SinaAcountSourceDic() : data->TencentAcountSourceDic();
    return map[shownAccount()["name"].stringValue()];
}

void PostingIdentityListViewController::rebuildSourceArray() {
    sourceArray_.clear();
    for (const auto& [name, identity] : identities().members()) sourceArray_.push_back(name);
}

int PostingIdentityListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(sourceArray_.size());
}

std::shared_ptr<ui::TableViewCell> PostingIdentityListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "cell");
    const std::string& name = sourceArray_.at(static_cast<std::size_t>(indexPath.row));
    const ns::Value identity = identities()[name];
    // A nonzero "sourceType" means authorized and a nonzero "selectType" means in use.
    // ChangeSource writes both as the strings "0" and "1", which intValue reads back.
    const bool authorized = identity["sourceType"].intValue() != 0;
    cell->setSourcesListCell_nSourceType_nSelectType(name, authorized, identity["selectType"].intValue() != 0);
    const std::int64_t expires = identity["expires"].longLongValue();
    // An expiry of 0 means none is known, and an identity without authorization has none worth
    // showing.
    if (authorized && expires != 0) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{167, 20, 140, 45});
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(gfx::TextAlignment::Right);
        label->setFont(gfx::Font::systemFontOfSize(13));
        label->setTextColor(expiryColour_);
        label->setText(GlobalMethods::getTheOverdueTime(expires));
        cell->contentView().addSubview(label);
    }
    return cell;
}

void PostingIdentityListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= sourceArray_.size()) return;
    const std::string& name = sourceArray_[static_cast<std::size_t>(indexPath.row)];
    const ns::Value identity = identities()[name];
    // The names may be older than the session data; an identity gone since then is ignored.
    if (!identity.isDictionary()) return;
    // An identity that is not authorized is never switched to directly: the tap ends with the
    // question, and alertView_clickedButtonAtIndex carries on from the answer.
    if (identity["sourceType"].intValue() == 0) {
        asked_ = {shownAccount()["name"].stringValue(), name};
        OverallMsg::sharedOverallMsg().showSelectPromptWithTage_delegatetag_tag(
            "没有授权，是否进入授权页进行授权",
            std::static_pointer_cast<PostingIdentityListViewController>(shared_from_this()), indexPath.row);
        return;
    }
    // For the identity already in use the subclass decides, so a repeated tap costs a server call
    // only where switchesInUse allows it.
    if (identity["selectType"].intValue() == 0 || switchesInUse()) beginChangeSource(name);
}

void PostingIdentityListViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // The tag names a row as the list was when asked; the list may show another account or other identities
    // now, and only the identity asked about, still there, is authorized.
    const int row = alert.tag();
    // Only button 1 goes on; any other answer leaves everything as it was.
    if (buttonIndex != 1 || row < 0 || static_cast<std::size_t>(row) >= sourceArray_.size()) return;
    const std::string name = sourceArray_[static_cast<std::size_t>(row)];
    const ns::Value account = shownAccount();
    if (asked_ != std::pair{account["name"].stringValue(), name} || !identities()[name].isDictionary()) return;
    auto screen = std::make_shared<CustomSourceAuthorizeView>();
    const bool tencent = shownPlatform() == OverallData::Platform::tencent;
    if (tencent) screen->tencentUid = account["name"].stringValue();
    // The page takes 0 for Tencent and 1 for Sina, and the Tencent uid is filled in only for the
    // former.
    screen->Type = tencent ? 0 : 1;
    screen->accountName = account["name"].stringValue();
    screen->sourceName = name;
    screen->SourceInfo = identities()[name];
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// The account and platform are read here, on the main thread, and handed to the worker, so the
// switch applies to the account shown at the tap even if another is shown before the server
// answers.
void PostingIdentityListViewController::beginChangeSource(const std::string& name) {
    panel_->show(true);
    const ns::Value account = shownAccount();
    const OverallData::Platform platform = shownPlatform();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    ns::startWorker([weak, account, platform, name] {
        // If the screen has gone before the worker starts, no switch is made. Once locked, the
        // screen stays alive until the result is delivered.
        auto self = std::static_pointer_cast<PostingIdentityListViewController>(weak.lock());
        if (!self) return;
        const std::string result = ChangeSource(account, platform, name);
        // The worker waits for the main-thread block to finish, which is why the block may capture
        // self and result by reference.
        ns::performOnMainAndWait([&self, &result] {
            self->endChangeSource(result);
            // The view may have been let go meanwhile; one loaded again draws the list as it is now.
            if (self->table_) self->table_->reloadData();
            if (self->panel_) self->panel_->hide(true);
        });
        // The worker may hold the last reference. Moving it into an empty main-thread block makes
        // the destructor, which removes the panel from its superview, run there and not on the
        // worker.
        ns::performOnMain([self = std::move(self)] {});
    });
}

// Asks the server first and changes the session only on its answer: 1 switches the identity, 2
// withdraws its authorization, and any other result changes nothing. Everything except 1 returns
// the error text for endChangeSource.
std::string PostingIdentityListViewController::ChangeSource(const ns::Value& account, OverallData::Platform platform,
                                                            const std::string& name) {
    const auto data = OverallData::sharedOverallData();
    const ns::Value map =
        platform == OverallData::Platform::sina ? data->SinaAcountSourceDic() : data->TencentAcountSourceDic();
    const ns::Value identity = map[account["name"].stringValue()][name];
    std::string error;
    const int result = Service::setAccountSource_Appid_Bid_nType_ErrorMsg(
        identity["uid"].stringValue(), identity["sourceappid"].stringValue(), identity["accountbid"].stringValue(),
        platform == OverallData::Platform::sina ? "sina" : "tencent", &error);
    if (result == 1) {
        ns::Value chosen;
        // The records are rebuilt so that only the chosen one is in use: with A at "1" and B at
        // "0", switching to B gives A "0" and B "1". Visiting them in turn gives every other
        // identity its "0" in the same pass.
        data->updateAccountSources(platform, account["name"].stringValue(), [&](ns::Value& identities) {
            ns::Value changed = ns::Value::dictionary();
            for (auto [each, record] : identities.members()) {
                record.set("selectType", each == name ? "1" : "0");
                // Taken after "selectType" is set, so the account gets the updated record, and
                // before the record is moved away below.
                if (each == name) chosen = record;
                changed.set(each, std::move(record));
            }
            identities = std::move(changed);
        });
        data->setUsingAccount_AccountSourceDic(account, chosen);
        return "ok";
    }
    if (result == 2) {
        data->updateAccountSources(platform, account["name"].stringValue(), [&](ns::Value& identities) {
            ns::Value record = identities[name];
            // With "sourceType" at "0" the redraw shows the identity as not authorized, and the
            // next tap offers the authorization page.
            record.set("sourceType", "0");
            identities.set(name, std::move(record));
        });
    }
    return error;
}
