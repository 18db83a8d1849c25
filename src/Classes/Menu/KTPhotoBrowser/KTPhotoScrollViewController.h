#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTPhotoBrowserDataSource.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "kits/PhotoView.h"
#include "ui/Application.h"
#include "ui/ActionSheet.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <vector>

class KTPhotoView;
namespace ui {
class BarButtonItem;
class Toolbar;
}  // namespace ui

// The paging picture viewer: the pictures of a data source full screen, one page per picture, with bars that
// fade 5 s after they show. It adds buttons by what the data source answers: send and save-to-album for server
// pictures, unfavourite for favourites, export for stored pictures. It grows while the grid fetches more. The save
// button is enabled only while the picture of the page on screen has loaded.
class KTPhotoScrollViewController : public ui::ViewController,
                                    public ui::ScrollViewDelegate,
                                    public ui::ActionSheetDelegate,
                                    public kit::PhotoViewScroller {
public:
    static constexpr double kPageGap = 20;
    static constexpr double kChromeSeconds = 5.0;

    KTPhotoScrollViewController(std::shared_ptr<KTPhotoBrowserDataSource> dataSource, int startIndex);  // initWithDataSource:andStartWithPhotoAtIndex:
    ~KTPhotoScrollViewController() override;

    void setCurrentIndex(int index);
    void loadPhoto(int index);
    void unloadPhoto(int index);
    void scrollToIndex(int index);
    void nextPhoto();
    void previousPhoto();
    void toggleChromeDisplay() override;
    void toggleChrome(bool hide);
    void hideChrome();
    void showChrome();
    void refreshPic(const ns::Notification& notice);
    void getStatusOfSaveButton();
    void savePictureToLocal();
    void getPicUrl();
    void deleteFavPic();
    // Drops the page of a picture the data source no longer has; the viewer goes with its last page.
    void removePage(int index);
    void exportPhoto();
    // Deleting the picture on screen after a "删除" / "取消" sheet; no control offers it.
    void trashPhoto();
    void deleteCurrentPhoto();
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void cancelButtonClick();

    int currentIndex() const { return currentIndex_; }
    int photoCount() const { return photoCount_; }
    bool isChromeHidden() const { return isChromeHidden_; }
    KTPhotoView* pageAt(int index) const;
    const std::shared_ptr<ui::BarButtonItem>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::BarButtonItem>& previousButton() const { return previousButton_; }
    const std::shared_ptr<ui::BarButtonItem>& saveButton() const { return barButton_; }
    ui::ScrollView& pagingView() { return (void)view(), *scrollView_; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // The status bar as the viewer found it: its style when it first appeared (given back when it goes), and
    // whether it was hidden when the viewer was made (the viewer never hides it itself).
    ui::StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(ui::StatusBarStyle style) { statusBarStyle_ = style; }
    bool isStatusbarHidden() const { return statusbarHidden_; }
    void setStatusbarHidden(bool hidden) { statusbarHidden_ = hidden; }

    // Device rotation: every orientation; the page in sight stays in sight, scrolled into as far as before.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }
    void willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration);
    void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration);
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from);
    void layoutScrollViewSubviews();
    // The toolbar along the bottom: 44 points high upright, 34 lying.
    void updateToolbarWithOrientation(ui::InterfaceOrientation orientation);
    ui::View* rotatingFooterView() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<KTPhotoBrowserDataSource> dataSource_;
    int startWithIndex_ = 0;
    int currentIndex_ = -1;
    int photoCount_ = 0;
    std::vector<std::shared_ptr<KTPhotoView>> photoViews_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::BarButtonItem> nextButton_, previousButton_, barButton_;
    ns::TimerToken chromeHideTimer_;
    bool isChromeHidden_ = false;
    bool viewDidAppearOnce_ = false;
    bool navbarWasTranslucent_ = false;
    ui::StatusBarStyle statusBarStyle_ = ui::StatusBarStyle::Default;
    bool statusbarHidden_ = false;
    int firstVisiblePageIndexBeforeRotation_ = 0;
    double percentScrolledIntoFirstVisiblePage_ = 0;

    gfx::Rect frameForPage(int index) const;
    void setScrollViewContentSize();
    void toggleNavButtons();
    void setTitleWithCurrentPhotoIndex();
    void startChromeDisplayTimer();
    void cancelChromeDisplayTimer();
    void refreshSaveButton();
};
