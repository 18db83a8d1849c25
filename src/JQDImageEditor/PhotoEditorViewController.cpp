/*
 * Turns the main screen's button presses into calls on the editor; a press does nothing when the
 * editor is not the parent. Back and forward also show the version the editor returns, while
 * saving, cancelling and opening a step leave this screen's picture alone.
 */
#include "JQDImageEditor/PhotoEditorViewController.h"

#include "JQDImageEditor/PhotoEditorRootViewController.h"

void PhotoEditorViewController::loadView() {
    loadInterface("PhotoEditorViewController", {
        {"onSave:", [this](ui::Control&) { onSave(); }},
        {"onCancel:", [this](ui::Control&) { onCancel(); }},
        {"onCrop:", [this](ui::Control&) { onCrop(); }},
        {"onRotate:", [this](ui::Control&) { onRotate(); }},
        {"onFilter:", [this](ui::Control&) { onFilter(); }},
        {"onBackward:", [this](ui::Control&) { onBackward(); }},
        {"onForward:", [this](ui::Control&) { onForward(); }},
    });
}

void PhotoEditorViewController::viewDidLoad() { imageView_->setImage(rawImage_); }

void PhotoEditorViewController::updateImage(const gfx::Image::Ptr& image) {
    rawImage_ = image;
    // Before the view is loaded there is no image view to set; viewDidLoad shows the stored
    // picture later.
    if (isViewLoaded()) imageView_->setImage(image);
}

void PhotoEditorViewController::onSave() {
    if (auto* root = editor()) root->onConfirm();
}

void PhotoEditorViewController::onCancel() {
    if (auto* root = editor()) root->dismissEditor();
}

void PhotoEditorViewController::onCrop() {
    if (auto* root = editor()) root->transitionToCrop();
}

void PhotoEditorViewController::onRotate() {
    if (auto* root = editor()) root->transitionToRotate();
}

void PhotoEditorViewController::onFilter() {
    if (auto* root = editor()) root->transitionToFilter();
}

void PhotoEditorViewController::onBackward() {
    // At the first version the editor returns that version again, so the press changes nothing on
    // screen.
    if (auto* root = editor()) updateImage(root->backImage());
}

void PhotoEditorViewController::onForward() {
    if (auto* root = editor()) updateImage(root->forwardImage());
}
