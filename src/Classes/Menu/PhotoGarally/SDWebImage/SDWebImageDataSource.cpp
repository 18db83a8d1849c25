/*
 * Fetches a category or a keyword search page by page and serves its pictures by index to the grid
 * and the viewer. getMore requests a page, and appendPage adds its entries to images_ and
 * announces how many came. Thumbnails, full pictures, picks and favourites read that same list
 * after a range check, so an index outside it does nothing.
 */
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageDataSource.h"

#include "Share_Logic/Service.h"
#include "Share_View/FavouriteNotice.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "kits/ThumbsView.h"

SDWebImageDataSource& SDWebImageDataSource::getMore() {
    const std::string number = std::to_string(page), size = std::to_string(kPageSize);
    const ns::Value reply = checkFromSearch ? Service::SearchPicLibarary_keyWord_pageSize_nPage("tencent", tidStr, size, number)
                                            : Service::getPicLibarary_tId_pageSize_nPage("tencent", tidStr, size, number);
    // The request runs on the calling thread and only the append on the main thread. Waiting for
    // it means that images_ is up to date when getMore returns.
    ns::performOnMainAndWait([&] { appendPage(reply); });
    return *this;
}

void SDWebImageDataSource::appendPage(const ns::Value& items) {
    std::size_t read = 0;
    for (; read < items.size(); ++read) {
        const ns::Value& item = items[read];
        const auto path = item["path"].asString();
        // A reply that stops making sense ends the page there; what came before it stays.
        if (!path || path->empty()) {
            ns::log::debug("e:{}", "a picture item without a path");
            break;
        }
        images_.push_back(pictureEntry(*path, item["pid"].stringValue()));
    }
    nCount = static_cast<int>(images_.size());
    // Only 20 usable items move the page on. With 5, or with 20 whose fourth has no path (read is
    // 3), the next getMore asks for the same number again.
    if (read == static_cast<std::size_t>(kPageSize)) ++page;
    ns::NotificationCenter::defaultCenter().post("RefreshPictureInFo", {}, ns::Value(std::to_string(read)));
}

bool SDWebImageDataSource::answers(Operation operation) const {
    // ThumbsLayout is not among these, so the grid keeps its own layout.
    return operation == Operation::ThumbIntoThumbView || operation == Operation::ImageIntoPhotoView ||
           operation == Operation::PickUrl || operation == Operation::RefreshRemoveFlag;
}

void SDWebImageDataSource::thumbImageAtIndex_thumbView(int index, kit::ThumbView& thumb) {
    if (index < 0 || index >= numberOfPhotos()) return;
    kit::ImageCache::shared().setImageWithURL(thumb, images_[static_cast<std::size_t>(index)][1],
                                              gfx::imageNamed("photoDefault.png"));
}

void SDWebImageDataSource::imageAtIndex_photoView(int index, KTPhotoView& view) {
    if (index < 0 || index >= numberOfPhotos()) return;
    view.setImageWithURL_placeholderImage(images_[static_cast<std::size_t>(index)][0], gfx::imageNamed("photoDefault.png"));
    // With 20 pictures this is index 19. The viewer also loads neighbours, so it can happen while
    // 18 is on screen.
    if (index == numberOfPhotos() - 1 && mayHaveMore())
        ns::NotificationCenter::defaultCenter().post("getMorePicFromBigImage");
}

void SDWebImageDataSource::getPickUrlAtIdex(int index) {
    if (index < 0 || index >= numberOfPhotos()) return;
    // Menu mode asks for a new composer with the picture; otherwise the address goes to composers
    // already listening.
    ns::NotificationCenter::defaultCenter().post(checkFromMeau ? "PicGotoSend" : "RefreshPicture", {},
                                                 ns::Value(images_[static_cast<std::size_t>(index)][0]));
}

void SDWebImageDataSource::savePickAtIndex(int index) {
    if (index < 0 || index >= numberOfPhotos()) return;
    Service::saveFavPic_Tager(images_[static_cast<std::size_t>(index)][2],
                              FavouriteNotice::show("正在收藏...", "收藏成功", "收藏失败"));
}
