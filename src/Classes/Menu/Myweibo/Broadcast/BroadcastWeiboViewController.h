#pragma once

#include <memory>

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "foundation/NotificationCenter.h"

namespace ui {
class Button;
}
class RegularContactsViewController;
class UrlBroadcastViewController;

// The two ways of finding something to repost on one page: two tab buttons under the bar switch between the
// favourite repost contacts and the repost by link, which the page hosts as its children, so their friend lists,
// timelines and repost composers open on the page's own navigation stack. It opens on the favourites. The account
// switcher in its title announces a change as "ChangeBase_weibobroadcast", which the favourites follow.
class BroadcastWeiboViewController : public weiboBaseViewController {
public:
    BroadcastWeiboViewController() = default;

    // The favourites tab: shown, and reloaded from the store.
    void broadButtonClick();
    // The link tab.
    void urlButtonClick();
    // Opens, on this page's stack, what the favourites ask for: with the text "add" as the notice's object, the
    // friend list to choose favourites from ("list" of the notice's information, handed back as "Add_Friends");
    // otherwise the timeline of the favourite the information holds. A notice's object, when set, is a text.
    void getRegular(const ns::Notification& notice);
    // Opens the repost composer, over this page, for the repost dictionary the notice's information holds.
    void getRegularUrl(const ns::Notification& notice);
    // Shows the navigation controller's bottom toolbar.
    void showNavgit();
    void accountListButton() override;
    void moveToRightSide() override;

    std::shared_ptr<RegularContactsViewController> regularcontactsview;
    std::shared_ptr<UrlBroadcastViewController> urlBroadcastViewController;
    std::shared_ptr<ui::Button> friendbcButton;
    std::shared_ptr<ui::Button> urlbcButton;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    void initView();
    // Shows one tab, and its button in the chosen look; false while the view is not loaded.
    bool showTab(bool favourites);
    // The link input gives up the keyboard.
    void lowerLinkKeyboard();

    // Whether the link tab is the one chosen.
    bool linkShown_ = false;
};
