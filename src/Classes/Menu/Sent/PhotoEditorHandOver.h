#pragma once

#include "graphics/Image.h"

#include <functional>

namespace ui {
class ViewController;
}

// Where a composer hands a taken or chosen photo to the photo editor, which gives back the final picture through
// `whenConfirm` once the user confirms. The application has no photo editor yet, so the photo comes back as it is.
class PhotoEditorHandOver {
public:
    using Confirm = std::function<void(const gfx::Image::Ptr&)>;
    static void edit(ui::ViewController& presenter, const gfx::Image::Ptr& image, const Confirm& whenConfirm);
};
