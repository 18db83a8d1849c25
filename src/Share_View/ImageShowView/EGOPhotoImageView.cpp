/*
 * Shows one photo of the viewer on a zoomable page. setPhoto takes the picture the photo already
 * has or asks the image loader for it; arriving bytes either play as a GIF or go through the
 * picture decoder, and a still picture or a failure is then posted as kEGOPhotoDidFinishLoading.
 * The scroll view is kept as large as the picture in sight: fittedFrame gives its place at scale
 * 1, zoomedFrame above that. photo_ decides which answers still count.
 */
#include "Share_View/ImageShowView/EGOPhotoImageView.h"

#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "kits/AnimatedImageView.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"

#include <algorithm>

EGOPhotoScrollView::EGOPhotoScrollView(const gfx::Rect& frame, EGOPhotoImageView& page)
    : ui::ScrollView(frame), page_(page) {
    minimumZoomScale = 0.5;
    maximumZoomScale = 10;
    bouncesZoom = true;
    pagingEnabled = false;
    // The frame is only as large as the fitted picture, so a picture growing under a pinch has to
    // show outside it until the zoom ends and the frame is enlarged.
    setClipsToBounds(false);
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    scrollsToTop = false;
    decelerationRate = 0.99;
    setBackgroundColor(gfx::Color::black());
    setOpaque(true);
    setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                        ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
}

EGOPhotoScrollView::~EGOPhotoScrollView() { singleTap_.cancel(); }

void EGOPhotoScrollView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    const ui::Touch& touch = *touches.front();
    if (touch.tapCount() == 1) {
        singleTap_.cancel();
        // A double tap first arrives as a single one, so the toggle waits for kSingleTapDelay; a
        // second tap within that time cancels it before the bars move.
        singleTap_ = ns::performAfter(kSingleTapDelay, [] {
            ns::NotificationCenter::defaultCenter().post(kEGOPhotoViewToggleBars);
        });
    } else if (touch.tapCount() == 2) {
        singleTap_.cancel();
        if (zoomScale() > 1)
            page_.killScrollViewZoom();
        else
            zoomAround(touch.locationInView(this));
    }
}

// A rectangle 1/2.5 of the frame around the finger; near an inset edge it leans inwards so the picture's edge
// rather than the black band comes into view.
void EGOPhotoScrollView::zoomAround(gfx::Point touch) {
    const gfx::Rect f = frame();
    // In a 320 × 480 frame the rectangle is 128 × 192, and a tap at (100, 200) puts its origin at
    // (36, 104).
    const gfx::Size size{f.width() / kDoubleTapZoom, f.height() / kDoubleTapZoom};
    double x = std::max(0.0, touch.x - size.width / 2);
    double y = std::max(0.0, touch.y - size.height / 2);
    auto lean = [&](double inset, double at, double extent, double& origin, double rectExtent) {
        // The inset is the black band before the frame, so an axis without a band is left alone.
        // With a frame 240 high at y 120, a tap at 60 is nearer to the top edge than the band is
        // wide: the origin moves from 12 to 12 + 120 / 2.5 = 60.
        if (inset <= 0 || (at >= inset && at <= extent - inset)) return;
        origin += at < extent / 2 ? inset / kDoubleTapZoom : -(inset / kDoubleTapZoom + rectExtent);
    };
    lean(f.x(), touch.x, f.width(), x, size.width);
    lean(f.y(), touch.y, f.height(), y, size.height);
    zoomToRect({x, y, size.width, size.height}, true);
}

EGOPhotoImageView::EGOPhotoImageView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::black());
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setOpaque(true);
    scrollView_ = std::make_shared<EGOPhotoScrollView>(bounds(), *this);
    addSubview(scrollView_);
    imageView_ = std::make_shared<kit::AnimatedImageView>(bounds());
    imageView_->setOpaque(true);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setTag(kImageViewTag);
    scrollView_->addSubview(imageView_);
    activityView_ = std::make_shared<ui::ActivityIndicatorView>(
        gfx::Rect(frame.width() / 2 - 11, frame.height() - 100, 22, 22), ui::ActivityIndicatorViewStyle::White);
    activityView_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                       ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    addSubview(activityView_);
}

