/*
 * Presents a new photo editor over the given screen, animated, with the image and the callback.
 */
#include "Classes/Menu/Sent/PhotoEditorHandOver.h"

#include "JQDImageEditor/PhotoEditorRootViewController.h"

void PhotoEditorHandOver::edit(ui::ViewController& presenter, const gfx::Image::Ptr& image, const Confirm& whenConfirm) {
    presenter.presentViewController(std::make_shared<PhotoEditorRootViewController>(image, whenConfirm), true);
}
