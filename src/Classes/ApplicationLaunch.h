#pragma once

#include <memory>

class HFPilot_2_0AppDelegate;

// Starts the application on the shared ui::Application with a new window, after removing what a run that ended
// midway left in the home; the review prompt counts the launch.
std::shared_ptr<HFPilot_2_0AppDelegate> startApplication();
// The delegate and its screens go before the process's shared objects do.
void endApplication(std::shared_ptr<HFPilot_2_0AppDelegate>& app);