EGOPhotoImageView::~EGOPhotoImageView() {
    if (photo_ && photo_->URL()) kit::ImageLoader::shared().cancelLoadForURL(*photo_->URL());
}

void EGOPhotoImageView::setPhoto(const std::shared_ptr<MyPhoto>& photo) {
    if (!photo || photo == photo_) return;
    // This comes before photo_ changes, as the address to cancel is the earlier photo's.
    if (photo_ && photo_->URL()) kit::ImageLoader::shared().cancelLoadForURL(*photo_->URL());
    photo_ = photo;
    decoding_.cancel();
    // The delegate is set here and not in the constructor, where no shared pointer to the page
    // exists yet.
    scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
    if (scrollView_->zoomScale() != 1) scrollView_->setZoomScale(1, false);
    // Cleared first, so that the check below cannot mistake the earlier photo's picture for this
    // one's.
    imageView_->setImage(nullptr);
    if (photo_->image) {
        imageView_->setImage(photo_->image);
    } else if (photo_->URL()) {
        kit::ImageLoader::shared().loadImageForURL(*photo_->URL(), sharedAs<kit::ImageLoaderObserver>());
    }
    if (imageView_->image()) {
        activityView_->stopAnimating();
        setInteractive(true);
        loading_ = false;
        postFinished(false);
    } else {
        loading_ = true;
        activityView_->startAnimating();
        setInteractive(false);
        imageView_->setImage(gfx::imageNamed("egopv_photo_placeholder.png"));
    }
    layoutScrollViewAnimated(false);
    // A photo without a picture and without an address has nothing to wait for.
    if (loading_ && !photo_->URL()) handleFailedImage();
}

bool EGOPhotoImageView::isCurrentLoad(const std::string& url) const {
    return photo_ && photo_->URL() && url == *photo_->URL();
}

// The loaded bytes go on to the decoder as they are shared, never copied on the main thread.
void EGOPhotoImageView::imageLoaderDidLoad(const std::string& url, const std::shared_ptr<const std::string>& bytes) {
    if (!isCurrentLoad(url)) return;
    // GIFs are told apart first, because recompressing them as JPEG would leave a single still
    // frame.
    if (kit::AnimatedImageView::isGIF(*bytes)) {
        showAnimatedData(bytes);
        return;
    }
    // Decoded no larger than the screen and recompressed as JPEG on a worker; the ticket goes with the page and
    // with the next photo, so the answer is for this one.
    const auto recompressed = [](const gfx::Image& picture) -> gfx::Image::Ptr {
        const auto jpeg = picture.jpegData(kJpegQuality);
        return jpeg.empty() ? nullptr : gfx::Image::decode(std::span<const std::uint8_t>(jpeg));
    };
    decoding_ = gfx::PictureDecoder::shared().decodeLater(
        bytes, {ui::Screen::main().currentModeSize(), 1, {}, recompressed},
        [this](gfx::PictureDecoder::Result result) {
            if (result.image)
                setupImageViewWithImage(result.image);
            else
                handleFailedImage();
        });
}

void EGOPhotoImageView::imageLoaderDidFailToLoad(const std::string& url, const std::string&) {
    if (isCurrentLoad(url)) handleFailedImage();
}

// GIF data plays in the image view itself; the viewer hears nothing of it, as its save stays for still pictures.
void EGOPhotoImageView::showAnimatedData(std::shared_ptr<const std::string> bytes) {
    std::weak_ptr<EGOPhotoImageView> self = sharedAs<EGOPhotoImageView>();
    imageView_->loadData(std::move(bytes), [self, photo = photo_](const std::string& error) {
        auto page = self.lock();
        // The page may be gone or show another photo by the time the data is ready; the answer is
        // then dropped. Of the two outcomes only the failure posts a notification, through
        // handleFailedImage.
        if (!page || page->photo_ != photo) return;
        if (!error.empty()) {
            page->handleFailedImage();
            return;
        }
        page->loading_ = false;
        page->activityView_->stopAnimating();
        page->layoutScrollViewAnimated(false);
        page->setInteractive(true);
    });
}

