#pragma once

#include "ui/BarButtonItem.h"

#include <functional>
#include <memory>

// The picture screens' back control: a bar item "返回" showing the theme's back arrow (47 × 31), whose tap calls
// `back` while `owner` lives.
std::shared_ptr<ui::BarButtonItem> themeBackItem(std::function<void()> back, std::weak_ptr<const void> owner);
