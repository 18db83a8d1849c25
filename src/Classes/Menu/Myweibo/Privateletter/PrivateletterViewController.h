#pragma once

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterScreen.h"
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

// The letter inbox of the current Tencent account as a tab of its own: one row per conversation, showing its
// newest letter; a row opens the conversation, the write item the contact picker for a new letter. The list fills
// on a pull, after an account change made from here ("ChangeBase_weiboprivate") or when shown for another account;
// a Sina account is told that it has no letters.
class PrivateletterViewController : public PrivateLetterScreen<weiboBaseViewController> {
public:
    PrivateletterViewController() = default;

    void accountListButton() override;
    void writeButtonClick();

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;
    void openConversation(int row) override;
};
