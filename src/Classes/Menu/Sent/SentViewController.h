#pragma once

#include "Share_View/BaseMenuViewController.h"

// The new-post composer.
class SentViewController : public BaseMenuViewController {
public:
    SentViewController() = default;
};
