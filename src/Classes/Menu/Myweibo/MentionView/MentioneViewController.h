#pragma once

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The message tabs of the current account, tab 1 ("消息") of the five-tab area.
class MentioneViewController : public weiboBaseViewController {
public:
    MentioneViewController() = default;
};
