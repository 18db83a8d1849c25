/*
 * Runs an authorization from page to stored record, with Type choosing Tencent (0) or Sina
 * (anything else). Tencent's keys and token live in qqClient_ and its flow enters through
 * didReceiveVerifier(), while Sina's token arrives as the reply in
 * request_didFinishLoadingWithResult(). Both meet in beginauthorize(), whose worker registers the
 * token with the service, merges the resulting fields into the session's record, then goes to the
 * main thread to update SourceInfo and call endauthorize(). SourceInfo, accountName and
 * sourceName, and tencentUid for Tencent, must be filled before the page is used.
 */
#include "Share_View/CustomSourceAuthorizeView.h"

#include <cstdint>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

CustomSourceAuthorizeView::CustomSourceAuthorizeView()
    : AuthorizeWebViewController("自定义来源授权", "正在打开授权页面"), qqClient_(std::make_shared<QQWeibo>()) {}

CustomSourceAuthorizeView::~CustomSourceAuthorizeView() = default;

std::vector<std::string> CustomSourceAuthorizeView::cookieDomains() const {
    return {BuildSettings::shared().string("sina_web_cookie_domain")};
}

AuthorizeWebViewController::OAuth2Client CustomSourceAuthorizeView::oauth2Client() const {
    return {SourceInfo["appkey"].stringValue(), SourceInfo["appSerice"].stringValue(),
            SourceInfo["binUrl"].stringValue()};
}

std::optional<std::string> CustomSourceAuthorizeView::authorizePage() {
    if (Type != 0) return sinaAuthorizePage();
    // Set here rather than in the constructor, because SourceInfo is filled only after
    // construction.
    qqClient_->setAppKey(SourceInfo["appkey"].stringValue());
    qqClient_->setAppSecret(SourceInfo["appSerice"].stringValue());
    return tencentAuthorizePage(*qqClient_);
}

std::string CustomSourceAuthorizeView::callbackAddress() const {
    return Type == 0 ? QQWeibo::tokenKit().callbackUrl() : oauth2Client().redirectUri;
}

void CustomSourceAuthorizeView::endLoadWeb() { hidePanel(); }

// The empty reply is enough for Tencent: its token is exchanged on the worker from verifierAccess,
// and authorizeTencent() reads it from qqClient_.
void CustomSourceAuthorizeView::didReceiveVerifier(const std::string&) { beginauthorize({}); }

void CustomSourceAuthorizeView::request_didFinishLoadingWithResult(const ns::Value& result) {
    webView()->setHidden(true);
    beginauthorize(result);
}

void CustomSourceAuthorizeView::beginauthorize(const ns::Value& tokenReply) {
    showPanel("正在授权");
    startWorker([this, tokenReply] {
        // A Tencent token that was not granted is a failed exchange like any other; a token the product server
        // refuses points at the identity.
        if (Type == 0 && !tencentAccessToken(*qqClient_, verifierAccess))
            return ns::performOnMainAndWait([this] { endauthorize(kAuthorizeFailed); });
        const ns::Value fields = Type == 0 ? authorizeTencent() : authorizeSina(tokenReply);
        if (fields.isDictionary()) {
            // The session's record changes in one step, so a list reading it meanwhile sees it whole.
            const auto platform = Type == 0 ? OverallData::Platform::tencent : OverallData::Platform::sina;
            // Only the returned fields are overwritten, so the rest of the record, such as its
            // keys, stays. Nothing is created when sourceName has no dictionary there.
            OverallData::sharedOverallData()->updateAccountSources(platform, accountName, [&](ns::Value& identities) {
                ns::Value record = identities[sourceName];
                if (!record.isDictionary()) return;
                for (const auto& [field, value] : fields.members()) record.set(field, value);
                identities.set(sourceName, std::move(record));
            });
        }
        // Capturing fields by reference holds only because the worker waits here until the block
        // has run.
        ns::performOnMainAndWait([this, &fields] {
            if (fields.isDictionary())
                for (const auto& [field, value] : fields.members()) SourceInfo.set(field, value);
            endauthorize(fields.isDictionary() ? "ok" : "绑定授权失败，请检查来源是否正确");
        });
    });
}

ns::Value CustomSourceAuthorizeView::authorizeSina(const ns::Value& tokenReply) {
    const std::string token = tokenReply["access_token"].stringValue();
    const std::string uid = tokenReply["uid"].stringValue();
    const ns::Value answer = Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
        SourceInfo["appkey"].stringValue(), SourceInfo["appSerice"].stringValue(), token, "",
        tokenReply["expires_in"].stringValue(), uid, 1, nullptr);
    // The empty value tells beginauthorize() that registration was refused, so neither the session
    // nor SourceInfo is changed.
    if (!answer.isDictionary()) return {};
    // The service is sent the lifetime as received, but the record keeps a moment: expires_in 3600
    // at second 1000000 is stored as "1003600".
    const std::int64_t expires = ns::Clock::nowWholeSeconds() + tokenReply["expires_in"].longLongValue();
    return ns::Value::dictionary({{"token", token},
                                  {"tokenSerice", token},
                                  {"expires", std::to_string(expires)},
                                  {"sourceType", "1"},
                                  {"accountbid", answer["bid"].stringValue()},
                                  {"uid", uid}});
}

// Needs the token exchange in beginauthorize() to have succeeded first. No "expires" field is
// returned, so a value already in the record stays.
ns::Value CustomSourceAuthorizeView::authorizeTencent() {
    const ns::Value answer = Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
        qqClient_->appKey(), qqClient_->appSecret(), qqClient_->tokenKey(), qqClient_->tokenSecret(), "0", tencentUid,
        0, nullptr);
    if (!answer.isDictionary()) return {};
    return ns::Value::dictionary({{"token", qqClient_->tokenKey()},
                                  {"tokenSerice", qqClient_->tokenSecret()},
                                  {"sourceType", "1"},
                                  {"accountbid", answer["bid"].stringValue()},
                                  {"uid", tencentUid}});
}

// Only the exact text "ok" counts as success; any other text is shown to the user as it is. The
// page is left in both cases.
void CustomSourceAuthorizeView::endauthorize(const std::string& result) {
    hidePanel();
    if (result != "ok") OverallMsg::sharedOverallMsg().showPromptMain(result);
    popIfShown(true);
}
