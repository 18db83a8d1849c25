/*
 * Turns the sheet's send step into one private letter request and reports its outcome through
 * finishSend, once on every path.
 */
#include "Classes/Menu/Myweibo/HomeView/PrivateLetterSentViewController.h"

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterList.h"
#include "Classes/Menu/Sent/SentOutcome.h"
#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

void PrivateLetterSentViewController::sendWeiboImmediately(const Draft& draft, int nType) {
    // Type 0 is the Tencent one; any other is refused before a request is made.
    if (nType != 0) {
        finishSend(PrivateLetterList::kSinaRefused, false);
        return;
    }
    std::string reply;
    // The recipient comes from the hand-over dictionary, which has to be set before sending.
    const bool sent = OverallData::sharedOverallData()->tencentWeibo_tools()->sentPrivateMsg_Content_ErrorMsg(
        weiboInfoDic()["name"].stringValue(), draft.text, &reply);
    if (sent) {
        finishSend(SentOutcome::kSent, true);
        return;
    }
    // The service's own words, but for a letter to oneself; without a readable reply there are none.
    if (reply == "forbidden sending to yourself")
        finishSend(kToYourself, false);
    else
        finishSend(reply.empty() ? SentOutcome::kFailed : reply, false);
}
