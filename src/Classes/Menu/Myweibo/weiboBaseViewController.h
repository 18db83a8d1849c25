#pragma once

#include "Share_View/BaseMenuViewController.h"

// The base of the screens of the current account's five-tab area: the menu button slides the whole tab area
// (navigation bars, screens and tab bar) aside to uncover the side menu, and the account switcher opens over the
// whole tab area.
class weiboBaseViewController : public BaseMenuViewController {
public:
    weiboBaseViewController() = default;

protected:
    // The tab area's view; the navigation view when the screen is not in a tab area.
    ui::View* navigationView() override;
};
