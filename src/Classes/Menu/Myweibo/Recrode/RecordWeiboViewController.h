#pragma once

#include "ui/ViewController.h"

// The records of the current account, tab 4 ("记录") of the five-tab area.
class RecordWeiboViewController : public ui::ViewController {
public:
    RecordWeiboViewController() = default;
};
