#pragma once

#include "ui/ViewController.h"

// The message tabs of the current account, tab 1 ("消息") of the five-tab area.
class MentioneViewController : public ui::ViewController {
public:
    MentioneViewController() = default;
};
