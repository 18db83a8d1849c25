#include "Classes/Menu/sentRecord/TimedRecordEditor.h"

#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

void TimedRecordEditor::loadMoment(const std::string& sendtime) {
    strTime_ = sendtime;
    timechooseViewController()->view()->removeFromSuperview();
    if (const auto moment = TimedMoment::fromText(strTime_))
        TimedRecord::showMoment(*timeButton, *moment, false, timeFontSize_);
    setIsTime("1");
}

std::optional<TimedMoment> TimedRecordEditor::savedMoment(const Draft& draft) const {
    if (bCheckeditTime && draft.dateTiming) return TimedMoment::fromDate(*draft.dateTiming).onServer();
    if (const auto moment = TimedMoment::fromText(strTime_)) return moment->onServer();
    return std::nullopt;
}

void TimedRecordEditor::cancelButtonClick() {
    Service::ClearText();
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

void TimedRecordEditor::sendButtonClick() {
    showSendingOverlay();
    startSending([this, draft = currentDraft(),
                  account = OverallData::sharedOverallData()->usedUserDic()["name"].stringValue()] {
        sendWeiboTiming(draft, account);
    });
}

void TimedRecordEditor::CustomTimingPickerBtnClicked(int tag, double date) {
    // A confirmed moment leaves the location button as it was; only a cancel enables it.
    const bool locationEnabled = photoButton->isEnabled();
    SentBaseViewController::CustomTimingPickerBtnClicked(tag, date);
    if (tag == CustomTimingPickerViewController::kConfirmTag) {
        photoButton->setEnabled(locationEnabled);
        bCheckeditTime = true;
        TimedRecord::showMoment(*timeButton, TimedMoment::fromDate(date), true, timeFontSize_);
    }
    EditorTextView->becomeFirstResponder();
}

void TimedRecordEditor::ClearData() {
    SentBaseViewController::ClearData();
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}
