/*
 * Presents the friend picker in a navigation controller of its own, handing it the inFront flag,
 * which the friends button sets to false.
 */
#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"

#include "ui/NavigationController.h"

void SentBaseViewController::FriendsButtonClick() { presentMentionPicker(false); }

void SentBaseViewController::presentMentionPicker(bool inFront) {
    auto picker = std::make_shared<friendWithsentViewcontroller>();
    picker->setBCheckShowAccount(false);
    picker->setBCheckMention(inFront);
    presentViewController(std::make_shared<ui::NavigationController>(picker), true);
}
