/*
 * Signs a user in to Sina or Tencent and either binds the account to the product or adds it to the
 * local list. Tencent delivers a verifier to didReceiveVerifier, Sina a token reply to
 * request_didFinishLoadingWithResult, and both pass the waiting to a worker. With bCheckHF set,
 * the Sina path ends in a binding; the other paths build a record and meet in finishWithRecord.
 * That method crosses to the main thread, where addLocalAccount stores the list and then updates
 * the session.
 */
#include "Share_View/weibologinauthorizeViewcontroller.h"

#include <cstdint>
#include <exception>

#include "Settings/BuildSettings.h"
#include "Share_Logic/LocalAccountList.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "services/UsageStatistics.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

weibologinauthorizeViewcontroller::weibologinauthorizeViewcontroller()
    : weibologinauthorizeViewcontroller("帐号授权", "正在打开授权页面") {}

weibologinauthorizeViewcontroller::weibologinauthorizeViewcontroller(std::string title, std::string openingLabel)
    : AccountAuthorizeViewController(std::move(title), std::move(openingLabel)),
      sinaClient_(std::make_shared<sinaWeibo20>()),
      qqClient_(std::make_shared<QQWeibo>()) {
    sinaClient_->setAuthType(2);
    sinaClient_->set_consumerKey(setting("sina_app_key"));
    sinaClient_->set_consumerSecret(setting("sina_app_secret"));
    qqClient_->setAppKey(setting("tencent_app_key_2"));
    qqClient_->setAppSecret(setting("tencent_app_secret_2"));
}

weibologinauthorizeViewcontroller::~weibologinauthorizeViewcontroller() = default;

std::vector<std::string> weibologinauthorizeViewcontroller::cookieDomains() const {
    return {setting("sina_web_cookie_domain")};
}

std::optional<std::string> weibologinauthorizeViewcontroller::authorizePage() {
    if (Type == 0) return tencentAuthorizePage(*qqClient_);
    return sinaAuthorizePage();
}

std::string weibologinauthorizeViewcontroller::callbackAddress() const {
    return Type == 0 ? QQWeibo::tokenKit().callbackUrl() : oauth2Client().redirectUri;
}

void weibologinauthorizeViewcontroller::endLoadWeb() { hidePanel(); }

void weibologinauthorizeViewcontroller::didReceiveVerifier(const std::string& verifier) {
    startWorker([this, verifier] { authorizeWeibo(verifier); });
}

void weibologinauthorizeViewcontroller::authorizeWeibo(const std::string& verifier) {
    if (!tencentAccessToken(*qqClient_, verifier)) return finishFailed(kAuthorizeFailed);
    const auto user = qqClient_->getUserInfo();
    // The user may be null here. Whatever stops a record from being made shows in finishWithRecord
    // as a value that is no dictionary.
    finishWithRecord(tencentAccountRecord(*qqClient_, user.get()));
}

void weibologinauthorizeViewcontroller::request_didFinishLoadingWithResult(const ns::Value& result) {
    webView()->setHidden(true);
    // Must come before the worker starts: the look-up there passes only a uid, so the client has
    // to hold the token already.
    sinaClient_->setKeyaccess_token(result["access_token"].stringValue());
    // The look-up and the product server are awaited on a worker, so the window stays responsive.
    showPanel(exchangingLabel);
    if (bCheckHF) {
        startWorker([this, result] { authorize(result); });
    } else {
        startWorker([this, result] { addSinaAccount(result); });
    }
}

void weibologinauthorizeViewcontroller::authorize(const ns::Value& tokenReply) {
    const ns::Value record = ns::Value::dictionary({{"uid", std::to_string(tokenReply["uid"].longLongValue())},
                                                    {"token", tokenReply["access_token"].stringValue()},
                                                    {"secret", "secret"},
                                                    {"type", "SINA"}});
    bool listsRead = false;
    // bindAccount returns the reason for a refusal, or nothing when the account was bound.
    if (const auto refused = bindAccount(record, &listsRead)) return finishFailed(*refused);
    // Lists that could not be read are no failure: the account is already bound, so the user is
    // told and the sign-in still completes.
    if (!listsRead) OverallMsg::sharedOverallMsg().showPromptMain("获取账号列表异常");
    finishAuthorized();
}

