/*
 * Turns and mirrors one picture in steps. Each step first replaces image_ with its result and then
 * animates the image view, which still holds the old picture; animationDidStop_finished brings the
 * two back in line. Touches are off in between, so no button can start a second step during a
 * running one. Confirming hands image_ to the editor's root before going back to the main screen,
 * while cancelling only goes back.
 */
#include "JQDImageEditor/RotateViewController.h"

#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "graphics/Context.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

RotateViewController::RotateViewController(gfx::Image::Ptr image) : PhotoEditorChild(image), image_(image) {}

void RotateViewController::loadView() {
    loadInterface("RotateViewController", {
        {"onCWRotate:", [this](ui::Control&) { onCWRotate(); }},
        {"onCCWRotate:", [this](ui::Control&) { onCCWRotate(); }},
        {"onHFlip:", [this](ui::Control&) { onHFlip(); }},
        {"onVFlip:", [this](ui::Control&) { onVFlip(); }},
        {"onConfirm:", [this](ui::Control&) { onConfirm(); }},
        {"onCancel:", [this](ui::Control&) { onCancel(); }},
    });
}

void RotateViewController::viewDidLoad() { imageView_->setImage(image_); }

void RotateViewController::updateImage(const gfx::Image::Ptr& image) {
    rawImage_ = image_ = image;
    // Before the view is loaded there is nothing to refresh; viewDidLoad will show image_ then.
    if (isViewLoaded()) imageView_->setImage(image);
}

void RotateViewController::onCWRotate() { rotateImageWithClockwise(true); }
void RotateViewController::onCCWRotate() { rotateImageWithClockwise(false); }
void RotateViewController::onHFlip() { flipHImageAnimated(true); }
void RotateViewController::onVFlip() { flipVImageAnimated(true); }

void RotateViewController::onConfirm() {
    if (auto* root = editor()) {
        root->pushImage(image_);
        root->transitionToMain();
    }
}

void RotateViewController::onCancel() {
    if (auto* root = editor()) root->transitionToMain();
}

gfx::Orientation RotateViewController::turned(gfx::Orientation orientation, bool clockwise) {
    using O = gfx::Orientation;
    // Indexed by orientation: the orientation after a clockwise quarter turn of the picture as shown, and after
    // a counter-clockwise one. Mirrored pictures turn too (their mirror axis turns with them).
    static constexpr O kClockwise[] = {O::Right, O::Left, O::Up, O::Down,
                                       O::RightMirrored, O::LeftMirrored, O::UpMirrored, O::DownMirrored};
    // Undoes the table above, which holds only while the enum counts Up, Down, Left, Right and
    // then their mirrored forms in that order: Up, entry 0, goes clockwise to Right, and Right,
    // entry 3, comes back to Up here.
    static constexpr O kCounterClockwise[] = {O::Left, O::Right, O::Down, O::Up,
                                              O::LeftMirrored, O::RightMirrored, O::DownMirrored, O::UpMirrored};
    const auto index = static_cast<std::size_t>(orientation);
    return clockwise ? kClockwise[index] : kCounterClockwise[index];
}

gfx::Image::Ptr RotateViewController::rotateImage_clockwise(const gfx::Image::Ptr& image, bool clockwise) {
    return image->withScale(1)->withOrientation(turned(image->orientation(), clockwise));
}

gfx::Image::Ptr RotateViewController::mirrored(const gfx::Image::Ptr& image, double sx, double sy) {
    const gfx::Size size = image->size();
    gfx::Context context(size, 1);
    // With the origin at the centre, a scale of -1 mirrors the picture in place. For a width of
    // 100 and sx = -1, the left edge is drawn at -50, flips to 50 and lands at 100. Scaling about
    // the corner would throw the picture off the canvas.
    context.translate(size.width / 2, size.height / 2);
    context.scaleBy(sx, sy);
    context.drawImage(*image, gfx::Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    return context.image();
}

gfx::Image::Ptr RotateViewController::flipHImage(const gfx::Image::Ptr& image) { return mirrored(image, -1, 1); }
gfx::Image::Ptr RotateViewController::flipVImage(const gfx::Image::Ptr& image) { return mirrored(image, 1, -1); }

void RotateViewController::rotateImageWithClockwise(bool clockwise) {
    image_ = rotateImage_clockwise(image_, clockwise);
    animate("transform.rotation", (clockwise ? 90 : -90) * std::numbers::pi / 180);
}

void RotateViewController::flipHImageAnimated(bool) { showFlip(flipHImage(image_), "transform.rotation.y"); }

void RotateViewController::flipVImageAnimated(bool) { showFlip(flipVImage(image_), "transform.rotation.x"); }

void RotateViewController::showFlip(const gfx::Image::Ptr& flipped, const std::string& keyPath) {
    // Without a copy, image_ stays as it was and animate is not reached, so touches stay on.
    if (!flipped) return;
    image_ = flipped;
    // A half turn about the axis ends on the mirror image, so putting in the flipped picture
    // afterwards shows no jump.
    animate(keyPath, std::numbers::pi);
}

void RotateViewController::animate(const std::string& keyPath, double toValue) {
    auto animation = std::make_shared<ui::BasicAnimation>(keyPath);
    animation->fromValue = 0.0;
    animation->toValue = toValue;
    animation->duration = 0.35;
    animation->repeatCount = 1;
    // Holds the last frame until animationDidStop_finished removes the animation; otherwise the
    // old picture could flash back unturned before the new one is set.
    animation->fillMode = ui::FillMode::Forwards;
    animation->removedOnCompletion = false;
    // Weak, so that an animation kept by the layer does not keep this screen alive, and a late
    // stop does nothing once the screen is gone.
    const std::weak_ptr<RotateViewController> self = sharedAs<RotateViewController>();
    animation->onStop = [self](bool finished) {
        if (auto screen = self.lock()) screen->animationDidStop_finished(finished);
    };
    // Touches go off before the animation is added, so that even an immediate stop would come
    // later and turn them on again.
    view()->setUserInteractionEnabled(false);
    imageView_->layer().addAnimation(animation, "");
}

void RotateViewController::animationDidStop_finished(bool) {
    // Whether it finished or was stopped, the step is over: show its result and take touches again.
    imageView_->layer().removeAllAnimations();
    imageView_->setTransform(gfx::AffineTransform::identity());
    imageView_->setImage(image_);
    view()->setUserInteractionEnabled(true);
}

// The smaller ratio wins, so both sides fit: 600 x 400 in a 300 x 400 box gives min(0.5, 1) = 0.5,
// hence 300 x 200. On a 320 x 480 screen at the origin that starts at (10, 140). Both sides of
// `size` are divisors and must not be zero.
gfx::Rect RotateViewController::getFitRect(gfx::Size size) {
    const gfx::Rect box = imageView()->frame();
    const double scale = std::min(box.width() / size.width, box.height() / size.height);
    const double width = size.width * scale, height = size.height * scale;
    const gfx::Rect screen = ui::Screen::main().bounds();
    return {std::trunc(screen.midX() - width / 2), std::trunc(screen.midY() - height / 2), std::trunc(width), height};
}

gfx::Rect RotateViewController::getBoundingRectAfterRotation_byRad(const gfx::Rect& rect, double radians) {
    // Absolute values make the box the same for either direction of turn. A 200 x 100 rectangle
    // turned by a quarter gets about 100 x 200, and by 45 degrees about 212 x 212.
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    const double width = rect.width() * c + rect.height() * s, height = rect.height() * c + rect.width() * s;
    return {rect.midX() - width / 2, rect.midY() - height / 2, width, height};
}
