#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/Image.h"

namespace ui {
class BarButtonItem;
}

// A bar item whose custom view is a 47 × 31 picture that takes taps: the back ("返回") and refresh ("刷新") items of
// pushed screens. The item's own action is never sent, so the tap goes to `tapped`, for as long as `owner` lives.
std::shared_ptr<ui::BarButtonItem> barImageItem(const std::string& title, const gfx::Image::Ptr& image,
                                                std::function<void()> tapped, std::weak_ptr<const void> owner);
