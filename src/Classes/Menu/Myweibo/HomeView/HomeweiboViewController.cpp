/*
 * Drives the home list through the hooks of its base class. A first load of the view, an
 * appearance under another account or an account notice leads to restartForCurrentAccount, which
 * notes the account and starts the list over. loadSina and loadTencent then read their cursor from
 * rows_ and give the base a closure that fetches one page. The closures hold copies of cursor,
 * count and client and touch no member of the controller.
 */
#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"

#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"

void HomeweiboViewController::viewDidLoad() {
    StatusListTab::viewDidLoad();
    initView();
    // The posts stay across an unload of the view: the list loads again only for another account, or when it
    // has none and none is on its way.
    if (accountRemeber_ != ListLoads::currentAccount() || (postCount() == 0 && !isLoading()))
        restartForCurrentAccount();
    // The list hears of a deletion or a switch also while its view is let go; a load replaces the registrations.
    auto& center = ns::NotificationCenter::defaultCenter();
    deleteDone_ = center.addObserver("deleteDone", [this](const ns::Notification&) { reloadTableViewDataSource(); });
    accountChanged_ = center.addObserver("ChangeBase_weibohome", [this](const ns::Notification&) { changeAccount(); });
}

void HomeweiboViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    images.getPrivateImage();
}

void HomeweiboViewController::viewWillAppear(bool animated) {
    StatusListTab::viewWillAppear(animated);
    // The account can change without changeAccount having run; the comparison starts the list over
    // only then and otherwise leaves the posts alone.
    if (accountRemeber_ != ListLoads::currentAccount()) restartForCurrentAccount();
}

void HomeweiboViewController::accountListButton() {
    nTypeChange = 7;
    StatusListTab::accountListButton();
}

void HomeweiboViewController::changeAccount() {
    getTop();
    restartForCurrentAccount();
}

void HomeweiboViewController::restartForCurrentAccount() {
    // Noted before the load starts, so that an appearance during that load finds the account equal
    // and does not start over again.
    accountRemeber_ = ListLoads::currentAccount();
    startOver();
}

int HomeweiboViewController::listKind() const { return OverallData::sharedOverallData()->nUsedType(); }

void HomeweiboViewController::loadSina(int kind, const ListLoadTicket& ticket) {
    const auto data = OverallData::sharedOverallData();
    // Decided once per load: the count, the client and the merging of counts below have to agree
    // on the version.
    const bool v1 = readsThroughSinaVersion1(*data);
    const bool refresh = kind == kRefresh;
    // A refresh leaves the bound out and gets the newest posts. A further page asks up to the last
    // listed id minus one: after post 120 the bound is 119.
    const std::uint64_t maxId = refresh ? WeiboClientBase::kNoBound : olderMaxId(rows_.sina);
    const int count = refresh ? kRefreshCount : v1 ? kSinaV1NextCount : kSinaV2NextCount;
    fetchSinaPage(kind, ticket,
                  [v1, refresh, maxId, count, v1Client = data->sinaWeibo_tools(),
                   v2Client = data->sinaREVodez2_tools()]() -> std::optional<StatusList> {
                      if (!v1)
                          return v2Client->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound, maxId, count, 1);
                      StatusList page =
                          v1Client->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound, maxId, count, 1);
                      // Without posts there are no ids to ask counts for.
                      if (page.empty()) return page;
                      std::vector<std::uint64_t> ids;
                      for (const auto& post : page) ids.push_back(post->aid);
                      // Version 1 needs a second request for the counts of this page. If it fails,
                      // the page is still returned with the counts it came with. A refresh matches
                      // the entries by id, a further page by position.
                      if (const auto counts = v1Client->getStatusCounts(ids)) mergeStatusCounts(page, *counts, !refresh);
                      return page;
                  });
}

void HomeweiboViewController::loadTencent(int kind, const ListLoadTicket& ticket) {
    const bool refresh = kind == kRefresh;
    const std::string pageTime = refresh ? "0" : olderPageTime(rows_.tencent);
    fetchTencentPage(kind, ticket, [client = OverallData::sharedOverallData()->tencentREVodez_tools(), refresh, pageTime] {
        return refresh ? client->getHomeLine_pageTime_nReqNum(0, "0", kRefreshCount)
                       : client->getHomeLine_pageTime_nReqNum(1, pageTime, kTencentNextCount);
    });
}

double HomeweiboViewController::postHeight(const Status& post) { return CustomTableCellView::weiboHeight(post); }

void HomeweiboViewController::fillPostCell(CustomTableCellView& cell, const Status& post, int row) {
    // Made once per cell and kept when the cell is filled again; the background colour below is
    // set at every fill, so it follows the current theme.
    if (!cell.selectedBackgroundView()) {
        auto selected = std::make_shared<ui::View>(cell.bounds());
        selected->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
        cell.setSelectedBackgroundView(selected);
    }
    cell.setBackgroundColor(GlobalMethods::backgroundColor());
    cell.setweiboHomeListNewCell_LogImage_target_Index(post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                                       sharedAs<StatusRowTarget>(), row);
}
