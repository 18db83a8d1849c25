#pragma once

#include "JQDImageEditor/PhotoEditorChild.h"

// The editor's main screen: the current version of the picture, save and cancel, the way into crop, rotate and
// filters, and back and forward through the history.
class PhotoEditorViewController : public PhotoEditorChild {
public:
    explicit PhotoEditorViewController(gfx::Image::Ptr image) : PhotoEditorChild(std::move(image)) {}  // initWithImage:
    void updateImage(const gfx::Image::Ptr& image) override;

    void onSave();
    void onCancel();
    void onCrop();
    void onRotate();
    void onFilter();
    void onBackward();
    void onForward();

protected:
    void loadView() override;
    void viewDidLoad() override;
};
