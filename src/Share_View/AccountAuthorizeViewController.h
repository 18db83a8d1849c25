#pragma once

#include <string>

#include "Share_View/AuthorizeWebViewController.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"

// The end that the screens adding a Sina or Tencent account share: the new account is bound to the product account
// and the account lists are read again, then the user is asked whether to follow the product's official account,
// and the screen closes with "LoginSuccess". A failed authorization says so and closes without the question and
// without the notice, since nothing was added.
class AccountAuthorizeViewController : public AuthorizeWebViewController, public ui::AlertViewDelegate {
public:
    // The follow question (main thread).
    void endAuthorized();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

protected:
    using AuthorizeWebViewController::AuthorizeWebViewController;

    // Worker: binds the record to the product account and reads the lists again, `listsRead` (may be null)
    // telling whether that worked. When refused, the alert that says why (bindToProductAccount).
    static std::optional<std::string> bindAccount(const ns::Value& bindRecord, bool* listsRead);
    // Worker: the follow question on the main thread, the worker waiting until it is up.
    void finishAuthorized();
    // Worker: the failure alert, then the screen closes.
    void finishFailed(const std::string& message);
    // Worker: follows the product's official account of the screen's service.
    virtual void followOfficialAccount() = 0;

private:
    void getCreateFriend();
    void endCreateFriend();
};
