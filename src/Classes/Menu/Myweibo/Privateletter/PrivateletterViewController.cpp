/*
 * Adds a write item, an account-change notice and the opening of conversations to the shared
 * letter list screen. makeLetterList sets up the list, whose letters_ then supplies the
 * conversation of a tapped row.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"

#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterSentViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_View/BarItems.h"
#include "foundation/NotificationCenter.h"
#include "ui/NavigationController.h"

void PrivateletterViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray());
    makeLetterList();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    navigationItem().setRightBarButtonItem(
        tappableImageItem("", images.mwb_pl_writeImage(), {0, 0, 35, 35}, [this] { writeButtonClick(); },
                          weak_from_this()));
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase_weiboprivate",
                                                        [this](const ns::Notification&) { changeAccountPrivate(); });
}

void PrivateletterViewController::viewDidUnload() {
    // viewDidLoad registers again when the view comes back.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    weiboBaseViewController::viewDidUnload();
}

void PrivateletterViewController::accountListButton() {
    // Set before the base method runs, so that it already finds this tab's value.
    nTypeChange = 8;
    weiboBaseViewController::accountListButton();
}

void PrivateletterViewController::writeButtonClick() {
    if (!PrivateLetterList::accountIsTencent()) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(PrivateLetterList::kSinaRefused, {});
        return;
    }
    auto picker = std::make_shared<PrivateletterSentViewController>();
    // The picker gets a navigation controller of its own, so the chosen conversation is pushed
    // there and dismissing it closes both.
    presentViewController(std::make_shared<ui::NavigationController>(picker), true);
}

// forConversation gives null when the row's peer has no thread; nothing opens then.
void PrivateletterViewController::openConversation(int row) {
    auto* navigation = navigationController();
    auto conversation =
        PrivateletterDetialViewController::forConversation(letters_->conversations(), letters_->peerAt(row));
    if (conversation && navigation) navigation->pushViewController(conversation, true);
}
