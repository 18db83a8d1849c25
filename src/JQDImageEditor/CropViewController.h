#pragma once

#include "JQDImageEditor/PhotoCropSelectView.h"
#include "JQDImageEditor/PhotoEditorChild.h"

// The editor's crop screen: a selection over the picture, free or of a fixed shape, cut out on confirm.
class CropViewController : public PhotoEditorChild {
public:
    explicit CropViewController(gfx::Image::Ptr image) : PhotoEditorChild(std::move(image)) {}  // initWithImage:
    void updateImage(const gfx::Image::Ptr& image) override;

    void onFreeType() { setType(0); }
    void onSquareType() { setType(3); }
    void on3to2() { setType(4); }
    void on2to3() { setType(5); }
    void on4to3() { setType(6); }
    void on3to4() { setType(7); }
    void onConfirm();
    void onCancel();

    // The selected part of the picture, in the picture's points, at scale 1.
    gfx::Image::Ptr cropPhoto();
    static gfx::Image::Ptr cropImage_toRect(const gfx::Image::Ptr& image, const gfx::Rect& rect);
    // Where the picture shows when fitted whole and centred in an image view of that frame.
    static gfx::Rect fitFrameOf(const gfx::Rect& imageViewFrame, gfx::Size picture);

    const gfx::Rect& fitFrame() const { return fitFrame_; }
    const std::shared_ptr<PhotoCropSelectView>& cropSelectView() const { return cropSelectView_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<PhotoCropSelectView> cropSelectView_;
    gfx::Rect fitFrame_;

    void setType(int type);
    void placeSelection();
};
