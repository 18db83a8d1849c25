#pragma once

#include "Classes/Menu/HomePageVC/HomeViewController.h"

// The content library, section 2 of the side menu: the home page's grid for the library's own categories.
class SourcesListViewController : public HomeViewController {
public:
    SourcesListViewController() = default;
};
