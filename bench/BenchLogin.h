#pragma once

#include <stdexcept>

#include "BenchStandIn.h"
#include "Classes/NewerShowPageViewController.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Configuration.h"
#include "foundation/UserDefaults.h"

namespace bench {

// The stand-in started, the demo product user's login kept as the login screen keeps it and the first-use guide
// closed as its last page closes it: a program started now opens on the home page.
inline void startWithStoredLogin() {
    startStandIn();
    ns::configure(appConfiguration(BuildSettings::shared()));
    if (!OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"))
        throw std::runtime_error("the login could not be kept");
    NewerShowPageViewController().hiddenNewerPageAnimation();
    if (!ns::UserDefaults::standard().synchronize()) throw std::runtime_error("the settings could not be kept");
}

}  // namespace bench
