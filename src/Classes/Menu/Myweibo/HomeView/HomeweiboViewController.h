#pragma once

#include "ui/ViewController.h"

// The home timeline of the current account, tab 0 ("主页") of the five-tab area.
class HomeweiboViewController : public ui::ViewController {
public:
    HomeweiboViewController() = default;
};
