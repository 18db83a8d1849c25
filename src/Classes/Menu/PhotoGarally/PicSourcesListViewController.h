#pragma once

#include "Share_View/BaseMenuViewController.h"

// The picture library, section 3 of the side menu.
class PicSourcesListViewController : public BaseMenuViewController {
public:
    PicSourcesListViewController() = default;
};