void EGOPhotoImageView::setupImageViewWithImage(const gfx::Image::Ptr& image) {
    if (!image) return;
    loading_ = false;
    activityView_->stopAnimating();
    // The picture goes in before the layout, which takes its proportions from the image view.
    imageView_->setImage(image);
    layoutScrollViewAnimated(false);
    setAlpha(0);
    ui::View::animate(0.3, [this] { setAlpha(1); });
    setInteractive(true);
    postFinished(false);
}

// The common end of a failed load, decoding or GIF, and of a photo with neither picture nor
// address. photo_ must be set by then. The error picture takes no touches, so it cannot be zoomed.
void EGOPhotoImageView::handleFailedImage() {
    imageView_->setImage(gfx::imageNamed("egopv_error_placeholder.png"));
    photo_->setFailed(true);
    layoutScrollViewAnimated(false);
    setInteractive(false);
    activityView_->stopAnimating();
    postFinished(true);
}

void EGOPhotoImageView::setInteractive(bool interactive) { setUserInteractionEnabled(interactive); }

void EGOPhotoImageView::postFinished(bool failed) {
    ns::NotificationCenter::defaultCenter().post(kEGOPhotoDidFinishLoading,
                                                 std::make_shared<EGOPhotoLoadResult>(EGOPhotoLoadResult{photo_, failed}));
}

// The picture's whole extent, centred in the page.
gfx::Rect EGOPhotoImageView::fittedFrame() const {
    const gfx::Size page = bounds().size;
    const auto& image = imageView_->image();
    // Without a measurable picture or page the frame is the whole page, which also avoids a
    // division by zero below.
    if (!image || page.width <= 0 || page.height <= 0) return {{0, 0}, page};
    const gfx::Size picture = image->size();
    if (picture.width <= 0 || picture.height <= 0) return {{0, 0}, page};
    // The larger ratio decides, so the picture fits on both axes. On a 320 × 480 page a 640 × 480
    // picture has f = max(2, 1) = 2 and becomes 320 × 240 at (0, 120); a 100 × 100 one has f =
    // 0.3125 and is enlarged to 320 × 320.
    const double f = std::max(picture.width / page.width, picture.height / page.height);
    const double w = picture.width / f, h = picture.height / f;
    return {(page.width - w) / 2, (page.height - h) / 2, w, h};
}

void EGOPhotoImageView::layoutScrollViewAnimated(bool animated) {
    auto fit = [this] {
        scrollView_->setFrame(fittedFrame());
        // The content is as large as the view itself, so at scale 1 there is nothing to scroll.
        // The frame is set first, as these bounds follow from it.
        scrollView_->setContentSize(scrollView_->bounds().size);
        scrollView_->setContentOffset({0, 0});
        imageView_->setFrame(scrollView_->bounds());
    };
    if (animated)
        ui::View::animate(0.0001, fit);
    else
        fit();
}

void EGOPhotoImageView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Laying out a zoomed page here would reset its offset and lose the part in sight.
    if (scrollView_->zoomScale() == 1) layoutScrollViewAnimated(true);
}

void EGOPhotoImageView::killScrollViewZoom() {
    if (scrollView_->zoomScale() <= 1) return;
    std::weak_ptr<ui::Responder> alive = weak_from_this();
    // The frames shrink to their fitted places while the zoom scale stays as it is; the completion
    // then sets the scale to 1 without animation. As that rescales the image view, its frame is
    // set again afterwards.
    ui::View::animate(0.3, [this] {
        scrollView_->setFrame(fittedFrame());
        imageView_->setFrame(scrollView_->bounds());
    }, [this, alive](bool) {
        // The page can go while the animation runs, and the captured this does not keep it alive.
        if (!alive.lock()) return;
        scrollView_->setZoomScale(1, false);
        imageView_->setFrame(scrollView_->bounds());
        layoutScrollViewAnimated(false);
    });
}

std::shared_ptr<ui::View> EGOPhotoImageView::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_; }

// Zoomed in, the scroll view shrinks to the part of the picture in sight, centred in the page.
gfx::Rect EGOPhotoImageView::zoomedFrame() const {
    const gfx::Size page = bounds().size;
    const gfx::Rect picture = imageView_->frame();
    // A picture fitted to 320 × 240 on a 320 × 480 page and zoomed to 1.5 measures 480 × 360,
    // which gives 320 × 360 at (0, 60). From scale 2 on the frame is the whole page.
    const double w = std::min(picture.maxX(), page.width), h = std::min(picture.maxY(), page.height);
    return {(page.width - w) / 2, (page.height - h) / 2, w, h};
}

