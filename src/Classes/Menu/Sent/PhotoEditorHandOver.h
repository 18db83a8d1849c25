#pragma once

#include "graphics/Image.h"

#include <functional>

namespace ui {
class ViewController;
}

// Where a composer hands a taken or chosen photo to the photo editor, presented over the composer, which gives back
// the final picture through `whenConfirm` once the user saves (never when the user cancels).
class PhotoEditorHandOver {
public:
    using Confirm = std::function<void(const gfx::Image::Ptr&)>;
    static void edit(ui::ViewController& presenter, const gfx::Image::Ptr& image, const Confirm& whenConfirm);
};
