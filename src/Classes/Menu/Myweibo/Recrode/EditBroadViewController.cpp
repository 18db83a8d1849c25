#include "Classes/Menu/Myweibo/Recrode/EditBroadViewController.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

void EditBroadViewController::viewDidLoad() {
    TimedRecordEditor::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("未转播"));
    showBackArrow("取消");
    cameraButton->setHidden(true);
    photoButton->setHidden(true);
    synchronousButton->setEnabled(false);
    friendButton->setFrame({25, 5, 30, 30});
    topicButton->setFrame({140, 5, 30, 30});
    expressionButton->setFrame({255, 5, 30, 30});
    // The record fills the editor once: a view made again after a memory warning shows what the person has made of
    // it since, the moment held included (one confirmed in the picker, else the record's own).
    if (!filled_) {
        filled_ = true;
        getloadData();
    } else if (bCheckDate && dateTiming()) {
        TimedRecord::showMoment(*timeButton, TimedMoment::fromDate(*dateTiming()), true, kTimeFontSize);
    } else if (bCheckDate) {
        loadMoment(strTime());
    }
}

void EditBroadViewController::getloadData() {
    Service::setText(weiboInfoDic_["content"].stringValue());
    loadMoment(weiboInfoDic_["sendtime"].stringValue());
    bCheckDate = true;
}

void EditBroadViewController::viewWillAppear(bool animated) {
    TimedRecordEditor::viewWillAppear(animated);
    hideKeyBoard();
    sendbarButton->setEnabled(true);
}

void EditBroadViewController::sendWeiboTiming(const Draft& draft, const std::string& account) {
    const auto moment = savedMoment(draft);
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
    finishSend(saved ? kSaved : (error.empty() ? SentOutcome::kNetwork : error), saved);
}