void EGOPhotoImageView::scrollViewDidEndZooming_withView_atScale(ui::ScrollView&, ui::View*, double scale) {
    if (scale <= 1) {
        layoutScrollViewAnimated(true);
        return;
    }
    const gfx::Rect before = scrollView_->frame();
    const gfx::Rect after = zoomedFrame();
    scrollView_->setFrame(after);
    if (after.origin == before.origin) return;
    const gfx::Point offset = scrollView_->contentOffset();
    // Moving the frame's origin would shift the picture on screen, so the offset takes up the
    // difference. If the frame's y goes from 120 to 60 while the offset's y is 100, the offset
    // becomes 100 - 60 = 40 and the same point stays in place; 0 is the lower limit.
    scrollView_->setContentOffset({std::max(0.0, offset.x - (before.x() - after.x())),
                                   std::max(0.0, offset.y - (before.y() - after.y()))});
}

void EGOPhotoImageView::rotate(ui::GestureRecognizer& recognizer) {
    const auto* twist = dynamic_cast<ui::RotationGestureRecognizer*>(&recognizer);
    if (!twist) return;
    switch (recognizer.state()) {
        case ui::GestureState::Began:
            // A spring-back holds its end value after it has run, so one left on the layer would
            // cover the transform set here.
            layer().removeAllAnimations();
            beginRadians_ = twist->rotation();
            setTransform(gfx::AffineTransform::rotation(beginRadians_));
            break;
        case ui::GestureState::Changed:
            setTransform(gfx::AffineTransform::rotation(beginRadians_ + twist->rotation()));
            break;
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled:
        case ui::GestureState::Failed: {
            auto springBack = std::make_shared<ui::BasicAnimation>("transform");
            springBack->toValue = gfx::AffineTransform::identity();
            springBack->duration = 0.3;
            // Without this the page could jump back to the twisted angle between the animation's
            // end and onStop, which sets the transform itself.
            springBack->removedOnCompletion = false;
            springBack->fillMode = ui::FillMode::Forwards;
            const std::weak_ptr<EGOPhotoImageView> self = sharedAs<EGOPhotoImageView>();
            springBack->onStop = [self](bool finished) {
                // A spring-back cut short by a new twist does not count as finished, so the
                // transform stays with the gesture.
                if (auto page = self.lock(); page && finished) page->setTransform(gfx::AffineTransform::identity());
            };
            layer().addAnimation(springBack, "RotateAnimation");
            break;
        }
        default:
            break;
    }
}

// The page, its superview and that one's superview, as far as they exist.
std::vector<ui::View*> EGOPhotoImageView::backgroundViews() {
    std::vector<ui::View*> views{this};
    while (views.size() < 3 && views.back()->superviewPointer()) views.push_back(views.back()->superviewPointer());
    return views;
}

void EGOPhotoImageView::fadeInBackground() {
    // All three are cleared, since an opaque one would cover what lies behind while only the
    // page's own layer fades.
    for (auto* view : backgroundViews()) view->setBackgroundColor(gfx::Color::clear());
    auto fade = std::make_shared<ui::BasicAnimation>("backgroundColor");
    fade->fromValue = gfx::Color::clear();
    fade->toValue = gfx::Color::black();
    fade->duration = 0.4;
    const std::weak_ptr<EGOPhotoImageView> self = sharedAs<EGOPhotoImageView>();
    fade->onStop = [self](bool finished) {
        if (auto page = self.lock(); page && finished)
            for (auto* view : page->backgroundViews()) view->setBackgroundColor(gfx::Color::black());
    };
    layer().addAnimation(fade, "FadeAnimation");
}

void EGOPhotoImageView::rotateToOrientation(ui::InterfaceOrientation) {
    // Both frames are worked out from bounds(), so the page must already have its new size here. A
    // zoomed page keeps its scale.
    if (scrollView_->zoomScale() <= 1)
        layoutScrollViewAnimated(false);
    else
        scrollView_->setFrame(zoomedFrame());
}
