/*
 * Builds the bar items, the account title, the switcher and the overlay while the view loads, and
 * drops the screen's hold on the title parts, switcher and overlay when it unloads. The account
 * title is redrawn from OverallData at each appearance and at each "ChangeBase" notification.
 * Opening the menu moves the whole navigation view aside and then lays a clear catcher on the
 * window over it; touching the catcher slides the view back, and the catchers go once that slide
 * ends.
 */
#include "Share_View/BaseMenuViewController.h"

#include <vector>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "foundation/NotificationCenter.h"
#include "services/UsageStatistics.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

BaseMenuViewController::BaseMenuViewController() = default;

BaseMenuViewController::~BaseMenuViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void BaseMenuViewController::setMenuButton() {
    auto& images = OVerallimage::sharedOVerallimage();
    auto icon = std::make_shared<ui::ImageView>(gfx::Rect{10, 0, 29, 29});
    icon->setImage(images.mnu_backImage());
    // The picture takes touches itself, as the tap recognizer sits on it and not on the bar item.
    // The lambda holds a plain this, so the recognizer does not keep the screen alive.
    icon->setUserInteractionEnabled(true);
    icon->setTag(0);
    icon->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { leftBarBtnTapped(); }, weak_from_this()));
    auto item = std::make_shared<ui::BarButtonItem>(icon);
    item->setTitle("菜单");
    navigationItem().setLeftBarButtonItem(item);
}

// Reads the switcher pictures, so loadView calls getChangeAccountImage first. The account picture
// and name stay empty until changeAccountShow fills them.
void BaseMenuViewController::buildTitleView() {
    auto& images = OVerallimage::sharedOVerallimage();
    accountButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 178, 40});
    accountButton->setBackgroundColor(gfx::Color::clear());
    logImageView = std::make_shared<ui::ImageView>(gfx::Rect{20, 8, 30, 30});
    logImageView->setBackgroundColor(gfx::Color::clear());
    nameLable = std::make_shared<ui::Label>(gfx::Rect{50, 0, 80, 45});
    nameLable->setBackgroundColor(gfx::Color::clear());
    nameLable->setTextColor(gfx::Color::rgb255(117, 117, 117));
    nameLable->setFont(gfx::Font::systemFontOfSize(15));
    nameLable->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    nameLable->setTextAlignment(gfx::TextAlignment::Center);
    listlogbaseView = std::make_shared<ui::ImageView>(gfx::Rect{130, 14, 17, 17});
    listlogbaseView->setImage(images.changeAccount_backImage());
    listlogbaseView->setBackgroundColor(gfx::Color::clear());
    accountButton->addSubview(logImageView);
    accountButton->addSubview(nameLable);
    accountButton->addSubview(listlogbaseView);
    accountButton->addTarget([this](ui::Control&) { accountListButton(); }, ui::ControlEventTouchUpInside,
                             weak_from_this());
    navigationItem().setTitleView(accountButton);
}

// The order matters: the pictures are fetched before the title uses them, and the base's loadView
// runs before the overlay, which may need view() as its host. bCheckShowAccount_ is read only
// here, so a later change takes effect at the next load.
void BaseMenuViewController::loadView() {
    setMenuButton();
    OVerallimage::sharedOVerallimage().getChangeAccountImage();
    if (bCheckShowAccount_) buildTitleView();
    accountListView = std::make_shared<NewBaseAccountListViewController>();
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase",
                                                        [this](const ns::Notification&) { changeAccountShow(); });
    ui::ViewController::loadView();
    buildProgressOverlay();
}

void BaseMenuViewController::buildProgressOverlay() {
    // The screen's own stack, never a tab area's whole view: a tab that loads must leave the tab bar to taps.
    ui::View* host = BaseMenuViewController::navigationView();
    if (!host) host = view().get();
    HUD = kit::ProgressOverlay::initWithView(*host);
    HUD->setSquare(true);
    // shared_from_this() requires the screen to be owned by a shared_ptr by the time its view
    // loads.
    HUD->setDelegate(std::static_pointer_cast<BaseMenuViewController>(shared_from_this()));
    host->addSubview(HUD);
}

void BaseMenuViewController::hudWasHidden(kit::ProgressOverlay&) {}

void BaseMenuViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& statistics = kit::UsageStatistics::shared();
    statistics.event(viewNameMsg_);
    statistics.beginLogPageView(viewNameMsg_);
    // Brings the title up to date even if the account changed without a notification reaching this
    // screen.
    changeAccountShow();
}

void BaseMenuViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The page is closed under the name it was opened with, so viewNameMsg_ must not change while
    // the screen is showing.
    kit::UsageStatistics::shared().endLogPageView(viewNameMsg_);
}

