#pragma once

#include "ui/ViewController.h"

// The drop-down switcher of the working microblog account, laid over a menu screen. For now it covers the
// screen and goes away at a touch, telling the screens with "ChangeBase"; the account list grows it.
class NewBaseAccountListViewController : public ui::ViewController {
public:
    NewBaseAccountListViewController() = default;

    // Shows the panel: from transparent at (0, −100, 320, 460) to opaque at (0, 20, 320, 480) over 0.3 s.
    void showView();
    void setNTypeChange(int type) { nTypeChange_ = type; }
    int nTypeChange() const { return nTypeChange_; }
    bool bCheck = false;

protected:
    void loadView() override;

private:
    int nTypeChange_ = 0;
    void hideView();
};
