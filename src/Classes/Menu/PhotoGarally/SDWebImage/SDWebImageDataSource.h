#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTPhotoBrowserDataSource.h"
#include "foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

// The server's pictures of one category, or of one search keyword, fetched page by page (20 a page). A full page
// moves on to the next; a short one is asked for again. A picked picture leaves by "PicGotoSend" (menu mode) or
// "RefreshPicture" (composer mode) with its full address.
class SDWebImageDataSource : public KTPhotoBrowserDataSource, public std::enable_shared_from_this<SDWebImageDataSource> {
public:
    static constexpr int kPageSize = 20;

    // Fetches the next page (blocking, on a worker) and has it appended on the main thread, waiting for that.
    virtual SDWebImageDataSource& getMore();
    // Appends the server items of a page (main thread) and tells the viewer how many came.
    void appendPage(const ns::Value& items);
    // Whether a further page may follow: the grid keeps its get-more button and the viewer's last page asks for it.
    virtual bool mayHaveMore() const { return nCount != 0 && nCount % kPageSize == 0; }

    int numberOfPhotos() override { return static_cast<int>(images_.size()); }
    bool answers(Operation operation) const override;
    void thumbImageAtIndex_thumbView(int index, kit::ThumbView& thumb) override;
    void imageAtIndex_photoView(int index, KTPhotoView& page) override;
    void getPickUrlAtIdex(int index) override;
    void refreshRemoveFlag() override { removeFav = false; }
    void savePickAtIndex(int index) override;

    std::vector<PictureEntry> images_;
    int nCount = 0;
    std::string tidStr;
    int page = 1;
    bool checkFromSearch = false;
    bool checkFromMeau = false;
    bool removeFav = false;
};
