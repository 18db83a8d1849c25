#pragma once

#include "ui/ViewController.h"

// The chooser of the content-library categories pinned on the home page (menu type 0) or the library page (1).
class SourcesInfoListViewController : public ui::ViewController {
public:
    SourcesInfoListViewController() = default;
    int menuType() const { return menuType_; }
    void setMenuType(int type) { menuType_ = type; }

private:
    int menuType_ = 0;
};
