#pragma once

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The square, tab 3 ("转播") of the five-tab area.
class SquareViewController : public weiboBaseViewController {
public:
    SquareViewController() = default;
};
