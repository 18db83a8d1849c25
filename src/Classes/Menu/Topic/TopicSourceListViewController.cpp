/*
 * Lists the posts about one topic by supplying the service calls, page counting and cells that
 * StatusListTab works with. changeAccountShow starts a refresh when the service differs from the
 * last one loaded; loadSina or loadTencent then fetches a page, and pageArrived moves nPage_ on
 * and tells whether more may follow. The topic has to be set before the view loads, since the
 * title is built there.
 */
#include "Classes/Menu/Topic/TopicSourceListViewController.h"

#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"
#include "ui/NavigationController.h"

TopicSourceListViewController::TopicSourceListViewController() { nTypeChange = -1; }

TopicSourceListViewController::~TopicSourceListViewController() = default;

void TopicSourceListViewController::viewDidLoad() {
    StatusListTab::viewDidLoad();
    ns::log::debug("TopicSourceListViewController=====加载");
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("#" + strTopic_ + "#"));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    images.getPrivateImage();
    // Rows are given this target in fillPostCell; the member keeps it alive for as long as the
    // screen exists.
    rowTarget_ = std::make_shared<PictureOnlyRowTarget>(sharedAs<PictureRowTarget>());
    if (table_list) table_list->setFrame({0, 0, 320, view()->bounds().height() - 44});
}

void TopicSourceListViewController::viewDidUnload() {
    ns::log::debug("TopicSourceListViewController=====Unload");
    StatusListTab::viewDidUnload();
}

void TopicSourceListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Only a change of service reloads: switching between two accounts of the same service keeps the
// list. The platform is noted before the load starts, so a failed load is not repeated here at the
// next call.
void TopicSourceListViewController::changeAccountShow() {
    StatusListTab::changeAccountShow();
    const int platform = OverallData::sharedOverallData()->nUsedType();
    if (platform == lastLoadedPlatform) return;
    lastLoadedPlatform = platform;
    // The switcher opened from here is told this screen's platform, as it always was.
    nTypeChange = platform;
    beginLoadData(kRefresh);
}

int TopicSourceListViewController::listKind() const { return OverallData::sharedOverallData()->nUsedType(); }

// The page, the topic and both clients are copied into the closure, so the fetch does not read
// members that may change meanwhile. A refresh asks for page 1 whatever nPage_ says.
// pageOfVersion1_ is set before the fetch because pageArrived reads it.
void TopicSourceListViewController::loadSina(int kind, const ListLoadTicket& ticket) {
    const auto data = OverallData::sharedOverallData();
    const bool v1 = readsThroughSinaVersion1(*data);
    const bool refresh = kind == kRefresh;
    const int page = refresh ? 1 : nPage_;
    pageOfVersion1_ = v1;
    fetchSinaPage(kind, ticket,
                  [v1, refresh, page, topic = strTopic_, v1Client = data->sinaWeibo_tools(),
                   v2Client = data->sinaREVodez2_tools()]() -> std::optional<StatusList> {
                      if (!v1) return v2Client->getTrends_page_count(topic, page, kPageSize);
                      // The version-1 service has one page only.
                      if (!refresh) return std::nullopt;
                      return v1Client->getTrends(topic);
                  });
}

void TopicSourceListViewController::loadTencent(int kind, const ListLoadTicket& ticket) {
    const int page = kind == kRefresh ? 1 : nPage_;
    // Without this reset, a full page here would count as the last one after an earlier version-1
    // load.
    pageOfVersion1_ = false;
    fetchTencentPage(kind, ticket,
                     [client = OverallData::sharedOverallData()->tencentREVodez_tools(), page, topic = strTopic_] {
                         // The service is asked with the page counter as its page flag.
                         return client->getTopic_Reqnum_Topic(page, kPageSize, topic);
                     });
}

// The result says whether a further page may follow. A refresh bringing 50 posts sets nPage_ to 2
// and returns true; a next page of 30 sets it to 3 and returns false. A failure leaves nPage_
// alone and returns true, so the same page can be asked for again. A version-1 page ends the list
// even with 50 posts.
bool TopicSourceListViewController::pageArrived(int kind, std::optional<std::size_t> count) {
    if (!count) {
        OverallMsg::sharedOverallMsg().showPromptMain("获取信息错误");
        return true;
    }
    nPage_ = kind == kRefresh ? 2 : nPage_ + 1;
    return *count == static_cast<std::size_t>(kPageSize) && !pageOfVersion1_;
}

double TopicSourceListViewController::postHeight(const Status& post) { return CustomTableCellView::TopicHeight(post); }

void TopicSourceListViewController::fillPostCell(CustomTableCellView& cell, const Status& post, int row) {
    // Cells are reused, so the selection view is made once per cell, while the colour and the
    // content are set on each call.
    if (!cell.selectedBackgroundView()) {
        auto selected = std::make_shared<ui::View>(cell.bounds());
        selected->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
        cell.setSelectedBackgroundView(selected);
    }
    cell.setBackgroundColor(gfx::Color::white(0.97));
    cell.setTopicListNewCell_LogImage_target_Index_KeyWord(
        post, OVerallimage::sharedOVerallimage().broad_detaillogImage(), rowTarget_, row, strTopic_);
}

void TopicSourceListViewController::sentWeibo() {
    auto* navigation = navigationController();
    // Leaving before Service::setText keeps the topic from being handed over when no composer can
    // be shown.
    if (!navigation) return;
    auto composer = std::make_shared<SentViewController>();
    composer->setBCheckShowAccount(false);
    // The composer starts with the text handed over before it appears.
    Service::setText("#" + strTopic_ + "#");
    composer->username = OverallData::sharedOverallData()->usedUserDic()["nickname"].stringValue();
    navigation->presentViewController(std::make_shared<ui::NavigationController>(composer), true);
}
