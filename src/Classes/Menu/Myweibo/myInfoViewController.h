#pragma once

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The profile of the current account, tab 2 ("我的资料") of the five-tab area.
class myInfoViewController : public weiboBaseViewController {
public:
    myInfoViewController() = default;
};
