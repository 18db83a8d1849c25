/*
 * Carries an account binding to its end: bind, ask whether to follow, follow on a worker if
 * agreed, then close the screen and announce the login. Screen changes made from a worker go
 * through performOnMainAndWait.
 */
#include "Share_View/AccountAuthorizeViewController.h"

#include <exception>

#include "Classes/StoredLogin.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

// A refusal returns its text and leaves *listsRead untouched. Once bound, a failed reading of the
// lists shows only in *listsRead, which may be null; the result is still nullopt, meaning success.
std::optional<std::string> AccountAuthorizeViewController::bindAccount(const ns::Value& bindRecord, bool* listsRead) {
    if (auto refused = bindToProductAccount(bindRecord)) return refused;
    const bool read = StoredLogin::accountRelsh();
    if (listsRead) *listsRead = read;
    return std::nullopt;
}

void AccountAuthorizeViewController::finishAuthorized() {
    ns::performOnMainAndWait([this] { endAuthorized(); });
}

void AccountAuthorizeViewController::finishFailed(const std::string& message) {
    OverallMsg::sharedOverallMsg().showPromptMain(message);
    ns::performOnMainAndWait([this] {
        hidePanel();
        popIfShown();
    });
}

void AccountAuthorizeViewController::endAuthorized() {
    hidePanel();
    OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag(
        "是否关注鹤帆助手手机版？", std::static_pointer_cast<AccountAuthorizeViewController>(shared_from_this()));
}

// Only index 1 follows; any other button goes straight to the ending.
void AccountAuthorizeViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1) {
        endCreateFriend();
        return;
    }
    showPanel("正在跳转");
    startWorker([this] { getCreateFriend(); });
}

void AccountAuthorizeViewController::getCreateFriend() {
    // Following is a courtesy: whatever the service answers, the screen closes as after "取消".
    try {
        // An exception let out here would skip endCreateFriend() and leave the panel up.
        followOfficialAccount();
    } catch (const std::exception& e) {
        ns::log::debug("e:{}", e.what());
    } catch (...) {
        ns::log::debug("e:unknown");
    }
    ns::performOnMainAndWait([this] { endCreateFriend(); });
}

// Reached whether the user followed, declined or the follow failed; finishFailed() closes without
// posting "LoginSuccess".
void AccountAuthorizeViewController::endCreateFriend() {
    hidePanel();
    popIfShown();
    ns::NotificationCenter::defaultCenter().post("LoginSuccess");
}
