#pragma once

// A screen whose view a memory warning lets go while another screen covers it, shown again.
#include <memory>

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/testing/Driver.h"

namespace hftest {

// Pushes an empty screen over `screen` on its navigation stack and sends a memory warning. True when the screen's
// view was let go; what comes meanwhile meets the screen without its view until uncover().
inline bool coverAndLetGo(ui::ViewController& screen) {
    auto* stack = screen.navigationController();
    if (!stack) return false;
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui::testing::settle();
    ui::Application::shared().receiveMemoryWarning();
    return !screen.isViewLoaded();
}

// Pops the cover of coverAndLetGo(): the screen comes back on a view loaded anew.
inline void uncover(ui::ViewController& screen) {
    if (auto* stack = screen.navigationController()) stack->popViewController(false);
    ui::testing::settle();
}

// Both at once, for a screen that is only let go and shown again.
inline bool letGoUnderACover(ui::ViewController& screen) {
    const bool letGo = coverAndLetGo(screen);
    uncover(screen);
    return letGo;
}

}  // namespace hftest
