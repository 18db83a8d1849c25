// Posting a library item from the list: edit first, timed on the product server, at once, and the interval.
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/NavigationController.h"

void SourcesInformationViewController::editButton(ui::Button& sender) {
    index = sender.titleLabel().text().empty() ? 0 : ns::Value(sender.titleLabel().text()).intValue();
    switch (sender.tag()) {
        case 1001: SentEdit(); break;
        case 1002: SentTime(); break;
        case 1003: SentImmediately(); break;
        case 1004: SetTimeInterval(); break;
        default: break;
    }
}

void SourcesInformationViewController::SetTimeInterval() {
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent() || !timeIntervalView_) return;
    timeIntervalView_->view()->removeFromSuperview();
    timeIntervalView_->timingPicker().setCountDownDuration(OverallData::sharedOverallData()->timeInterval() * 60.0);
    view()->addSubview(timeIntervalView_->view());
    bChecktime = true;
}

void SourcesInformationViewController::SentTime() {
    const auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isAbsent() || !data->bCheckHFAccount() || !timechooseViewController_) return;
    timechooseViewController_->view()->removeFromSuperview();
    const double proposed = LibraryPosting::proposedDate(data->sentDate(), ns::Clock::now(), data->timeInterval());
    data->setSentDate(proposed);
    timechooseViewController_->timingPicker().setDate(proposed, true);
    view()->addSubview(timechooseViewController_->view());
    bChecktime = false;
}

void SourcesInformationViewController::CustomTimingPickerBtnClicked(int tag) {
    const auto data = OverallData::sharedOverallData();
    if (bChecktime) {
        if (!timeIntervalView_) return;
        if (tag == CustomTimingPickerViewController::kConfirmTag)
            data->setTimeInterval(static_cast<int>(timeIntervalView_->timingPicker().countDownDuration() / 60));
        timeIntervalView_->view()->removeFromSuperview();
        return;
    }
    if (!timechooseViewController_) return;
    timechooseViewController_->view()->removeFromSuperview();
    if (tag != CustomTimingPickerViewController::kConfirmTag) return;
    const auto item = currentItem();
    if (!item) return;
    const double when = timechooseViewController_->timingPicker().date();
    showLoading("发送中");
    ns::startWorker([self = self(), item = *item, account = data->usedUserDic()["name"].stringValue(), when] {
        self->sendWeiboTiming(item, account, when);
    });
}

void SourcesInformationViewController::sendWeiboTiming(const ns::Value& item, const std::string& account,
                                                       double when) {
    std::string result;
    try {
        result = LibraryPosting::postTimed(item, account, when, LibraryPosting::currentPlatform());
    } catch (const std::exception& e) {
        result = SentOutcome::kFailed;
    }
    ns::performOnMainAndWait([self = self(), result, when] { self->endSendWeiboTiming(result, when); });
}

void SourcesInformationViewController::endSendWeiboTiming(const std::string& result, double when) {
    const auto data = OverallData::sharedOverallData();
    if (result == LibraryPosting::kTimedOk) {
        data->setSentDate(LibraryPosting::advancedDate(when, data->timeInterval()));
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("定时提交成功", {});
    } else {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(result, {});
    }
    if (HUD) HUD->hide(true);
}

void SourcesInformationViewController::SentImmediately() {
    const auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isAbsent()) return;
    const auto item = currentItem();
    if (!item) return;
    if ((*item)["content"].stringValue().empty()) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(SentOutcome::kEmpty, {});
        return;
    }
    showLoading("发送中");
    ns::startWorker([self = self(), item = *item, nType = LibraryPosting::currentPlatform()] {
        std::string message;
        try {
            message = LibraryPosting::postNow(item, nType);
        } catch (const std::exception&) {
            message = SentOutcome::kFailed;
        }
        OverallMsg::sharedOverallMsg().showPromptMain(message);
        ns::performOnMain([self] {
            if (self->HUD) self->HUD->hide(true);
        });
    });
}

void SourcesInformationViewController::SentEdit() {
    const auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isAbsent()) {
        if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
        return;
    }
    const auto item = currentItem();
    if (!item) return;
    auto editor = std::make_shared<SourcesEditSentViewController>();
    editor->setSourcesEditDic(LibraryItem::editDictionary(*item, data->usedUserDic()["name"].stringValue()));
    presentViewController(std::make_shared<ui::NavigationController>(editor), true);
}
