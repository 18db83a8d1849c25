#pragma once

#include <filesystem>
#include <string>

#include "graphics/Image.h"

namespace gfx {
class Context;
}

namespace ui {

class View;

// Paints `view` and its subviews into `context`, whose user space is the view's bounds coordinates: background
// (colour or pattern), layer shadow and contents, the view's own draw(), subviews in order, what the view paints
// over its subviews, then the border;
// clipping and rounded corners where asked; alpha multiplies down the tree. A window also gets its status bar,
// over its views but under those put at the status bar's level.
void renderView(View& view, gfx::Context& context);
// The view laid out and painted at `scale` pixels per point.
gfx::Image::Ptr renderToImage(View& view, double scale = 2);
bool renderToPng(View& view, const std::filesystem::path& path, double scale = 2, std::string* error = nullptr);

}  // namespace ui