void weibologinauthorizeViewcontroller::addSinaAccount(const ns::Value& tokenReply) {
    // Declared outside the try block so that a failed look-up leaves it null and the code below
    // still runs to report the outcome.
    std::shared_ptr<User> user;
    try {
        user = sinaClient_->getUserShow(static_cast<std::uint64_t>(tokenReply["uid"].longLongValue()));
    } catch (const std::exception& e) {
        // Without the user's name there is no account record: the authorization failed.
        ns::log::debug("sina user look-up failed: {}", e.what());
    }
    finishWithRecord(sinaAccountRecord(tokenReply, user.get()));
}

void weibologinauthorizeViewcontroller::finishWithRecord(const ns::Value& record) {
    bool added = false;
    // The lambda writes to a local by reference, which holds only because this call waits for it
    // to finish. A value that is no dictionary skips the main thread and fails below.
    if (record.isDictionary()) ns::performOnMainAndWait([&] { added = addLocalAccount(record); });
    if (!added) return finishFailed(kAuthorizeFailed);
    finishAuthorized();
}

bool weibologinauthorizeViewcontroller::addLocalAccount(const ns::Value& record) {
    const auto data = OverallData::sharedOverallData();
    ns::Value list = data->accountArray();
    ns::Value current = record;
    bool duplicate = false;
    // With no list yet, or with bCheckHFAccount set, the list starts over with this record alone,
    // which also becomes the current account.
    if (!list.isArray() || data->bCheckHFAccount()) {
        list = ns::Value::array({record});
    } else {
        const std::string name = record["name"].stringValue();
        const std::string usedName = data->usedUserDic()["name"].stringValue();
        std::optional<std::size_t> used;
        // One pass answers two questions, both by name alone: is the new account listed already,
        // and where does the account in use first stand? With A and B listed and B in use, adding
        // C gives no duplicate and index 1, so B stays current and the list becomes A, B, C.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string each = list[i]["name"].stringValue();
            duplicate = duplicate || each == name;
            if (!used && each == usedName) used = i;
        }
        if (duplicate) {
            // For a duplicate the list keeps its old entry and the account in use stays current.
            // The call still returns true, so the caller goes on as after an addition.
            current = data->usedUserDic();
        } else {
            list.append(record);
            // The list cannot be empty after the append. If the name in use is not found, the
            // first entry becomes current; in a list that was empty that is the new record.
            current = list[used.value_or(0)];
        }
    }
    // The list is kept before the session takes it: an account the device could not keep is not added.
    if (!LocalAccountList::store(list)) return false;
    if (duplicate) OverallMsg::sharedOverallMsg().showPromptMain("授权账号已存在，请重新授权！");
    OverallMsg::sharedOverallMsg().removeAccount();
    ns::UserDefaults::standard().removeObject("HFused_2.0");
    // Left set, this flag would make the next call start the list over and drop the accounts added
    // here.
    data->setBCheckHFAccount(false);
    data->setAccount(list);
    // Made current with the built-in identity, so the title shows the account that posts.
    if (current.isDictionary()) data->setUsingAccount_AccountSourceDic(current, {});
    data->getAccountClassification(list);
    kit::UsageStatistics::shared().event("Authorize");
    return true;
}

void weibologinauthorizeViewcontroller::followOfficialAccount() {
    if (Type == 0) {
        qqClient_->addAndDelUser_flag(setting("tencent_official_name"), 1);
        return;
    }
    // Sina takes the official account by number, where Tencent takes a name.
    sinaClient_->friendshipsCreate(static_cast<std::uint64_t>(BuildSettings::shared().integer("sina_official_uid")));
}