// Undoes loadView. The observer is removed because the next load adds it again, and the overlay is
// taken off by hand because it normally lies on the navigation view, which stays.
void BaseMenuViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    logImageView.reset();
    nameLable.reset();
    accountButton.reset();
    listlogbaseView.reset();
    accountListView.reset();
    ui::ViewController::viewDidUnload();
}

void BaseMenuViewController::accountListButton() {
    auto* host = navigationView();
    if (!accountListView || !host) return;
    // Taking the view off first puts the switcher back on top at each tap, in whatever state it
    // was left.
    accountListView->view()->removeFromSuperview();
    accountListView->showView();
    accountListView->setNTypeChange(nTypeChange);
    host->addSubview(accountListView->view());
}

void BaseMenuViewController::changeAccountShow() {
    auto data = OverallData::sharedOverallData();
    const ns::Value account = data->usedUserDic();
    // Without a title only the interval call at the end runs. With a title but no account, the
    // button is hidden along with its parts, so the switcher cannot be opened from it.
    if (accountButton) {
        const bool none = account.isAbsent();
        for (ui::View* part : {static_cast<ui::View*>(logImageView.get()), static_cast<ui::View*>(nameLable.get()),
                               static_cast<ui::View*>(accountButton.get()),
                               static_cast<ui::View*>(listlogbaseView.get())})
            part->setHidden(none);
        if (!none) {
            nameLable->setText(account["nickname"].stringValue());
            auto& images = OVerallimage::sharedOVerallimage();
            // Type 0 picks the Tencent picture, any other value the Sina one.
            logImageView->setImage(data->nUsedType() == 0 ? images.changAccount_tencentLogImage()
                                                           : images.changeAccount_sinaLogImage());
        }
    }
    data->getTimeInterval();
}

ui::View* BaseMenuViewController::navigationView() {
    auto* navigation = navigationController();
    return navigation ? navigation->view().get() : nullptr;
}

void BaseMenuViewController::moveToRightSide() {
    auto* moving = navigationView();
    if (!moving) return;
    // Only x changes: a stack 320 wide then spans 265 to 585, leaving 55 points of it visible in a
    // window 320 wide.
    auto target = moving->frame();
    target.origin.x = kOpenX;
    animateHomeViewToSide(target);
}

void BaseMenuViewController::animateHomeViewToSide(const gfx::Rect& frame) {
    auto* moving = navigationView();
    if (!moving) return;
    // The shadow is off during the slide and set again once the view has come to rest.
    moving->layer().setShadowOpacity(0);
    std::weak_ptr<ui::Responder> self = weak_from_this();
    ui::View::animate(0.2, [moving, frame] { moving->setFrame(frame); }, [this, self](bool) {
        // The screen may be gone when the slide ends 0.2 seconds later, so the weak pointer is
        // locked before this is used, and the navigation view is looked up afresh.
        auto alive = self.lock();
        auto* still = alive ? navigationView() : nullptr;
        auto* window = ui::Application::shared().keyWindow();
        if (!still || !window) return;
        // Made after the slide, so its frame is the view's moved one. Lying on the window above
        // the stack, it takes touches on the visible strip, and a touch down there closes the
        // menu.
        auto catcher = std::make_shared<ui::Control>(still->frame());
        catcher->setTag(kCatcherTag);
        catcher->setBackgroundColor(gfx::Color::clear());
        catcher->addTarget([this](ui::Control&) { restoreViewLocation(); }, ui::ControlEventTouchDown, self);
        window->addSubview(catcher);
        auto& layer = still->layer();
        layer.setShadowColor(gfx::Color::black());
        layer.setShadowOpacity(0.4);
        // A negative x offset throws the shadow to the left, onto the uncovered menu; clipping is
        // turned off below because the shadow falls outside the view's bounds.
        layer.setShadowOffset({-12, 1});
        layer.setShadowRadius(7);
        layer.setMasksToBounds(false);
    });
}

void BaseMenuViewController::restoreViewLocation() {
    auto* moving = navigationView();
    if (!moving) return;
    moving->layer().setShadowOpacity(0);
    auto target = moving->frame();
    target.origin.x = 0;
    // The catchers stay until the slide has ended, so the moving view gets no taps beneath them.
    // This lambda captures nothing and so does not depend on the screen still existing.
    ui::View::animate(0.3, [moving, target] { moving->setFrame(target); }, [](bool) {
        if (auto* window = ui::Application::shared().keyWindow()) removeCatchers(*window);
    });
}

void BaseMenuViewController::removeCatchers(ui::Window& window) {
    // Loops over a copy, because removing a view changes the window's own list of subviews.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(window.subviews()))
        if (view->tag() == kCatcherTag) view->removeFromSuperview();
}
