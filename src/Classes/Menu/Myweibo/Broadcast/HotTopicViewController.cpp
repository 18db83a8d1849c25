/*
 * Shows one day's hot topics as a table and opens the posts of a tapped one. viewDidLoad builds
 * the table and the loading overlay and then calls beginLoadData, which gathers the topic texts on
 * a worker and hands them to the main thread. There topicArray_ is replaced and endloadData
 * reloads the table from it. loading_ spans the whole trip and keeps a second load from starting
 * meanwhile.
 */
#include "Classes/Menu/Myweibo/Broadcast/HotTopicViewController.h"

#include <exception>

#include "Classes/Menu/Topic/TopicSourceListViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/LoadingOverlay.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {
constexpr const char* kCellIdentifier = "CustomTableCell";
}

// The table and the overlay are shared objects that may outlive the screen, so their links back to
// it are cut here. The overlay may also sit in the navigation controller's view, which stays after
// this screen is gone, so it has to be taken out explicitly.
HotTopicViewController::~HotTopicViewController() {
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
    }
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void HotTopicViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("热门话题"));

    auto hint = std::make_shared<ui::Label>(gfx::Rect{0, 0, 320, 40});
    hint->setText("   搜集一天最热门的话题");
    hint->setBackgroundColor(gfx::Color::white(233.0 / 255));
    hint->setTextColor(gfx::Color::white(116.0 / 255));
    view()->addSubview(hint);

    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 40, 320, view()->bounds().height() - 84});
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);

    // The overlay goes into the navigation controller's view when there is one, and into the
    // screen's own view otherwise.
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    beginLoadData();
}

// The topics are dropped with the views because viewDidLoad asks for them again. A load still
// running is left alone: its result is stored when it arrives, and endloadData skips the table and
// overlay that are gone.
void HotTopicViewController::viewDidUnload() {
    topicArray_.clear();
    if (table_list) table_list->removeFromSuperview();
    table_list.reset();
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    ui::ViewController::viewDidUnload();
}

void HotTopicViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void HotTopicViewController::beginLoadData() {
    if (loading_) return;
    loading_ = true;
    if (HUD) HUD->show(true);
    topicArray_.clear();
    const auto data = OverallData::sharedOverallData();
    const bool tencent = data->nUsedType() == 0;
    // The worker holds the screen weakly, so a slow request does not keep a closed screen alive.
    // Both clients are fetched here, before the worker starts.
    std::weak_ptr<HotTopicViewController> self = std::static_pointer_cast<HotTopicViewController>(shared_from_this());
    ns::startWorker([self, tencent, sina = data->sinaREVodez2_tools(), qq = data->tencentREVodez_tools()] {
        std::vector<std::string> topics;
        // An exception is logged and the topics gathered so far are still handed over. If it
        // escaped, endloadData would not run, loading_ would stay true and each later
        // beginLoadData would return at once.
        try {
            if (tencent) {
                // A missing reply gives no topics, and an entry whose "keywords" is no string is
                // skipped, so the list can be shorter than the reply.
                if (const auto reply = qq->getHotTopic())
                    for (const ns::Value& entry : reply->items())
                        if (entry["keywords"].isString()) topics.push_back(entry["keywords"].stringValue());
            } else {
                for (const auto& topic : sina->getHotTopicByDay())
                    if (topic && topic->query) topics.push_back(*topic->query);
            }
        } catch (const std::exception& e) {
            ns::log::debug("exception:{}", e.what());
        }
        // topicArray_ is read by the table on the main thread, so the worker fills its own vector
        // and the swap is made there. If the screen has gone by then, the result is dropped.
        ns::performOnMainAndWait([self, topics = std::move(topics)]() mutable {
            auto screen = self.lock();
            if (!screen) return;
            screen->topicArray_ = std::move(topics);
            screen->endloadData();
        });
    });
}

void HotTopicViewController::endloadData() {
    loading_ = false;
    if (HUD) HUD->hide(true);
    if (table_list) table_list->reloadData();
}

int HotTopicViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(topicArray_.size());
}

std::shared_ptr<ui::TableViewCell> HotTopicViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The number signs are added for display only: the stored topic "football" reads "#football#"
    // in its row.
    if (row < topicArray_.size()) cell->textLabel().setText("#" + topicArray_[row] + "#");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void HotTopicViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto* navigation = navigationController();
    // The row is checked against the current topics, since topicArray_ is emptied as soon as a new
    // load begins. The posts screen then gets the bare text, without the number signs of the row.
    if (row >= topicArray_.size() || !navigation) return;
    auto posts = std::make_shared<TopicSourceListViewController>();
    posts->setBCheckShowAccount(false);
    posts->setStrTopic(topicArray_[row]);
    navigation->pushViewController(posts, true);
}
