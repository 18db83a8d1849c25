/*
 * Reposts a status through the current account's client or stores the repost on the product server
 * for a later time. The repost dictionary has to be set before the view appears, because
 * viewWillAppear places the cursor by the chain length recorded with it. Both ways of sending
 * report their outcome through finishSend, with a message and a success flag.
 */
#include "Classes/Menu/BroadcastList/BroadSentViewController.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"

void BroadSentViewController::setWeiboInfoDic(ns::Value info) {
    weiboInfoDic_ = std::move(info);
    if (weiboInfoDic_["status"].intValue() != 1) return;
    // Name "a" and text "hi" give "//@a:hi", 7 units. The length is kept in UTF-16 units, the same
    // measure viewWillAppear applies to the editor's text.
    const std::string chain = "//@" + weiboInfoDic_["name"].stringValue() + ":" + weiboInfoDic_["text"].stringValue();
    broadTextLent = ns::utf16Length(chain);
    setOpeningText(chain);
}

void BroadSentViewController::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    dressAsSheet("转播");
}

void BroadSentViewController::viewWillAppear(bool animated) {
    SentBaseViewController::viewWillAppear(animated);
    const std::size_t length = ns::utf16Length(EditorTextView->text());
    // Puts the cursor just before the chain: 10 units of text with a chain of 7 give position 3.
    // The min keeps the unsigned subtraction from wrapping when the text has become shorter than
    // the chain.
    EditorTextView->setSelectedRange({length - std::min(length, broadTextLent), 0});
    hideKeyBoard();
    sendbarButton->setEnabled(true);
}

void BroadSentViewController::cancelButtonClick() { leaveSheet(); }

void BroadSentViewController::sendButtonClick() { sendToCurrentAccount(currentDraft()); }

void BroadSentViewController::ClearData() {
    SentBaseViewController::ClearData();
    backToFront();
}

void BroadSentViewController::sendWeiboImmediately(const Draft& draft, int nType) {
    // The id is checked for both services, although the Tencent call below passes the original
    // string.
    const auto id = statusIdOf(weiboInfoDic_["weiId"].stringValue());
    if (!id) {
        finishSend("转发失败", false);
        return;
    }
    const auto data = OverallData::sharedOverallData();
    if (nType != 1) {
        const bool sent =
            data->tencentWeibo_tools()->sendComment_reid_type(draft.text, weiboInfoDic_["weiId"].stringValue(), 1);
        finishSend(sent ? "转发成功" : "转发失败", sent);
        return;
    }
    // Remembered outside the try block, because the handler must translate the error code with the
    // table of the interface that was called.
    const bool oldApi = data->bCheckHFAccount() && !data->bCheckSian2();
    try {
        if (oldApi)
            data->sinaWeibo_tools()->statusRepost_status_withComment(*id, draft.text, false);
        else
            data->sinaWeibo2_tools()->statusRepost_status_withComment(*id, draft.text, false);
    } catch (const ServerSideException& e) {
        finishSend(oldApi ? SentOutcome::sinaOldApiFailure(e.error) : SentOutcome::sinaFailure(e.error), false);
        return;
    }
    finishSend("转发成功", true);
}

void BroadSentViewController::sendWeiboTiming(const Draft& draft, const std::string& account) {
    // A draft without a date counts as now. The moment is converted with onServer before it is
    // split into date, hour and minute.
    const TimedMoment moment = TimedMoment::fromDate(draft.dateTiming.value_or(ns::Clock::now())).onServer();
    std::string error;
    const bool stored =
        Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
            account, draft.text, moment.date(), moment.hour(), moment.minute(),
            OverallData::sharedOverallData()->nUsedType(), draft.isTime, weiboInfoDic_["name"].stringValue(),
            weiboInfoDic_["uid"].stringValue(), weiboInfoDic_["weiId"].stringValue(), &error);
    // The error text filled in by the call takes precedence; an empty one is reported as a network
    // failure.
    finishSend(stored ? "定时转发成功" : (error.empty() ? SentOutcome::kNetwork : error), stored);
}
