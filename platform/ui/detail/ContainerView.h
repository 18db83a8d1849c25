#pragma once

#include <functional>

#include "ui/View.h"

namespace ui::detail {

// The view of a container controller: hands its layout to the controller.
class ContainerView : public View {
public:
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

// Runs `fn` after `seconds` of run-loop time when animated, else at once.
void afterTransition(bool animated, double seconds, std::function<void()> fn);

}  // namespace ui::detail
