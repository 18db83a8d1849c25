#pragma once

#include "ui/ViewController.h"

// The square, tab 3 ("转播") of the five-tab area.
class SquareViewController : public ui::ViewController {
public:
    SquareViewController() = default;
};
