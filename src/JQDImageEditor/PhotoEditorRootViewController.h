#pragma once

#include "JQDImageEditor/PictureVersions.h"
#include "graphics/Image.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class PhotoEditorChild;

// The photo editor: a modal, portrait-only container that keeps every version of the picture made since it was
// opened (its history, never cut; see PictureVersions for how), shows one of its four screens at a time and hands
// the final picture to the block given at creation when the user saves. Cancelling never calls the block.
class PhotoEditorRootViewController : public ui::ViewController {
public:
    using Confirmed = std::function<void(const gfx::Image::Ptr& image)>;

    PhotoEditorRootViewController(gfx::Image::Ptr image, Confirmed whenConfirm);  // initWithImage:whenConfirm:
    ~PhotoEditorRootViewController() override;

    // History. An edit that made no picture (one too long to be drawn) adds nothing.
    void pushImage(const gfx::Image::Ptr& image);
    gfx::Image::Ptr backImage();
    gfx::Image::Ptr forwardImage();
    std::size_t versionCount() const { return versions_.size(); }
    int currentImageIdx() const { return static_cast<int>(versions_.currentIndex()); }
    const gfx::Image::Ptr& currentImage() const { return versions_.current(); }

    // Screens.
    void transitionToMain();
    void transitionToCrop();
    void transitionToRotate();
    void transitionToFilter();
    void transitionTo(const std::shared_ptr<PhotoEditorChild>& child);
    const std::shared_ptr<PhotoEditorChild>& currentViewController() const { return currentViewController_; }

    // Saving: the block gets the current version, full size or (from the size sheet) at most 1600, 1024 or 800
    // points a side; then the editor is dismissed.
    void onConfirm();
    void actionSheet_clickedButtonAtIndex(int buttonIndex);
    void dismissEditor();

    // The picture itself when neither side exceeds `limit` points, else drawn to fit a limit × limit square.
    static gfx::Image::Ptr downSampling_withLimit(const gfx::Image::Ptr& image, int limit);
    // The picture redrawn upright at scale 1, scaled by min(box width ÷ width, box height ÷ height).
    static gfx::Image::Ptr scaleImage_ToSize(const gfx::Image::Ptr& image, gfx::Size box);

protected:
    void viewDidLoad() override;

private:
    PictureVersions versions_;
    std::shared_ptr<PhotoEditorChild> photoEditViewController_;
    std::shared_ptr<PhotoEditorChild> cropViewController_;
    std::shared_ptr<PhotoEditorChild> rotateViewController_;
    std::shared_ptr<PhotoEditorChild> filterViewController_;
    std::shared_ptr<PhotoEditorChild> currentViewController_;
    Confirmed confirmed_;

    void enter(const std::shared_ptr<PhotoEditorChild>& child);
};
