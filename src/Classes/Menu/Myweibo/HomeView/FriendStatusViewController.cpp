/*
 * Loads one user's posts page by page on a worker and shows them in a table that can end in a more
 * row. Opening the screen, a pull, the more row and a deletion elsewhere all lead to
 * beginLoadData, which asks Tencent or Sina according to the current account. The result is merged
 * into rows_, the store that the table methods read, and endLoadData then redraws the table.
 * Tickets from loads_ decide whether an arriving page may still be merged.
 */
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Share_View/LoadingOverlay.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {
constexpr const char* kCellIdentifier = "CustomTableCell";
}

FriendStatusViewController::~FriendStatusViewController() {
    // The overlay may hang in the navigation controller's view, which can outlive this screen, so
    // dropping the pointer alone would not take it off the display.
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void FriendStatusViewController::viewDidLoad() {
    RefreshTableViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("微博"));
    auto back = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    back->setImage(OVerallimage::sharedOVerallimage().mwb_home_backlogImage());
    back->setBackgroundColor(gfx::Color::clear());
    back->setUserInteractionEnabled(true);
    back->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { cancelButtonClick(); }, weak_from_this()));
    auto item = std::make_shared<ui::BarButtonItem>(back);
    item->setTitle("返回");
    navigationItem().setLeftBarButtonItem(item);

    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());

    // The list hears of a deletion also while its view is let go; a load replaces the registration.
    deleted_ = ns::NotificationCenter::defaultCenter().addObserver("deleteDone",
                                                                   [this](const ns::Notification&) { deleteDone(); });
    // The posts stay across an unload of the view; only a list with nothing yet loads.
    if (rows_.rowCount() == 0) beginLoadData(kRefresh);
}

// rows_ and a running load are left alone here. With HUD reset, a load that ends later finds no
// overlay to hide, which is why the load methods test the pointer.
void FriendStatusViewController::viewDidUnload() {
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    RefreshTableViewController::viewDidUnload();
}

void FriendStatusViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void FriendStatusViewController::deleteDone() {
    loads_.startOver();
    // Emptying the list before the refresh makes it a first load: for Tencent the page flag
    // becomes 0 instead of 2, and no bound comes from the old posts.
    rows_.clear();
    if (isViewLoaded()) tableView().reloadData();
    beginLoadData(kRefresh);
}

void FriendStatusViewController::reloadTableViewDataSource() {
    RefreshTableViewController::reloadTableViewDataSource();
    beginLoadData(kRefresh);
}

void FriendStatusViewController::beginLoadData(int kind) {
    // A call made during a load is dropped, not queued, so callers can't count on their request
    // being sent.
    if ((kind != kRefresh && kind != kMore) || loads_.isLoading()) return;
    if (HUD) HUD->show(true);
    const bool refresh = kind == kRefresh;
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    auto self = std::static_pointer_cast<FriendStatusViewController>(shared_from_this());
    if (AccountTimeline::showsTencent()) {
        const auto& rows = rows_.tencent;
        // Tencent's flag gives the direction: 0 for the first page, 2 for posts newer than those
        // listed, 1 for older ones. With 20 posts listed, a pull sends 2 and the more row sends 1,
        // each with the time and id that bound that side.
        const int pageFlag = refresh ? (rows.empty() ? 0 : 2) : 1;
        const std::string pageTime = refresh ? newerPageTime(rows) : olderPageTime(rows);
        const std::string lastId = refresh ? newerLastId(rows) : olderLastId(rows);
        // The worker gets copies of the name and the bounds, so it never reads rows_ while the
        // screen may be changing it.
        fetchOnWorker<FriendStatusViewController, SourceList>(
            self,
            [client = data->tencentWeibo_tools(), name = nsUid_, pageFlag, pageTime, lastId] {
                return client->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(name, pageFlag, pageTime,
                                                                                   kPageSize, lastId, "0");
            },
            [ticket, refresh](FriendStatusViewController& screen, std::optional<SourceList> page) {
                // finish stands first in the condition so that it also runs for a failed load,
                // which brings no page. The rows then stay as they were, and endLoadData still
                // follows.
                if (screen.loads_.finish(ticket, 0) && page) mergePage(screen.rows_.tencent, std::move(*page), refresh, true);
                screen.endLoadData();
            });
        return;
    }
    const bool v1 = readsThroughSinaVersion1(*data);
    // Only Sina needs the id as a number; "1234" becomes 1234, and text without leading digits
    // becomes 0. Tencent took the same string as an account name above.
    const std::uint64_t user = std::strtoull(nsUid_.c_str(), nullptr, 10);
    // Just one side is bounded: a refresh sets sinceId and the more row sets maxId. The bounds do
    // the paging, so the page number sent is 1 in both cases.
    const std::uint64_t sinceId = refresh ? newerSinceId(rows_.sina) : WeiboClientBase::kNoBound;
    const std::uint64_t maxId = refresh ? WeiboClientBase::kNoBound : olderMaxId(rows_.sina);
    fetchOnWorker<FriendStatusViewController, StatusList>(
        self,
        [v1, v1Client = data->sinaWeibo_tools(), v2Client = data->sinaWeibo2_tools(), user, sinceId,
         maxId]() -> std::optional<StatusList> {
            return v1 ? v1Client->getUserTimeline_sinceId_maxId_count_page_feature(user, sinceId, maxId, kPageSize, 1, 0)
                      : v2Client->getUserTimeline_sinceId_maxId_count_page_feature(user, sinceId, maxId, kPageSize, 1, 0);
        },
        [ticket, refresh](FriendStatusViewController& screen, std::optional<StatusList> page) {
            if (screen.loads_.finish(ticket, 0) && page) mergePage(screen.rows_.sina, std::move(*page), refresh, true);
            screen.endLoadData();
        });
}

void FriendStatusViewController::endLoadData() {
    // When one load ends while another is under way, the overlay stays up for the later one.
    if (HUD && !loads_.isLoading()) HUD->hide(true);
    if (isViewLoaded()) tableView().reloadData();
}

int FriendStatusViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The count takes in the more row, so the methods below ask isMoreRow before they look up a
    // post.
    return static_cast<int>(rows_.rowCount());
}

double FriendStatusViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) return getBottomCellViewHeight();
    const auto post = rows_.postAt(row);
    // A row without a post collapses to height 0.
    return post ? CustomTableCellView::weiboHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> FriendStatusViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        // The more row uses a single cell kept as a member instead of one from the table's reuse
        // queue, so its text is set again each time it is asked for.
        resetBottomCellView(PagedList<int>::kMoreText);
        return _moreBottomCellView;
    }
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    if (const auto post = rows_.postAt(row)) {
        cell->setweiboHomeListNewCell_LogImage_target_Index(*post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                                            sharedAs<StatusRowTarget>(), indexPath.row);
        cell->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
    }
    return cell;
}

void FriendStatusViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The more row stands for no post, so a tap on it loads older posts and returns before the
    // detail page is opened.
    if (rows_.isMoreRow(row)) {
        loadMoreDataSource();
        beginLoadData(kMore);
        return;
    }
    DetialWeiboViewController::openStatus(*this, rows_.postAt(row));
}

void FriendStatusViewController::showImage(ui::Button& sender) {
    // The address of the photo travels in the title of the tapped button, so whatever builds that
    // button has to put it there.
    EGOPhotoViewController::showPhotoOfAddress(*this, sender.titleLabel().text());
}
