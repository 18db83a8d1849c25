#pragma once

// A screen whose view a memory warning lets go while another screen covers it, shown again.
#include <memory>

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/testing/Driver.h"

namespace hftest {

// Pushes an empty screen over `screen` on its navigation stack, sends a memory warning and pops the cover again:
// the screen comes back on a view loaded anew. False when it has no stack or its view was not let go.
inline bool letGoUnderACover(ui::ViewController& screen) {
    auto* stack = screen.navigationController();
    if (!stack) return false;
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui::testing::settle();
    ui::Application::shared().receiveMemoryWarning();
    const bool letGo = !screen.isViewLoaded();
    stack->popViewController(false);
    ui::testing::settle();
    return letGo;
}

}  // namespace hftest
