/*
 * Takes the outcome of a handed-over post back to the program that asked for it. A send notes its
 * service, the outcome consumes that note, and a success puts up an alert whose answer opens the
 * caller's address; leaving through backToFront opens the same kind of address with the cancelled
 * text. The "openurl" entry of the item dictionary supplies the scheme for both.
 */
#include "Classes/Menu/SourcesInformation/OpenViewController.h"

#include "Share_Logic/OverallMsg.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

#include <algorithm>
#include <array>
#include <utility>

bool OpenViewController::isCallbackScheme(const std::string& scheme) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (scheme.empty() || !letter(scheme[0])) return false;
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [&](char c) { return letter(c) || digit(c) || c == '+' || c == '.' || c == '-'; }))
        return false;
    // Schemes ignore case, so "HTTP" is refused like "http"; the names in the list must stay lower
    // case to match.
    const std::string lower = ns::lowercaseAscii(scheme);
    constexpr std::array<const char*, 4> refused{"http", "https", "file", kScheme};
    return std::none_of(refused.begin(), refused.end(), [&](const char* name) { return lower == name; });
}

std::string OpenViewController::callbackAddress(const std::string& scheme, const std::string& text) {
    return ns::percentEscape(scheme + "://" + text, ns::EscapeFlavour::UrlCharacters);
}

void OpenViewController::callBack(const char* text) {
    openUrl_ = callbackAddress(SourcesEditDic()["openurl"].stringValue(), text);
    ui::Application::shared().openURL(openUrl_);
}

void OpenViewController::canceClick() { callBack(kCancelled); }

void OpenViewController::backToFront() {
    canceClick();
    SourcesEditSentViewController::backToFront();
}

void OpenViewController::sendWeiboImmediately(const Draft& draft, int nType) {
    // The service is noted on the main thread, where its outcome takes it: the worker touches it no more after that,
    // so a send that ends never reaches into the next one.
    auto self = std::static_pointer_cast<OpenViewController>(shared_from_this());
    // Waiting here puts the note in place before the base class starts a send that could report
    // its outcome.
    ns::performOnMainAndWait([self, nType] { self->immediateService_ = nType; });
    SourcesEditSentViewController::sendWeiboImmediately(draft, nType);
}

void OpenViewController::showSendOutcome(const std::string& message, bool sent) {
    // Taking the note empties it on failure too, so a failed send leaves nothing for a later
    // outcome to mistake for its own.
    const std::optional<int> service = std::exchange(immediateService_, std::nullopt);
    if (!(service && sent)) {
        SourcesEditSentViewController::showSendOutcome(message, sent);
        return;
    }
    // Tencent's success reads without the exclamation mark.
    const std::string shown = *service == 0 ? kTencentSent : message;
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag(
        shown, std::static_pointer_cast<OpenViewController>(shared_from_this()), kSentAlertTag);
}

void OpenViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // The tag tells the success alert from the base class's alerts, which go on to its own
    // handler.
    if (alert.tag() == kSentAlertTag) {
        callBack(kCompleted);
        return;
    }
    SourcesEditSentViewController::alertView_clickedButtonAtIndex(alert, buttonIndex);
}
