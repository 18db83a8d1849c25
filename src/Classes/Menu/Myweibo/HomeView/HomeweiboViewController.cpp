#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "ui/NavigationController.h"

void HomeweiboViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    if (!listMade_) {
        initView();
        accountRemeber_ = ListLoads::currentAccount();
        beginLoadData(kRefresh);
    }
    accountRemeber_ = ListLoads::currentAccount();
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(weak_from_this(), "deleteDone", [this](const ns::Notification&) { reloadTableViewDataSource(); });
    center.addObserver(weak_from_this(), "ChangeBase_weibohome", [this](const ns::Notification&) { changeAccount(); });
}

void HomeweiboViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    images.getPrivateImage();
    listMade_ = true;
}

void HomeweiboViewController::viewWillAppear(bool animated) {
    weiboBaseViewController::viewWillAppear(animated);
    if (accountRemeber_ != ListLoads::currentAccount()) startOver();
}

void HomeweiboViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    weiboBaseViewController::viewDidUnload();
}

void HomeweiboViewController::accountListButton() {
    nTypeChange = 7;
    weiboBaseViewController::accountListButton();
}

void HomeweiboViewController::changeAccount() {
    getTop();
    startOver();
}

void HomeweiboViewController::startOver() {
    loads_.startOver();
    sinaRows_.clear();
    tencentRows_.clear();
    accountRemeber_ = ListLoads::currentAccount();
    if (table_list) table_list->reloadData();
    beginLoadData(kRefresh);
}

void HomeweiboViewController::reloadTableViewDataSource() {
    weiboBaseViewController::reloadTableViewDataSource();
    beginLoadData(kRefresh);
    // The header still closes by the base's timer.
    _reloading = false;
}

int HomeweiboViewController::currentService() { return OverallData::sharedOverallData()->nUsedType(); }

bool HomeweiboViewController::showsTencent() const { return currentService() == 0; }

void HomeweiboViewController::beginLoadData(int kind) {
    if (kind != kRefresh && kind != kNextPage) return;
    if (kind == kNextPage && loads_.isLoading()) return;
    if (kind == kRefresh) loads_.startOver();
    if (HUD) HUD->show(true);
    if (showsTencent())
        loadTencent(kind);
    else
        loadSina(kind);
}

void HomeweiboViewController::loadSina(int kind) {
    const auto data = OverallData::sharedOverallData();
    const bool v1 = readsThroughSinaVersion1(*data);
    const bool refresh = kind == kRefresh;
    const std::uint64_t maxId = refresh ? WeiboClientBase::kNoBound : olderMaxId(sinaRows_);
    const int count = refresh ? kRefreshCount : v1 ? kSinaV1NextCount : kSinaV2NextCount;
    auto v1Client = data->sinaWeibo_tools();
    auto v2Client = data->sinaREVodez2_tools();
    const ListLoadTicket ticket = loads_.issue(currentService());
    fetchOnWorker<HomeweiboViewController, StatusList>(
        std::static_pointer_cast<HomeweiboViewController>(shared_from_this()),
        [v1, refresh, maxId, count, v1Client, v2Client]() -> std::optional<StatusList> {
            if (!v1) return v2Client->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound, maxId, count, 1);
            StatusList page = v1Client->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound, maxId, count, 1);
            if (page.empty()) return page;
            std::vector<std::uint64_t> ids;
            for (const auto& post : page) ids.push_back(post->aid);
            if (const auto counts = v1Client->getStatusCounts(ids)) mergeStatusCounts(page, *counts, !refresh);
            return page;
        },
        [ticket, refresh](HomeweiboViewController& self, std::optional<StatusList> page) {
            if (self.loads_.finish(ticket, currentService()) && page) {
                if (refresh)
                    self.sinaRows_.replaceWithPage(std::move(*page));
                else
                    self.sinaRows_.appendPage(std::move(*page));
            }
            self.endLoadData();
        });
}

void HomeweiboViewController::loadTencent(int kind) {
    const bool refresh = kind == kRefresh;
    const std::string pageTime = refresh ? "0" : olderPageTime(tencentRows_);
    auto client = OverallData::sharedOverallData()->tencentREVodez_tools();
    const ListLoadTicket ticket = loads_.issue(currentService());
    fetchOnWorker<HomeweiboViewController, SourceList>(
        std::static_pointer_cast<HomeweiboViewController>(shared_from_this()),
        [client, refresh, pageTime] {
            return refresh ? client->getHomeLine_pageTime_nReqNum(0, "0", kRefreshCount)
                           : client->getHomeLine_pageTime_nReqNum(1, pageTime, kTencentNextCount);
        },
        [ticket, refresh](HomeweiboViewController& self, std::optional<SourceList> page) {
            if (self.loads_.finish(ticket, currentService()) && page) {
                if (refresh)
                    self.tencentRows_.replaceWithPage(std::move(*page));
                else
                    self.tencentRows_.appendPage(std::move(*page));
            }
            self.endLoadData();
        });
}

void HomeweiboViewController::endLoadData() {
    if (table_list) table_list->reloadData();
    if (HUD && !loads_.isLoading()) HUD->hide(true);
}

std::size_t HomeweiboViewController::postCount() const {
    return showsTencent() ? tencentRows_.items().size() : sinaRows_.items().size();
}

std::shared_ptr<Status> HomeweiboViewController::postAt(std::size_t row) const {
    if (row >= postCount()) return nullptr;
    return showsTencent() ? JsonSource::SourceToStatus(tencentRows_.items()[row]) : sinaRows_.items()[row];
}

bool HomeweiboViewController::isMoreRow(std::size_t row) const {
    return showsTencent() ? tencentRows_.rows().isMoreRow(row) : sinaRows_.rows().isMoreRow(row);
}

int HomeweiboViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(showsTencent() ? tencentRows_.rows().rowCount() : sinaRows_.rows().rowCount());
}

double HomeweiboViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (isMoreRow(row)) return kMoreRowHeight;
    const auto post = postAt(row);
    return post ? CustomTableCellView::weiboHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> HomeweiboViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (isMoreRow(row)) {
        resetBottomCellView(PagedList<int>::kMoreText);
        return _moreBottomCellView;
    }
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(kCellReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, kCellReuseIdentifier);
        auto selected = std::make_shared<ui::View>(cell->bounds());
        selected->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
        cell->setSelectedBackgroundView(selected);
    }
    const auto post = postAt(row);
    if (!post) return cell;
    cell->setBackgroundColor(GlobalMethods::backgroundColor());
    cell->setweiboHomeListNewCell_LogImage_target_Index(*post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                                        sharedAs<StatusRowTarget>(), indexPath.row);
    cell->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
    return cell;
}

void HomeweiboViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (isMoreRow(row)) {
        if (loads_.isLoading()) return;
        loadMoreDataSource();
        beginLoadData(kNextPage);
        return;
    }
    auto post = postAt(row);
    auto* navigation = navigationController();
    if (!post || !navigation) return;
    auto detail = std::make_shared<DetialWeiboViewController>();
    detail->setDetailStatus(post);
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}
