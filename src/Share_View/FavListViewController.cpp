/*
 * Shows the favourites of the current account and loads them page by page from Tencent or Sina.
 * beginLoadData copies the paging position, fetches on a worker and merges the page into rows_
 * back on the main thread; endLoadData then redraws the table and hides the overlay. Tencent pages
 * continue from the rows already held, Sina pages from the counter PageNum. loads_ lets one load
 * run at a time, and the table methods read everything from rows_.
 */
#include "Share_View/FavListViewController.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Share_View/LoadingOverlay.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {
constexpr const char* kCellIdentifier = "CustomTableCell";
}

// The overlay may sit in the navigation controller's view, which outlives this screen, so it has
// to be taken down here. Its delegate is cleared first so that the removal does not call back into
// a screen being destroyed.
FavListViewController::~FavListViewController() {
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void FavListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("收藏列表"));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    tableView().setBackgroundColor(GlobalMethods::backgroundColor());
    tableView().setSeparatorColor(GlobalMethods::separatorColor());
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    // Made before the first load, which shows it at once.
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    HUD->setLabelText("正在拉取");
    // The view can be loaded again after viewDidUnload. The rows were kept, so they are shown
    // again without a new request.
    if (listMade_) {
        endLoadData();
        return;
    }
    listMade_ = true;
    beginLoadData(kFirst);
}

void FavListViewController::viewDidUnload() {
    if (HUD) HUD->removeFromSuperview();
    // Later code tests HUD for null, since a load may end while the view is unloaded.
    HUD.reset();
    ui::TableViewController::viewDidUnload();
}

void FavListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}

void FavListViewController::beginLoadData(int kind) {
    // An unknown kind, or a call while a load is running, does nothing, so repeated taps on the
    // more row do not start a second request.
    if ((kind != kFirst && kind != kNext) || loads_.isLoading()) return;
    if (HUD) HUD->show(true);
    const bool first = kind == kFirst;
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    auto self = std::static_pointer_cast<FavListViewController>(shared_from_this());
    if (AccountTimeline::showsTencent()) {
        const auto& rows = rows_.tencent;
        // The first page is asked for with 0 in all three places; a later one with flag 1 and the
        // time and id taken from the rows already held.
        const int pageFlag = first ? 0 : 1;
        const std::string pageTime = first ? "0" : olderPageTime(rows);
        const std::string lastId = first ? "0" : olderLastId(rows);
        fetchOnWorker<FavListViewController, SourceList>(
            self,
            [client = data->tencentWeibo_tools(), pageFlag, pageTime, lastId] {
                return client->getFavlist_t_pagetime_reqnum_lastid(pageFlag, pageTime, kTencentCount, lastId);
            },
            [ticket, first](FavListViewController& screen, std::optional<SourceList> page) {
                // finish stands first in the condition so that it runs for a failed page too. Rows
                // change just when the ticket is accepted and a page came.
                if (screen.loads_.finish(ticket, 0) && page)
                    mergePage(screen.rows_.tencent, std::move(*page), first, false);
                screen.endLoadData();
            });
        return;
    }
    fetchOnWorker<FavListViewController, StatusList>(
        self,
        [client = data->sinaWeibo2_tools(), page = PageNum]() -> std::optional<StatusList> {
            return client->favoriteslist_count(page, kSinaCount);
        },
        [ticket, first](FavListViewController& screen, std::optional<StatusList> page) {
            if (screen.loads_.finish(ticket, 0) && page) {
                // Checked before the page is moved away below. The counter advances for a page
                // with posts: after page 1 it is 2, while a failed or empty page leaves it, and
                // the next try asks for the same number.
                if (!page->empty()) ++screen.PageNum;
                mergePage(screen.rows_.sina, std::move(*page), first, false);
            }
            screen.endLoadData();
        });
}

void FavListViewController::endLoadData() {
    // The view may be unloaded by the time the answer comes; the rows are kept and drawn when it
    // loads again.
    if (isViewLoaded()) tableView().reloadData();
    if (HUD) HUD->hide(true);
}

int FavListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.rowCount());
}

double FavListViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The more row has no post behind it, so it is told apart before any post is looked up. A row
    // with neither gets height 0.
    if (rows_.isMoreRow(row)) return kMoreRowHeight;
    const auto post = rows_.postAt(row);
    return post ? CustomTableCellView::weiboHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> FavListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The cast gives null both when no cell is free and when the cell is of another type; a new
    // one is made in either case.
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, kCellIdentifier);
        // Set once per cell and kept through reuse, unlike the content filled in below.
        auto selected = std::make_shared<ui::View>(cell->bounds());
        selected->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
        cell->setSelectedBackgroundView(selected);
        cell->setBackgroundColor(gfx::Color::white(0.97));
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        cell->setSourcesMore();
    } else if (const auto post = rows_.postAt(row)) {
        cell->setweiboHomeListNewCell_LogImage_target_Index(*post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                                            sharedAs<StatusRowTarget>(), indexPath.row);
    }
    return cell;
}

void FavListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        beginLoadData(kNext);
        return;
    }
    DetialWeiboViewController::openStatus(*this, rows_.postAt(row));
}

void FavListViewController::showImage(ui::Button& sender) {
    // The button's title carries the address of the picture to open.
    EGOPhotoViewController::showPhotoOfAddress(*this, sender.titleLabel().text());
}
