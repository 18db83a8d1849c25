/*
 * Builds and takes down what the tab area's screens share: the table, the refresh header, the more
 * row, the top button and the write item. viewDidLoad sets them up, and viewDidUnload releases the
 * list's views and the button. Both go through removeTable, as does the destructor, so that a
 * discarded table is first cut off from the screen. Subclasses supply rows by overriding the table
 * methods. Between an unload and the next load table_list and topButton are empty, hence the
 * checks before their use.
 */
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"

weiboBaseViewController::~weiboBaseViewController() { removeTable(); }

bool weiboBaseViewController::isTallScreen() {
    const auto mode = ui::Screen::main().currentModeSize();
    // Both sides must match exactly, so any other mode, 750 × 1334 for example, gets the short
    // layout.
    return mode.width == 640 && mode.height == 1136;
}

void weiboBaseViewController::removeTable() {
    if (!table_list) return;
    // Cut off before release: a table still held elsewhere, by its superview for instance, must
    // not call back into a screen that is going away.
    table_list->setDelegate({});
    table_list->setDataSource({});
    table_list->removeFromSuperview();
    table_list.reset();
}

void weiboBaseViewController::viewDidLoad() {
    ns::log::debug("weiboBaseViewController====加载");
    view()->setBackgroundColor(gfx::Color::gray());
    // Drops a table left from before, so that two never lie on the view together.
    removeTable();

    const double tableHeight = view()->bounds().height() - 88;
    table_list = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, tableHeight), ui::TableViewStyle::Plain);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    view()->addSubview(table_list);

    if (HUD) {
        HUD->setLabelText("获取新信息");
        HUD->setDetailsLabelText("请稍后...");
    }

    // The header sits directly above the first row: with bounds 460 high the table is 372 high and
    // the header spans −372 to 0, out of sight until the list is pulled down.
    _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(
        gfx::Rect(0, -tableHeight, view()->bounds().width(), tableHeight));
    _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
    table_list->addSubview(_refreshHeaderView);
    _refreshHeaderView->refreshLastUpdatedDate();
    makeMoreRow();

    auto& images = OVerallimage::sharedOVerallimage();
    topButton = std::make_shared<ui::Button>(gfx::Rect(270, isTallScreen() ? 408 : 320, 43, 43));
    topButton->setBackgroundImage(images.mwb_topButtonImage());
    topButton->addTarget([this](ui::Control&) { getTop(); }, ui::ControlEventTouchDown, weak_from_this());
    view()->addSubview(topButton);

    setWriteButton();
    // updateTheme is virtual, so a subclass's version runs for the notification as well.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "theme_used",
                                                        [this](const ns::Notification&) { updateTheme(); });
    BaseMenuViewController::viewDidLoad();
}

void weiboBaseViewController::setWriteButton() {
    auto icon = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 22, 22});
    icon->setImage(OVerallimage::sharedOVerallimage().mwb_writelogImage());
    icon->setUserInteractionEnabled(true);
    icon->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { sentWeibo(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(icon));
}

void weiboBaseViewController::viewWillAppear(bool animated) {
    if (OverallData::sharedOverallData()->bCheckSet() && table_list) table_list->reloadData();
    BaseMenuViewController::viewWillAppear(animated);
}

void weiboBaseViewController::viewDidUnload() {
    BaseMenuViewController::viewDidUnload();
    releaseListViews();
    removeTable();
    if (topButton) topButton->removeFromSuperview();
    topButton.reset();
}

void weiboBaseViewController::sentWeibo() {
    auto* navigation = navigationController();
    if (!navigation) return;
    // The composer is the root of a navigation stack of its own, so what it pushes stays apart
    // from this screen's stack. On a screen without a navigation controller the tap does nothing.
    auto composer = std::make_shared<SentViewController>();
    composer->setViewNameMsg("SentViewController");
    auto stack = std::make_shared<ui::NavigationController>(composer);
    stack->setHidesBottomBarWhenPushed(true);
    navigation->presentViewController(stack, true);
}

std::shared_ptr<ui::TableViewCell> weiboBaseViewController::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath&) {
    // StatusListTab dequeues its own cell type under the same identifier, so one table should not
    // mix those cells with the plain ones made here.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellReuseIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    return cell;
}

void weiboBaseViewController::getTop() {
    if (table_list) table_list->setContentOffset({0, 0}, false);
}

void weiboBaseViewController::moveToLeftSide() {
    auto* moving = navigationView();
    if (!moving) return;
    auto target = moving->frame();
    // Only x changes: a 320-point-wide area at x = −290 leaves its last 30 points on screen.
    target.origin.x = kMoveLeftX;
    animateHomeViewToSide(target);
}

void weiboBaseViewController::showImage(ui::Button& sender) {
    EGOPhotoViewController::showPhotoOfAddress(*this, sender.titleLabel().text());
}

void weiboBaseViewController::updateTheme() {
    // Nothing is lost when the theme changes without a table, since viewDidLoad reads the colours
    // again for the next one.
    if (!table_list) return;
    table_list->reloadData();
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
}

ui::View* weiboBaseViewController::navigationView() {
    if (auto* tabs = tabBarController()) return tabs->view().get();
    return BaseMenuViewController::navigationView();
}
