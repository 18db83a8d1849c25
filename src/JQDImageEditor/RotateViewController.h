#pragma once

#include "JQDImageEditor/PhotoEditorChild.h"

// The editor's rotate-and-flip screen: quarter turns change only the picture's orientation; mirrors redraw it.
// Each step plays a short animation of the old picture, during which the screen takes no touches.
class RotateViewController : public PhotoEditorChild {
public:
    explicit RotateViewController(gfx::Image::Ptr image);  // initWithImage:
    void updateImage(const gfx::Image::Ptr& image) override;
    const gfx::Image::Ptr& image() const { return image_; }

    void onCWRotate();
    void onCCWRotate();
    void onHFlip();
    void onVFlip();
    void onConfirm();
    void onCancel();

    void rotateImageWithClockwise(bool clockwise);
    void flipHImageAnimated(bool animated);
    void flipVImageAnimated(bool animated);
    void animationDidStop_finished(bool finished);

    // The same bitmap at scale 1, its orientation turned a quarter; all eight orientations turn.
    static gfx::Image::Ptr rotateImage_clockwise(const gfx::Image::Ptr& image, bool clockwise);
    static gfx::Orientation turned(gfx::Orientation orientation, bool clockwise);
    // Mirrored copies of the picture as shown, upright; nothing for a picture too long to be drawn.
    static gfx::Image::Ptr flipHImage(const gfx::Image::Ptr& image);
    static gfx::Image::Ptr flipVImage(const gfx::Image::Ptr& image);
    // Geometry no step uses: a size fitted into the image view and centred on the screen (x, y and width whole),
    // and the upright box around a rectangle turned about its centre.
    gfx::Rect getFitRect(gfx::Size size);
    static gfx::Rect getBoundingRectAfterRotation_byRad(const gfx::Rect& rect, double radians);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    gfx::Image::Ptr image_;

    void animate(const std::string& keyPath, double toValue);
    // Takes a mirrored copy and plays its animation; without one the step does nothing.
    void showFlip(const gfx::Image::Ptr& flipped, const std::string& keyPath);
    static gfx::Image::Ptr mirrored(const gfx::Image::Ptr& image, double sx, double sy);
};
