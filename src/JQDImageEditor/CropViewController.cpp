#include "JQDImageEditor/CropViewController.h"

#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "graphics/Context.h"

void CropViewController::loadView() {
    loadInterface("CropViewController", {
        {"onFreeType:", [this](ui::Control&) { onFreeType(); }},
        {"onSquareType:", [this](ui::Control&) { onSquareType(); }},
        {"on3to2:", [this](ui::Control&) { on3to2(); }},
        {"on2to3:", [this](ui::Control&) { on2to3(); }},
        {"on4to3:", [this](ui::Control&) { on4to3(); }},
        {"on3to4:", [this](ui::Control&) { on3to4(); }},
        {"onConfirm:", [this](ui::Control&) { onConfirm(); }},
        {"onCancel:", [this](ui::Control&) { onCancel(); }},
    });
}

void CropViewController::viewDidLoad() { placeSelection(); }

void CropViewController::updateImage(const gfx::Image::Ptr& image) {
    rawImage_ = image;
    if (isViewLoaded()) placeSelection();
}

void CropViewController::placeSelection() {
    imageView_->setImage(rawImage_);
    fitFrame_ = fitFrameOf(imageView_->frame(), rawImage_->size());
    if (cropSelectView_) cropSelectView_->removeFromSuperview();
    cropSelectView_ = std::make_shared<PhotoCropSelectView>(fitFrame_);
    view()->addSubview(cropSelectView_);
}

gfx::Rect CropViewController::fitFrameOf(const gfx::Rect& frame, gfx::Size picture) {
    const double s = std::min(frame.width() / picture.width, frame.height() / picture.height);
    const double w = picture.width * s, h = picture.height * s;
    return {frame.x() + (frame.width() - w) / 2, frame.y() + (frame.height() - h) / 2, w, h};
}

void CropViewController::setType(int type) {
    if (cropSelectView_) cropSelectView_->setType(type);
}

gfx::Image::Ptr CropViewController::cropPhoto() {
    const gfx::Rect r = cropSelectView_->cropRect();
    const gfx::Image::Ptr& shown = imageView_->image();
    const double s = shown->size().width / fitFrame_.width();
    return cropImage_toRect(shown, {r.x() * s, r.y() * s, r.width() * s, r.height() * s});
}

gfx::Image::Ptr CropViewController::cropImage_toRect(const gfx::Image::Ptr& image, const gfx::Rect& rect) {
    gfx::Context context(rect.size, 1);
    const gfx::Size size = image->size();
    context.drawImage(*image, {-rect.x(), -rect.y(), size.width, size.height});
    return context.image();
}

void CropViewController::onConfirm() {
    if (!cropSelectView_) return;
    auto result = cropPhoto();
    if (auto* root = editor()) {
        root->pushImage(result);
        root->transitionToMain();
    }
}

void CropViewController::onCancel() {
    if (auto* root = editor()) root->transitionToMain();
}
