/*
 * Keeps two moments for a stored record: its own text in strTime_ and the one confirmed in the
 * picker. takeRecord sets the first, CustomTimingPickerBtnClicked marks the second as confirmed,
 * and both the time button and savedMoment prefer the confirmed one. Saving takes a draft first
 * and then runs the subclass's sendWeiboTiming through startSending.
 */
#include "Classes/Menu/sentRecord/TimedRecordEditor.h"

#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

void TimedRecordEditor::takeRecord(const std::string& content, const std::string& sendtime) {
    setOpeningText(content);
    strTime_ = sendtime;
    setIsTime("1");
    bCheckDate = true;
}

void TimedRecordEditor::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    timechooseViewController()->view()->removeFromSuperview();
    showHeldMoment();
}

void TimedRecordEditor::showHeldMoment() {
    photoButton->setEnabled(locationFreed_);
    if (isTime() != "1") return;
    // A confirmed moment is shown padded and the record's own without padding. If the record's
    // text cannot be read, the button is left untouched.
    if (bCheckeditTime && dateTiming())
        TimedRecord::showMoment(*timeButton, TimedMoment::fromDate(*dateTiming()), true, timeFontSize_);
    else if (const auto moment = TimedMoment::fromText(strTime_))
        TimedRecord::showMoment(*timeButton, *moment, false, timeFontSize_);
}

std::optional<TimedMoment> TimedRecordEditor::savedMoment(const Draft& draft) const {
    // Does not ask whether timing is on, so a moment confirmed once is still saved after a later
    // cancel. onServer converts it to the product server's clock.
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
    // Draft and account are captured by value before the work starts, so later typing or an
    // account switch does not change what is saved.
    startSending([this, draft = currentDraft(),
                  account = OverallData::sharedOverallData()->usedUserDic()["name"].stringValue()] {
        sendWeiboTiming(draft, account);
    });
}

void TimedRecordEditor::CustomTimingPickerBtnClicked(int tag, double date) {
    SentBaseViewController::CustomTimingPickerBtnClicked(tag, date);
    if (tag == CustomTimingPickerViewController::kConfirmTag)
        bCheckeditTime = true;
    else
        locationFreed_ = true;
    showHeldMoment();
    EditorTextView->becomeFirstResponder();
}

void TimedRecordEditor::ClearData() {
    SentBaseViewController::ClearData();
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}
