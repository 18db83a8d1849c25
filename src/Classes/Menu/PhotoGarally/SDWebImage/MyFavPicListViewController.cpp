#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicListViewController.h"

#include "Share_Logic/Service.h"
#include "Share_View/FavouriteNotice.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

#include <algorithm>

SDWebImageDataSource& MyFavPicListViewController::getMore() {
    std::size_t listed = 0;
    ns::performOnMainAndWait([&] { listed = images_.size(); });
    // Removals shift the server's list forward: ask for the page that holds the first favourite not listed yet
    // and skip the ones already here, so none is missed and none shows twice.
    const std::string number = std::to_string(listed / kPageSize + 1);
    const ns::Value reply = Service::getMyFavPicList_pageSize_ErrorMsg(number, std::to_string(kPageSize), nullptr);
    ns::performOnMainAndWait([&] { appendFavourites(reply); });
    return *this;
}

void MyFavPicListViewController::appendFavourites(const ns::Value& reply) {
    // The server sends an object of items, or a list when it has none.
    ns::Value::Array items = reply.items();
    if (reply.isDictionary())
        for (const auto& key : reply.keys()) items.push_back(reply[key]);
    ns::Value fresh = ns::Value::array();
    for (const ns::Value& item : items) {
        const std::string pid = item["pid"].stringValue();
        const bool listed = std::any_of(images_.begin(), images_.end(), [&](const PictureEntry& e) { return e[2] == pid; });
        if (!listed) fresh.append(item);
    }
    lastPageFull_ = items.size() == static_cast<std::size_t>(kPageSize);
    appendPage(fresh);
}

bool MyFavPicListViewController::answers(Operation operation) const {
    return operation == Operation::DeleteFavPic || SDWebImageDataSource::answers(operation);
}

void MyFavPicListViewController::deleteFavPicAtIndex(int index) {
    // One request at a time: a second press before the answer would act on a picture about to move.
    if (pending_ || index < 0 || index >= numberOfPhotos()) return;
    pending_ = true;
    const std::string pid = images_[static_cast<std::size_t>(index)][2];
    const bool adding = removeFav;
    const std::weak_ptr<SDWebImageDataSource> self = shared_from_this();
    auto notice = FavouriteNotice::show(adding ? "正在收藏..." : "正在取消收藏...", adding ? "收藏成功" : "取消收藏成功",
                                        adding ? "收藏失败" : "取消收藏失败", [self, pid, adding](bool confirmed) {
                                            if (auto source = std::static_pointer_cast<MyFavPicListViewController>(self.lock()))
                                                source->requestEnded(pid, adding, confirmed);
                                        });
    if (adding)
        Service::saveFavPic_Tager(pid, notice);
    else
        Service::deleteFavPic_Tager(pid, notice);
}

void MyFavPicListViewController::requestEnded(const std::string& pid, bool adding, bool confirmed) {
    pending_ = false;
    if (!confirmed) return;
    removeFav = !adding;
    if (adding) return;
    const auto found = std::find_if(images_.begin(), images_.end(), [&](const PictureEntry& e) { return e[2] == pid; });
    if (found == images_.end()) return;
    const auto removed = static_cast<int>(found - images_.begin());
    images_.erase(found);
    nCount = numberOfPhotos();
    ns::NotificationCenter::defaultCenter().post(
        "SavePicToLocal", std::static_pointer_cast<KTPhotoBrowserDataSource>(shared_from_this()),
        ns::Value(std::to_string(removed)));
}
