#pragma once

#include "Share_View/ImageShowView/MyPhoto.h"
#include "foundation/RunLoop.h"
#include "graphics/PictureDecoder.h"
#include "services/ImageLoader.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>

namespace kit {
class AnimatedImageView;
}
namespace ui {
class ActivityIndicatorView;
}

// What a page tells the viewer when a photo's load has ended: the notification's object.
struct EGOPhotoLoadResult {
    std::shared_ptr<MyPhoto> photo;
    bool failed = false;
};

inline constexpr const char* kEGOPhotoDidFinishLoading = "EGOPhotoDidFinishLoading";
inline constexpr const char* kEGOPhotoViewToggleBars = "EGOPhotoViewToggleBars";

class EGOPhotoImageView;

// A twist on a page; no page is given one. It lets other gestures give way to it and never gives way itself.
class RotateGesture : public ui::RotationGestureRecognizer {
public:
    using ui::RotationGestureRecognizer::RotationGestureRecognizer;
    bool canBePreventedByGestureRecognizer(const ui::GestureRecognizer&) const { return false; }
    bool canPreventGestureRecognizer(const ui::GestureRecognizer&) const { return true; }
};

// The page's zooming scroll view: a single tap asks the viewer to toggle its bars after 0.2 s, a double tap zooms
// in around the finger (or back out when zoomed).
class EGOPhotoScrollView : public ui::ScrollView {
public:
    static constexpr double kSingleTapDelay = 0.2;
    static constexpr double kDoubleTapZoom = 2.5;

    EGOPhotoScrollView(const gfx::Rect& frame, EGOPhotoImageView& page);
    ~EGOPhotoScrollView() override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    EGOPhotoImageView& page_;
    ns::TimerToken singleTap_;

    void zoomAround(gfx::Point touch);
};

// One page of the photo viewer: loads its photo by address (placeholder and spinner meanwhile, the error
// placeholder after a failure), fits the picture into the page and zooms it between 0.5 and 10 times. Still
// pictures are shown as their JPEG recompression at quality 0.6; GIF pictures play their frames. A load's end is
// told by "EGOPhotoDidFinishLoading" (none for a playing GIF). Used from the main thread.
class EGOPhotoImageView : public ui::View, public ui::ScrollViewDelegate, public kit::ImageLoaderObserver {
public:
    static constexpr int kImageViewTag = 257;
    static constexpr double kJpegQuality = 0.6;

    explicit EGOPhotoImageView(const gfx::Rect& frame);  // initWithFrame:
    ~EGOPhotoImageView() override;

    void setPhoto(const std::shared_ptr<MyPhoto>& photo);
    const std::shared_ptr<MyPhoto>& photo() const { return photo_; }
    bool isLoading() const { return loading_; }
    void prepareForReusue() { setTag(-1); }
    void layoutScrollViewAnimated(bool animated);
    void killScrollViewZoom();
    void rotateToOrientation(ui::InterfaceOrientation orientation);
    // A twist turns the page with the fingers; let go, it springs back upright in 0.3 s.
    void rotate(ui::GestureRecognizer& recognizer);
    // Clears the backgrounds of the page, its superview and theirs, fades its own in to black in 0.4 s, then
    // makes all three black. Nothing starts it.
    void fadeInBackground();

    EGOPhotoScrollView& scrollView() { return *scrollView_; }
    kit::AnimatedImageView& imageView() { return *imageView_; }
    ui::ActivityIndicatorView& activityView() { return *activityView_; }

    void imageLoaderDidLoad(const std::string& url, const std::shared_ptr<const std::string>& bytes) override;
    void imageLoaderDidFailToLoad(const std::string& url, const std::string& error) override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewDidEndZooming_withView_atScale(ui::ScrollView&, ui::View*, double scale) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<EGOPhotoScrollView> scrollView_;
    std::shared_ptr<MyPhoto> photo_;
    std::shared_ptr<kit::AnimatedImageView> imageView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    bool loading_ = false;
    double beginRadians_ = 0;
    gfx::PictureDecoder::Ticket decoding_;  // the still picture of the photo shown

    bool isCurrentLoad(const std::string& url) const;
    void setupImageViewWithImage(const gfx::Image::Ptr& image);
    void showAnimatedData(std::shared_ptr<const std::string> bytes);
    void handleFailedImage();
    void setInteractive(bool interactive);
    gfx::Rect fittedFrame() const;
    gfx::Rect zoomedFrame() const;
    std::vector<ui::View*> backgroundViews();
    void postFinished(bool failed);
};
