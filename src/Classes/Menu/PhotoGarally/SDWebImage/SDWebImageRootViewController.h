#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTThumbsViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageDataSource.h"
#include "foundation/NotificationCenter.h"

#include <memory>
#include <string>

namespace kit {
class ProgressOverlay;
}
namespace ui {
class Button;
}  // namespace ui

// The server's pictures of a category or a search as a grid, 20 more at a time by the get-more button (or when
// the viewer reaches the last picture). In menu mode a picked picture opens a new composer with it.
class SDWebImageRootViewController : public KTThumbsViewController {
public:
    SDWebImageRootViewController();
    ~SDWebImageRootViewController() override;

    void setTidStr(const std::string& tid) { tidStr = tid; }
    void setTitleStr(const std::string& title) { titleStr = title; }
    void setMeauFrom(bool menu) { meauFrom = menu; }
    void setSearchFrom(bool search) { searchFrom = search; }

    void getMoreBtnClick();
    void getMorePic();
    void endgetMorePic();
    void gotoSendView(const ns::Notification& notice);
    void savePicToLocal();
    void cancelButtonClick();

    const std::shared_ptr<SDWebImageDataSource>& images() const { return images_; }
    const std::shared_ptr<ui::Button>& getMoreButton() const { return getMoreBtn; }
    bool isFetching() const { return fetching_; }

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;
    void willLoadThumbs() override;
    void didLoadThumbs() override;

private:
    std::shared_ptr<SDWebImageDataSource> images_;
    std::string tidStr, titleStr;
    bool searchFrom = false, meauFrom = false;
    std::shared_ptr<ui::Button> getMoreBtn;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    bool fetching_ = false;
    bool getMoreRemoved_ = false;
    // The last fetch left the grid without a picture.
    bool noneFound_ = false;

    void placeGetMoreButton(int count);
    void showNoneFound();
};
