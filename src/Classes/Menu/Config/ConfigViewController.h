#pragma once

#include "Share_View/BaseMenuViewController.h"

// The settings, section 5 of the side menu and the first screen when no account is current.
class ConfigViewController : public BaseMenuViewController {
public:
    ConfigViewController() = default;
};
