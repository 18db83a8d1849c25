#pragma once

#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"

// The favourite pictures as a grid: the picture grid under the favourites' title, leaving the bars as they are.
class MyFavPicViewController : public SDWebImageRootViewController {
public:
    MyFavPicViewController();

protected:
    void viewWillAppear(bool) override {}
};
