#pragma once

#include "ui/ViewController.h"

// The profile of the current account, tab 2 ("我的资料") of the five-tab area.
class myInfoViewController : public ui::ViewController {
public:
    myInfoViewController() = default;
};
