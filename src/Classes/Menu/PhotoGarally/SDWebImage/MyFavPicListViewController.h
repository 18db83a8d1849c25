#pragma once

#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageDataSource.h"

#include <string>

// The user's favourite pictures on the product server, 20 a page, and the viewer's 取消收藏 button. A picture
// leaves the list only once the server confirmed its removal; then "SavePicToLocal" goes out from this source
// with the removed index, so the grid and the viewer drop it.
class MyFavPicListViewController : public SDWebImageDataSource {
public:
    // The grid shows the favourites when it is given this title.
    static constexpr const char* kTitle = "我的图片库";

    SDWebImageDataSource& getMore() override;
    // Appends the favourites of a reply (main thread), skipping those already listed.
    void appendFavourites(const ns::Value& reply);
    bool mayHaveMore() const override { return lastPageFull_; }
    bool answers(Operation operation) const override;
    void deleteFavPicAtIndex(int index) override;
    void savePickAtIndex(int index) override { deleteFavPicAtIndex(index); }
    bool isRequestPending() const { return pending_; }

private:
    bool lastPageFull_ = false;
    bool pending_ = false;

    void requestEnded(const std::string& pid, bool adding, bool confirmed);
};
