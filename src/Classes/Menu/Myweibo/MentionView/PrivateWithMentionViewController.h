#pragma once

#include <vector>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterScreen.h"
#include "Share_View/BaseMentioneViewController.h"
#include "foundation/NotificationCenter.h"

// The letter conversations of the current Tencent account inside the messages tab, laid over the tab's own list:
// one row per peer, a pull for newer letters, the more row for older ones. A tapped conversation is handed to the
// tab as "getprivate" (object: the conversations, user info: the row as decimal text). It fills on a pull and
// starts over on an account change ("ChangeBase_weiboprivate", "PrivateChange"), after a conversation sent or
// deleted ("Close") or when shown for another account; a Sina account is told it has no letters.
class PrivateWithMentionViewController : public PrivateLetterScreen<BaseMentioneViewController> {
public:
    PrivateWithMentionViewController() = default;

    // The tab shows the list again.
    void viewWillAppear(bool animated) override { PrivateLetterScreen::viewWillAppear(animated); }

protected:
    void viewDidLoad() override;
    void openConversation(int row) override;

private:
    std::vector<ns::ObserverToken> observers_;
};
