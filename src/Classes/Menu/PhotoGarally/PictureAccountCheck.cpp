/*
 * Lets an action on a picture go on only with a current microblog account, and otherwise starts
 * the step the user lacks, so a caller must stop on false.
 */
#include "Classes/Menu/PhotoGarally/PictureAccountCheck.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/AccountViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "ui/NavigationController.h"

bool pictureAccountReady(ui::ViewController& screen) {
    auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isDictionary()) return true;
    if (data->bCheckHFAccount()) {
        OverallMsg::sharedOverallMsg().showPromptMain("没有绑定微博账号，请绑定微博账号后再使用!");
        auto accounts = std::make_shared<AccountViewController>();
        accounts->setBCheckShowAccount(false);
        // A screen outside a navigation stack still gets the prompt, but no account screen.
        if (auto* navigation = screen.navigationController()) navigation->pushViewController(accounts, true);
        return false;
    }
    if (auto app = HFPilot_2_0AppDelegate::shared()) app->LoginShow();
    return false;
}
