#pragma once

#include "Share_View/ImageShowView/MyPhoto.h"
#include "foundation/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationBar.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class EGOPhotoCaptionView;
class EGOPhotoImageView;
namespace ui {
class BarButtonItem;
}

// The full-screen photo viewer: the photos of its source side by side in a paging scroll view, with the bars, a
// toolbar (arrows with two or more photos, and the action button that offers to save the picture shown to the
// album) and a caption strip; a single tap on a picture shows or hides them. Only the pages of the current photo
// and its two neighbours stay in the scroll view; the others are reused for the next slots. It hides the bottom
// bar while on the navigation stack and gives the bars back as it found them when it leaves.
class EGOPhotoViewController : public ui::ViewController, public ui::ScrollViewDelegate, public ui::ActionSheetDelegate {
public:
    static constexpr double kPageGap = 30;
    static constexpr int kNavigationBarTag = 10003;
    static constexpr double kNavigationBarAlpha = 0.7;

    explicit EGOPhotoViewController(std::shared_ptr<MyPhotoSource> source);  // initWithPhotoSource:
    // The viewer of one photo, picture or address, in a source of the viewer's own; no screen uses these.
    static std::shared_ptr<EGOPhotoViewController> initWithPhoto(std::shared_ptr<MyPhoto> photo);
    static std::shared_ptr<EGOPhotoViewController> initWithImage(gfx::Image::Ptr image);
    static std::shared_ptr<EGOPhotoViewController> initWithImageURL(const std::string& url);
    ~EGOPhotoViewController() override;

    // What every screen does with a tapped picture: one photo of the address, in a viewer pushed on the screen's
    // navigation stack, animated. Nothing happens outside a navigation stack or without an address (a post with a
    // thumbnail but no full-size picture).
    static void showPhotoOfAddress(ui::ViewController& screen, const std::string& address);

    const std::shared_ptr<MyPhotoSource>& photoSource() const { return photoSource_; }
    int currentPhotoIndex() const { return pageIndex_; }
    // Throws std::out_of_range "Photo index passed out of bounds" outside the source.
    void moveToPhotoAtIndex_animated(int index, bool animated);
    void moveForward();
    void moveBack();
    void setBarsHidden_animated(bool hidden, bool animated);
    bool barsHidden() const { return barsHidden_; }
    void cancelButtonClick();
    void actionButtonHit();
    void savePhoto();
    // Offered by no button: the picture shown onto the general pasteboard, or into a new mail (the desktop's
    // mail program) as the attachment Photo.png under the subject "Shared Photo".
    void copyPhoto();
    void emailPhoto();

    // The slot of each photo: its page while it has one.
    const std::vector<std::shared_ptr<EGOPhotoImageView>>& photoViews() const { return photoViews_; }
    ui::ScrollView& scrollView() { return (void)view(), *scrollView_; }
    EGOPhotoCaptionView& captionView() { return (void)view(), *captionView_; }
    const std::shared_ptr<ui::BarButtonItem>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::BarButtonItem>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::BarButtonItem>& actionButton() const { return actionButton_; }

    // Device rotation: portrait and both landscapes.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration);
    void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration);
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct BarLook {
        ui::BarStyle style = ui::BarStyle::Default;
        std::optional<gfx::Color> tint;
        bool translucent = false;
    };

    std::shared_ptr<MyPhotoSource> photoSource_;
    std::shared_ptr<EGOPhotoCaptionView> captionView_;
    std::vector<std::shared_ptr<EGOPhotoImageView>> photoViews_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    int pageIndex_ = 0;
    bool rotating_ = false;
    bool barsHidden_ = false;
    std::shared_ptr<ui::BarButtonItem> leftButton_, rightButton_, actionButton_;
    bool storedOldStyles_ = false;
    BarLook oldNavBar_, oldToolBar_;
    bool oldToolBarHidden_ = true;
    ns::ObserverToken toggleBarsObserver_, finishedLoadingObserver_;

    int photoCount() const { return photoSource_->numberOfPhotos(); }
    int centerPhotoIndex() const;
    // The picture the current page shows, when it has one.
    gfx::Image::Ptr shownPicture() const;
    void setupToolbar();
    void setViewState();
    void setupScrollViewContentSize();
    void enqueuePhotoViewAtIndex(int index);
    EGOPhotoImageView* dequeuePhotoView();
    void loadScrollViewWithPage(int page);
    void layoutScrollViewSubviews();
    gfx::Rect frameForPhotoAtIndex(int index) const;
    void toggleBarsNotification();
    void photoViewDidFinishLoading(const ns::Notification& notification);
};
