/*
 * Runs the editor as a container of four screens that share one history. The screens are built
 * once, when the view first loads, and ask for each other through the transition methods, which
 * hand over the current version before flipping to it. Finished edits come in through pushImage,
 * while going back, going forward and saving read the same versions_. Both ways of saving call the
 * block first and dismiss afterwards.
 */
#include "JQDImageEditor/PhotoEditorRootViewController.h"

#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/PhotoEditorViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

#include <algorithm>

PhotoEditorRootViewController::PhotoEditorRootViewController(gfx::Image::Ptr image, Confirmed whenConfirm)
    : versions_(std::move(image)), confirmed_(std::move(whenConfirm)) {}

PhotoEditorRootViewController::~PhotoEditorRootViewController() = default;

void PhotoEditorRootViewController::viewDidLoad() {
    view()->setFrame(ui::Screen::main().bounds());
    // The steps outlive the view: a view made again after a memory warning shows the step the person was on.
    if (!photoEditViewController_) {
        // This is the version current when the view first loads; pushImage needs no view, so it
        // may already be a later one than the editor was opened with.
        const gfx::Image::Ptr& opening = currentImage();
        photoEditViewController_ = std::make_shared<PhotoEditorViewController>(opening);
        cropViewController_ = std::make_shared<CropViewController>(opening);
        rotateViewController_ = std::make_shared<RotateViewController>(opening);
        filterViewController_ = std::make_shared<FilterViewController>(opening);
        for (const auto& child :
             {photoEditViewController_, cropViewController_, rotateViewController_, filterViewController_})
            addChildViewController(child);
        currentViewController_ = photoEditViewController_;
    }
    currentViewController_->view()->setFrame(view()->bounds());
    view()->addSubview(currentViewController_->view());
}

void PhotoEditorRootViewController::pushImage(const gfx::Image::Ptr& image) {
    if (image) versions_.push(image);
}

gfx::Image::Ptr PhotoEditorRootViewController::backImage() {
    // The index is unsigned: 0 - 1 would wrap to the largest value, which show() clamps to the
    // last version, so going back from the first would jump to the end.
    const std::size_t current = versions_.currentIndex();
    return versions_.show(current > 0 ? current - 1 : 0);
}

// show() clamps: with three versions and the last shown, 3 becomes 2 and the last one is shown
// again.
gfx::Image::Ptr PhotoEditorRootViewController::forwardImage() { return versions_.show(versions_.currentIndex() + 1); }

void PhotoEditorRootViewController::enter(const std::shared_ptr<PhotoEditorChild>& child) {
    // Comes before the transition so that the flip already shows the current version. It also runs
    // for the screen already shown, for which transitionTo then does nothing.
    child->updateImage(currentImage());
    transitionTo(child);
}

void PhotoEditorRootViewController::transitionToMain() { enter(photoEditViewController_); }
void PhotoEditorRootViewController::transitionToCrop() { enter(cropViewController_); }
void PhotoEditorRootViewController::transitionToRotate() { enter(rotateViewController_); }
void PhotoEditorRootViewController::transitionToFilter() { enter(filterViewController_); }

void PhotoEditorRootViewController::transitionTo(const std::shared_ptr<PhotoEditorChild>& child) {
    if (child == currentViewController_) return;
    const std::weak_ptr<PhotoEditorRootViewController> self = sharedAs<PhotoEditorRootViewController>();
    transitionFromViewController(currentViewController_, child, 0.3, ui::AnimationOptionTransitionFlipFromRight, {},
                                 [self, child](bool finished) {
                                     // The old screen counts as current until the flip has
                                     // finished, and stays so if the flip is cut short. The weak
                                     // pointer lets the editor go away meanwhile.
                                     if (auto editor = self.lock(); editor && finished)
                                         editor->currentViewController_ = child;
                                 });
}

void PhotoEditorRootViewController::onConfirm() {
    if (confirmed_) confirmed_(currentImage());
    dismissEditor();
}

void PhotoEditorRootViewController::actionSheet_clickedButtonAtIndex(int buttonIndex) {
    static constexpr int kLimits[] = {1600, 1024, 800};
    // Any other button neither saves nor dismisses.
    if (buttonIndex < 0 || buttonIndex > 2) return;
    if (confirmed_) confirmed_(downSampling_withLimit(currentImage(), kLimits[buttonIndex]));
    dismissEditor();
}

void PhotoEditorRootViewController::dismissEditor() { dismissViewController(true); }

gfx::Image::Ptr PhotoEditorRootViewController::downSampling_withLimit(const gfx::Image::Ptr& image, int limit) {
    const gfx::Size size = image->size();
    if (size.width <= limit && size.height <= limit) return image;
    return scaleImage_ToSize(image, {static_cast<double>(limit), static_cast<double>(limit)});
}

gfx::Image::Ptr PhotoEditorRootViewController::scaleImage_ToSize(const gfx::Image::Ptr& image, gfx::Size box) {
    const gfx::Size size = image->size();
    // For 3000 x 1500 in 800 x 800 the factor is min(0.267, 0.533) = 0.267, giving 800 x 400. A
    // box larger than the picture enlarges it; downSampling_withLimit returns small pictures
    // before this point.
    const double f = std::min(box.width / size.width, box.height / size.height);
    return image->resized({size.width * f, size.height * f}, 1);
}
