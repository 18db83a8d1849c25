#include "Share_View/ImageShowView/EGOPhotoViewController.h"

#include "foundation/Value.h"
#include "kits/PhotoView.h"
#include "ui/NavigationController.h"

EGOPhotoViewController::EGOPhotoViewController(std::shared_ptr<MyPhotoSource> source)
    : photoSource_(std::move(source)) {
    setHidesBottomBarWhenPushed(true);
    setWantsFullScreenLayout(true);
}

EGOPhotoViewController::~EGOPhotoViewController() {
    if (photoSource_->numberOfPhotos() == 0) return;
    if (const auto& url = photoSource_->photoAtIndex(pageIndex_)->URL())
        kit::ImageLoader::shared().cancelLoadForURL(*url);
}

void EGOPhotoViewController::showPhotoOfAddress(ui::ViewController& screen, const std::string& address) {
    auto* navigation = screen.navigationController();
    if (!navigation) return;
    auto source = std::make_shared<MyPhotoSource>(std::vector{std::make_shared<MyPhoto>(address)});
    navigation->pushViewController(std::make_shared<EGOPhotoViewController>(std::move(source)), true);
}

void EGOPhotoViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::black());
    photoView_ = std::make_shared<kit::PhotoView>(view()->bounds());
    photoView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(photoView_);
    if (photoSource_->numberOfPhotos() == 0) return;
    const auto& photo = photoSource_->photoAtIndex(pageIndex_);
    if (photo->image) {
        photoView_->setImage(photo->image);
    } else if (photo->URL()) {
        kit::ImageLoader::shared().loadImageForURL(*photo->URL(), sharedAs<kit::ImageLoaderObserver>());
    } else {
        photo->setFailed(true);
    }
}

void EGOPhotoViewController::imageLoaderDidLoad(const ns::Notification& notification) {
    const ns::Bytes* bytes = notification.userInfo["image"].asBytes();
    const auto image = bytes ? gfx::Image::decode(std::span<const std::uint8_t>(*bytes)) : nullptr;
    if (!image) {
        photoSource_->photoAtIndex(pageIndex_)->setFailed(true);
        return;
    }
    if (photoView_) photoView_->setImage(image);
}

void EGOPhotoViewController::imageLoaderDidFailToLoad(const ns::Notification&) {
    photoSource_->photoAtIndex(pageIndex_)->setFailed(true);
}
