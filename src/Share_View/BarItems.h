#pragma once

#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class BarButtonItem;
}  // namespace ui

// A bar item showing a picture that a tap on it acts upon (its own action is never sent: the item shows a view).
std::shared_ptr<ui::BarButtonItem> tappableImageItem(const std::string& title, const gfx::Image::Ptr& image,
                                                     const gfx::Rect& frame, std::function<void()> tapped,
                                                     std::weak_ptr<const void> owner);
// The pushed screens' "返回": the theme's back arrow, 47 × 31.
std::shared_ptr<ui::BarButtonItem> backArrowItem(std::function<void()> tapped, std::weak_ptr<const void> owner);
