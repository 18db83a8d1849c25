#pragma once

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The records of the current account, tab 4 ("记录") of the five-tab area.
class RecordWeiboViewController : public weiboBaseViewController {
public:
    RecordWeiboViewController() = default;
};
