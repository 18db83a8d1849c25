#include "Classes/Menu/Sent/PhotoEditorHandOver.h"

void PhotoEditorHandOver::edit(ui::ViewController&, const gfx::Image::Ptr& image, const Confirm& whenConfirm) {
    whenConfirm(image);
}
