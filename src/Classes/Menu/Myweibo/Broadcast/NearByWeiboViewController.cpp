/*
 * Lists the posts sent around one position, page by page, from the service in use. viewDidLoad
 * asks for a fix, the location callback stores it and starts the first page, and loadMore asks for
 * the next one. beginLoaData runs the request on a worker under a ticket from loads_, and the
 * reply moves nPage or pageInfo_ forward only when its page is accepted. located_ gates all
 * loading, so no page is requested before a position is known.
 */
#include "Classes/Menu/Myweibo/Broadcast/NearByWeiboViewController.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "ui/NavigationController.h"

namespace {

// A Tencent page and the token that asks for the one after it.
struct TencentNearbyPage {
    SourceList items;
    std::string pageInfo;
};

}  // namespace

NearByWeiboViewController::~NearByWeiboViewController() { stopLocating(); }

void NearByWeiboViewController::viewDidLoad() {
    SquarePostList::viewDidLoad();
    buildList("周边的微博", "  展示你身边正在发送的微博", view()->bounds().height() - 84);
    // After an unload the position is still known, so the list is finished from the rows held
    // instead of locating and loading again.
    if (located_) {
        endloadData();
        return;
    }
    setPageInfo("");
    getLocation();
}

// Unloading before the first fix ends the search. located_ is then still false, so the next
// viewDidLoad starts a new one.
void NearByWeiboViewController::viewDidUnload() {
    stopLocating();
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
        table_list->removeFromSuperview();
    }
    table_list.reset();
    SquarePostList::viewDidUnload();
}

void NearByWeiboViewController::stopLocating() {
    if (!locMan) return;
    locMan->stopUpdatingLocation();
    locMan->setDelegate({});
    locMan.reset();
}

void NearByWeiboViewController::getLocation() {
    if (!locMan) locMan = kit::LocationProvider::create();
    locMan->setDelegate(sharedAs<kit::LocationProviderDelegate>());
    locMan->desiredAccuracy = kit::LocationProvider::kAccuracyBest;
    locMan->startUpdatingLocation();
}

void NearByWeiboViewController::locationProvider_didUpdateToLocation_fromLocation(
    kit::LocationProvider&, const kit::Location& now, const std::optional<kit::Location>&) {
    // Only the first fix is used.
    stopLocating();
    // This has to be set before beginLoaData, which returns at once while it is false.
    located_ = true;
    lat = now.latitude;
    lon = now.longitude;
    beginLoaData(kFresh);
}

// located_ stays false here, so no page can be asked for. The alert reports back to this screen,
// and its click handler leaves through cancelButtonClick.
void NearByWeiboViewController::locationProvider_didFailWithError(kit::LocationProvider&, const std::string&) {
    stopLocating();
    if (HUD) HUD->hide(true);
    AlterViewShow();
}

void NearByWeiboViewController::AlterViewShow() {
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag(kLocationFailed, sharedAs<ui::AlertViewDelegate>());
}

void NearByWeiboViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int) { cancelButtonClick(); }

void NearByWeiboViewController::beginLoaData(int kind) {
    if ((kind != kFresh && kind != kMore) || !located_) return;
    // A request for more is ignored while a page is on its way, since it would ask for the same
    // page twice. A fresh load is let through and restarts loads_ instead.
    if (kind == kMore && loads_.isLoading()) return;
    if (HUD) HUD->show(true);
    const bool fresh = kind == kFresh;
    if (fresh) loads_.startOver();
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    auto self = std::static_pointer_cast<NearByWeiboViewController>(shared_from_this());
    if (AccountTimeline::showsTencent()) {
        fetchOnWorker<NearByWeiboViewController, TencentNearbyPage>(
            self,
            [client = data->tencentREVodez_tools(), lat = lat, lon = lon,
             token = fresh ? std::string() : pageInfo_]() -> std::optional<TencentNearbyPage> {
                TencentNearbyPage page;
                auto items = client->getNearByWeibo_Latitude_Page_PageSize_getInfo(lon, lat, token, kTencentPageSize,
                                                                                   &page.pageInfo);
                if (!items) return std::nullopt;
                page.items = std::move(*items);
                return page;
            },
            [ticket, fresh](NearByWeiboViewController& screen, std::optional<TencentNearbyPage> page) {
                // The ticket is finished before the page is looked at, so a failed request is
                // closed as well. The failure prompt is shown only if the ticket still counts.
                const bool counts = screen.loads_.finish(ticket, 0);
                if (counts && page) {
                    // The token is replaced together with the rows. After a failure the old token
                    // remains, so the next attempt asks for the same page.
                    screen.setPageInfo(std::move(page->pageInfo));
                    mergePage(screen.rows_.tencent, std::move(page->items), fresh, false);
                }
                screen.endloadData();
                if (counts && !page) screen.pageFailed();
            });
        return;
    }
    // A fresh load asks for page 1 and its success sets nPage to 2; the next request then asks for
    // 2 and sets 3. If page 2 fails, nPage stays 2 and that page is asked for again.
    const int pageNumber = fresh ? 1 : nPage;
    fetchOnWorker<NearByWeiboViewController, StatusList>(
        self,
        [client = data->sinaREVodez2_tools(), lat = lat, lon = lon, pageNumber]() -> std::optional<StatusList> {
            return client->getNearbyTimeline_Long_Count_Page_Range(lat, lon, kSinaCount, pageNumber, kSinaRange);
        },
        [ticket, fresh, pageNumber](NearByWeiboViewController& screen, std::optional<StatusList> page) {
            const bool counts = screen.loads_.finish(ticket, 0);
            if (counts && page) {
                screen.nPage = pageNumber + 1;
                mergePage(screen.rows_.sina, std::move(*page), fresh, false);
            }
            screen.endloadData();
            if (counts && !page) screen.pageFailed();
        });
}

void NearByWeiboViewController::pageFailed() {
    // The rows and the more row stay, so the page can be asked for again.
    OverallMsg::sharedOverallMsg().showPromptMain(kLoadFailed);
}
