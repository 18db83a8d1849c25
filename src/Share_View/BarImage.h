#pragma once

#include <functional>
#include <memory>

#include "graphics/Image.h"

namespace ui {
class BarButtonItem;
class ImageView;
}  // namespace ui

// A picture that a navigation bar carries as its button (47 × 31): a tap runs the action while the owner lives.
std::shared_ptr<ui::ImageView> barImage(const gfx::Image::Ptr& image, std::function<void()> action,
                                        const std::weak_ptr<const void>& owner);
// The back button of a pushed screen: the theme's back picture, titled "返回".
std::shared_ptr<ui::BarButtonItem> backBarItem(std::function<void()> action, const std::weak_ptr<const void>& owner);
