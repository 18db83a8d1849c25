#pragma once

#include <memory>

#include "kits/ProgressOverlay.h"

// The square "获取新信息" overlay of the list screens, added to `host` (the navigation view, so it covers the bar).
std::shared_ptr<kit::ProgressOverlay> addLoadingOverlay(ui::View& host,
                                                        std::weak_ptr<kit::ProgressOverlayDelegate> delegate);
