#pragma once

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The home timeline of the current account, tab 0 ("主页") of the five-tab area.
class HomeweiboViewController : public weiboBaseViewController {
public:
    HomeweiboViewController() = default;
};
