/*
 * Fills a single list with one page of the day's most reposted posts, asking the service that
 * AccountTimeline names. viewDidLoad builds the list and then calls beginloadData, which clears
 * the rows, takes a load ticket and fetches on a worker. The reply goes into the Tencent or the
 * Sina rows, and endloadData closes the load whatever came back.
 */
#include "Classes/Menu/Myweibo/Broadcast/HotBroadcastViewController.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

void HotBroadcastViewController::viewDidLoad() {
    SquarePostList::viewDidLoad();
    buildList("热门转发", "  搜集一天转发最多的微博", kTableHeight);
    if (!AccountTimeline::showsTencent())
        OverallMsg::sharedOverallMsg().showPromptMain("新浪微博不支持热门转发,请切换到腾讯微博");
    beginloadData();
}

// The rows are cleared before the request goes out, so a load that brings nothing leaves the list
// empty rather than showing the former posts.
void HotBroadcastViewController::beginloadData() {
    if (HUD) HUD->show(true);
    loads_.startOver();
    rows_.clear();
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    auto self = std::static_pointer_cast<HotBroadcastViewController>(shared_from_this());
    if (AccountTimeline::showsTencent()) {
        fetchOnWorker<HotBroadcastViewController, SourceList>(
            self, [client = data->tencentREVodez_tools()] { return client->getHotRepost(kCount); },
            [ticket](HotBroadcastViewController& screen, std::optional<SourceList> page) {
                // The page is stored only if loads_ accepts the ticket. endList follows because
                // this list has no second page, and endloadData runs even for a refused or missing
                // page.
                if (screen.loads_.finish(ticket, 0) && page) {
                    screen.rows_.tencent.replaceWithPage(std::move(*page));
                    screen.rows_.tencent.endList();
                }
                screen.endloadData();
            });
        return;
    }
    fetchOnWorker<HotBroadcastViewController, StatusList>(
        self,
        [client = data->sinaREVodez2_tools()]() -> std::optional<StatusList> { return client->getHotReposByDay(kCount); },
        [ticket](HotBroadcastViewController& screen, std::optional<StatusList> page) {
            if (screen.loads_.finish(ticket, 0) && page) {
                screen.rows_.sina.replaceWithPage(std::move(*page));
                screen.rows_.sina.endList();
            }
            screen.endloadData();
        });
}
