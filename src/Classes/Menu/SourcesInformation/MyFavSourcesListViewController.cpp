/*
 * Loads the favourites page by page and opens each one on a page of its own. The list's loadData
 * fetches under dataLock and passes the rows to the main thread, where takePage receives them. A
 * tap on the "more" row asks for the next page, and a tap on an item pushes the detail controller
 * with the list, the index and the source type. The detail controller loads further pages itself:
 * loadPage keeps the whole reply in tempDic_, and endLoadData reads it to recognise the end.
 */
#include "Classes/Menu/SourcesInformation/MyFavSourcesListViewController.h"

#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/FavouriteNotice.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationController.h"

// The flag runs opposite to LibraryPosting::currentPlatform: a used type of 0 gives 1 here and 0
// there.
int MyFavSourcesListViewController::favouritesPlatform() {
    return OverallData::sharedOverallData()->nUsedType() == 0 ? 1 : 0;
}

void MyFavSourcesListViewController::viewDidLoad() {
    SourcesInformationViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("我的内容库"));
}

void MyFavSourcesListViewController::loadData(int next, std::size_t rows) {
    ns::Value page;
    std::string error;
    try {
        // The lock covers the page number and the request, so loads run one after another; it is
        // released before the prompt and the hand-over to the main thread.
        const std::lock_guard<std::mutex> lock(dataLock);
        // A fresh load takes page 1 whatever `rows` says; otherwise 21 rows, the "more" row
        // included, lead to page 2.
        const int pageNumber = next == 0 ? 1 : LibraryItem::nextPage(rows);
        page = Service::getMyFavContentList_nType_ErrorMsg(std::to_string(pageNumber), favouritesPlatform(),
                                                           &error)["rowset"];
    } catch (const std::exception& e) {
        // After an exception `page` is still null, so the code below treats it like an empty reply
        // and shows the prompt.
        ns::log::warn("favourite items: {}", e.what());
    }
    if (page.empty()) OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "没有更多信息" : error);
    // The shared pointer keeps the controller alive until the queued block has run.
    const auto self = std::static_pointer_cast<SourcesInformationViewController>(shared_from_this());
    ns::performOnMain([self, page, next] {
        static_cast<MyFavSourcesListViewController&>(*self).takePage(page, next == 0);
    });
}

void MyFavSourcesListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    index = indexPath.row;
    const ns::Value& row = (*sourceArray_)[static_cast<std::size_t>(indexPath.row)];
    // The "more" row is no item, so it must be handled before a detail page is built from it.
    if (LibraryItem::isMoreRow(row)) {
        beginLoadData(1);
        return;
    }
    auto detail = std::make_shared<MyFavContentDetailViewController>();
    detail->setSourcesDetailDic(row);
    // The detail page gets the list pointer itself, not a copy of the rows.
    detail->setSourcesArray(sourceArray_);
    detail->setSourceType(sourceType());
    detail->setIndex(indexPath.row);
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void MyFavContentDetailViewController::viewDidLoad() {
    SourcesInformationDetialViewController::viewDidLoad();
    // Has to follow the base call, which would otherwise put its own button back.
    navigationItem().setRightBarButtonItem(nullptr);
}

ns::Value MyFavContentDetailViewController::loadPage(int page, std::string* error) {
    const ns::Value reply =
        Service::getMyFavContentList_nType_ErrorMsg(std::to_string(page), MyFavSourcesListViewController::favouritesPlatform(), error);
    // tempDic_ is written on the main thread, where the reply is later evaluated. The block is
    // queued before this function returns, so it is in line ahead of whatever the caller queues
    // with the result.
    ns::performOnMain([self = std::static_pointer_cast<MyFavContentDetailViewController>(shared_from_this()), reply] {
        self->tempDic_ = reply;
    });
    // A "pages" list marks the end: nothing more to append.
    if (reply["pages"].isArray()) return ns::Value::array();
    return reply["rowset"];
}

void MyFavContentDetailViewController::endLoadData(const ns::Value& page, const std::string& error) {
    if (tempDic_["pages"].isArray()) {
        OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "没有更多信息" : error);
        // Appending an empty page takes away a trailing "more" row and leaves the items alone.
        LibraryItem::appendPage(*sourcesArray, ns::Value::array());
        stayOnLastItem();
        return;
    }
    SourcesInformationDetialViewController::endLoadData(page, error);
}

void MyFavContentDetailViewController::favBtnPressed() {
    const auto item = postedItem();
    if (!item) return;
    const auto notice = FavouriteNotice::show("正在取消收藏...", "取消收藏成功", "取消收藏失败");
    // The notice already holds the texts for both outcomes, so the request can report its result
    // without this page.
    Service::DeleFavoriteContent_Tager((*item)["cid"].stringValue(), notice);
}
