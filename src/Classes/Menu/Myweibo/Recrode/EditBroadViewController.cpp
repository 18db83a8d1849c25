/*
 * Edits a timed repost that the server already holds, using the timed record editor without its
 * picture buttons. The whole record is kept, because sendWeiboTiming sends its relay fields and
 * ids back beside the new text and moment.
 */
#include "Classes/Menu/Myweibo/Recrode/EditBroadViewController.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

void EditBroadViewController::setWeiboInfoDic(ns::Value record) {
    // Moved first, so the next line has to read from the member and not from the emptied
    // parameter.
    weiboInfoDic_ = std::move(record);
    takeRecord(weiboInfoDic_["content"].stringValue(), weiboInfoDic_["sendtime"].stringValue());
}

void EditBroadViewController::viewDidLoad() {
    // The base class comes first, as the buttons changed below are taken to exist.
    TimedRecordEditor::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("未转播"));
    showBackArrow("取消");
    cameraButton->setHidden(true);
    photoButton->setHidden(true);
    synchronousButton->setEnabled(false);
    // The three buttons left are spread evenly, 115 points apart.
    friendButton->setFrame({25, 5, 30, 30});
    topicButton->setFrame({140, 5, 30, 30});
    expressionButton->setFrame({255, 5, 30, 30});
}

void EditBroadViewController::viewWillAppear(bool animated) {
    TimedRecordEditor::viewWillAppear(animated);
    hideKeyBoard();
    sendbarButton->setEnabled(true);
}

void EditBroadViewController::sendWeiboTiming(const Draft& draft, const std::string& account) {
    const auto moment = savedMoment(draft);
    // Without a valid moment the service is not called, and the send ends as failed.
    if (!moment) {
        finishSend(kBadMoment, false);
        return;
    }
    std::string error;
    const bool saved =
        Service::editBoardWeibo_Content_Relay_nickname_Relay_username_Relay_wid_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
            account, draft.text, weiboInfoDic_["relay_nickname"].stringValue(),
            weiboInfoDic_["relay_username"].stringValue(), weiboInfoDic_["wid"].stringValue(), moment->date(),
            moment->hour(), moment->minute(), OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0,
            draft.isTime, weiboInfoDic_["cid"].stringValue(), &error);
    // A failure without an error text is reported as a network failure.
    finishSend(saved ? kSaved : (error.empty() ? SentOutcome::kNetwork : error), saved);
}
