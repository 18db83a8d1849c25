/*
 * Keeps one account, UsingAccount, as the source of what the identity list and the title show. It
 * starts as the current account and is replaced when a "ChangeCustomeSource" notice arrives, after
 * which the title, the rows and the table are refreshed together. The title is a button that lays
 * the account picker over the navigation view. The rows are also rebuilt each time the screen is
 * about to appear.
 */
#include "Classes/Menu/Config/CustomSourceListViewController.h"

#include "Classes/Menu/Config/AddSoureViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

CustomSourceListViewController::CustomSourceListViewController()
    : PostingIdentityListViewController("", gfx::Color::rgb255(117, 117, 117)) {
    // Set in the constructor, as viewDidLoad() builds the title from it.
    UsingAccount = OverallData::sharedOverallData()->usedUserDic();
}

CustomSourceListViewController::~CustomSourceListViewController() = default;

void CustomSourceListViewController::viewDidLoad() {
    PostingIdentityListViewController::viewDidLoad();
    OVerallimage::sharedOVerallimage().getChangeAccountImage();
    showTitleName(UsingAccount);
    accountListView_ = std::make_shared<CustomSourceAccountListViewController>();
    observer_ = ns::NotificationCenter::defaultCenter().addObserver(
        "ChangeCustomeSource", [this](const ns::Notification& notice) {
            // The cast isn't checked at run time, so a poster of this notice must pass a shared
            // ns::Value as its object. A notice without an object is ignored.
            if (auto record = std::static_pointer_cast<ns::Value>(notice.object)) ChangeAccount(*record);
        });
}

void CustomSourceListViewController::viewWillAppear(bool animated) {
    // An identity registered on the form shows on return.
    rebuildSourceArray();
    PostingIdentityListViewController::viewWillAppear(animated);
}

void CustomSourceListViewController::showTitleName(const ns::Value& account) {
    auto& images = OVerallimage::sharedOVerallimage();
    auto button = std::make_shared<ui::Button>(gfx::Rect{0, 0, 178, 40});
    button->setBackgroundColor(gfx::Color::clear());
    button->addTarget([this](ui::Control&) { accountListButton(); }, ui::ControlEventTouchUpInside,
                      weak_from_this());
    auto logo = std::make_shared<ui::ImageView>(gfx::Rect{20, 8, 30, 30});
    logo->setImage(account["type"].asString() == "QQ" ? images.changAccount_tencentLogImage()
                                                      : images.changeAccount_sinaLogImage());
    button->addSubview(logo);
    auto name = std::make_shared<ui::Label>(gfx::Rect{50, 0, 80, 45});
    name->setBackgroundColor(gfx::Color::clear());
    name->setTextColor(gfx::Color::rgb255(117, 117, 117));
    name->setFont(gfx::Font::systemFontOfSize(15));
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    name->setText(account["nickname"].stringValue());
    button->addSubview(name);
    auto arrow = std::make_shared<ui::ImageView>(gfx::Rect{130, 14, 17, 17});
    arrow->setImage(images.changeAccount_backImage());
    button->addSubview(arrow);
    navigationItem().setTitleView(button);
}

void CustomSourceListViewController::accountListButton() {
    auto* navigation = navigationController();
    if (!navigation || !accountListView_) return;
    // Taken off first, so opening the picker again puts it last among the navigation view's
    // subviews, above the rest.
    accountListView_->view()->removeFromSuperview();
    accountListView_->showView();
    accountListView_->setNTypeChange(1);
    navigation->view()->addSubview(accountListView_->view());
}

void CustomSourceListViewController::ChangeAccount(const ns::Value& account) {
    showTitleName(account);
    // shownAccount() answers with UsingAccount, so it has to change before the rows are rebuilt
    // for it.
    UsingAccount = account;
    rebuildSourceArray();
    if (table()) table()->reloadData();
}

void CustomSourceListViewController::addSourceButtonClick() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<AddSoureViewController>(), true);
}

// Unlike the composer's picker, an accepted switch leaves this list open; only a non-empty failure
// text is shown.
void CustomSourceListViewController::endChangeSource(const std::string& result) {
    if (result != "ok" && !result.empty()) OverallMsg::sharedOverallMsg().showPromptMain(result);
}
