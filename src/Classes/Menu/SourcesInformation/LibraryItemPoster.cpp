/*
 * Carries out the posting actions for whatever item the screen names at that moment. Both picker
 * panels report to one callback, and bChecktime, set when a panel is shown, tells it which of them
 * was answered. Interval and proposed date live in the shared OverallData, so they outlast this
 * object. Network posts run on a worker that holds a shared reference to the poster, and the
 * screen is looked up again afterwards because it may have gone in the meantime.
 */
#include "Classes/Menu/SourcesInformation/LibraryItemPoster.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "ui/DatePicker.h"
#include "ui/NavigationController.h"

LibraryItemPoster::LibraryItemPoster(std::weak_ptr<ui::ViewController> screen) : screen_(std::move(screen)) {}

// The pointer does not keep the screen alive, so callers use it at once and ask again after a
// worker has finished. Null when the screen is gone.
LibraryPostingHost* LibraryItemPoster::host() const {
    const auto screen = screen_.lock();
    return screen ? dynamic_cast<LibraryPostingHost*>(screen.get()) : nullptr;
}

void LibraryItemPoster::makePanels() {
    // Built on first use and then reused. This cannot move to the constructor: weak_from_this() is
    // empty until a shared_ptr owns the poster.
    if (timechooseViewController_) return;
    timechooseViewController_ = std::make_shared<CustomTimingPickerViewController>();
    timechooseViewController_->setDelegate(weak_from_this());
    timeIntervalView_ = std::make_shared<CustomTimingPickerViewController>();
    timeIntervalView_->setBChangeDateType(2);
    timeIntervalView_->setDelegate(weak_from_this());
}

void LibraryItemPoster::SetTimeInterval() {
    const auto screen = screen_.lock();
    if (!screen) return;
    makePanels();
    timeIntervalView_->view()->removeFromSuperview();
    // The interval is kept in minutes and the picker counts in seconds: 5 becomes 300.
    timeIntervalView_->timingPicker().setCountDownDuration(OverallData::sharedOverallData()->timeInterval() * 60.0);
    screen->view()->addSubview(timeIntervalView_->view());
    bChecktime = true;
}

void LibraryItemPoster::SentTime() {
    const auto screen = screen_.lock();
    if (!screen) return;
    makePanels();
    const auto data = OverallData::sharedOverallData();
    timechooseViewController_->view()->removeFromSuperview();
    const double proposed = LibraryPosting::proposedDate(data->sentDate(), ns::Clock::now(), data->timeInterval());
    // Stored before the user answers, so the proposal stays in place even when the panel is
    // cancelled.
    data->setSentDate(proposed);
    timechooseViewController_->timingPicker().setDate(proposed, true);
    screen->view()->addSubview(timechooseViewController_->view());
    bChecktime = false;
}

void LibraryItemPoster::CustomTimingPickerBtnClicked(int tag) {
    const auto data = OverallData::sharedOverallData();
    if (bChecktime) {
        // The division gives minutes and the cast drops the fraction: 330 seconds are stored as 5.
        // Any other tag closes the panel and leaves the interval as it was.
        if (tag == CustomTimingPickerViewController::kConfirmTag)
            data->setTimeInterval(static_cast<int>(timeIntervalView_->timingPicker().countDownDuration() / 60));
        timeIntervalView_->view()->removeFromSuperview();
        return;
    }
    timechooseViewController_->view()->removeFromSuperview();
    auto* screen = host();
    if (tag != CustomTimingPickerViewController::kConfirmTag || !screen) return;
    // The item is asked for on confirm, not when the panel opened; without one the panel just
    // closes.
    const auto item = screen->postedItem();
    if (!item) return;
    const double when = timechooseViewController_->timingPicker().date();
    screen->showLoading("发送中");
    // Item, account and date are copied before the worker starts, so later changes on the screen
    // or of the current account do not affect this post.
    ns::startWorker([self = shared_from_this(), item = *item, account = data->usedUserDic()["name"].stringValue(), when] {
        self->sendWeiboTiming(item, account, when);
    });
}

void LibraryItemPoster::sendWeiboTiming(const ns::Value& item, const std::string& account, double when) {
    std::string result;
    try {
        result = LibraryPosting::postTimed(item, account, when, LibraryPosting::currentPlatform());
    } catch (const std::exception& e) {
        // An exception becomes an ordinary result, so the step below still runs and takes the
        // progress panel away.
        result = SentOutcome::kFailed;
    }
    ns::performOnMainAndWait([self = shared_from_this(), result, when] { self->endSendWeiboTiming(result, when); });
}

void LibraryItemPoster::endSendWeiboTiming(const std::string& result, double when) {
    const auto data = OverallData::sharedOverallData();
    if (result == LibraryPosting::kTimedOk) {
        // Advances from the date that was posted, not from the stored proposal, so the next timed
        // post follows the user's own choice. After a failure the stored date is untouched.
        data->setSentDate(LibraryPosting::advancedDate(when, data->timeInterval()));
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("定时提交成功", {});
    } else {
        // Any result other than kTimedOk is itself the text shown to the user.
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(result, {});
    }
    if (auto* screen = host()) screen->hideLoading();
}

void LibraryItemPoster::SentImmediately() {
    auto* screen = host();
    const auto item = screen ? screen->postedItem() : std::nullopt;
    if (!item) return;
    // Text is required here: an item with only a picture is turned away before the progress panel
    // appears.
    if ((*item)["content"].stringValue().empty()) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(SentOutcome::kEmpty, {});
        return;
    }
    screen->showLoading("发送中");
    // The platform is read in the capture list, on the calling thread, before the worker runs.
    ns::startWorker([self = shared_from_this(), item = *item, nType = LibraryPosting::currentPlatform()] {
        std::string message;
        try {
            message = LibraryPosting::postNow(item, nType);
        } catch (const std::exception&) {
            message = SentOutcome::kFailed;
        }
        // Success and failure share this prompt, since message holds either the result of postNow
        // or kFailed. It is shown even if the screen has gone; only hiding the panel needs the
        // screen.
        OverallMsg::sharedOverallMsg().showPromptMain(message);
        ns::performOnMain([self] {
            if (auto* done = self->host()) done->hideLoading();
        });
    });
}

void LibraryItemPoster::SentEdit() {
    // Holding the locked screen for the whole call keeps the pointer from host() valid. Nothing is
    // posted here: the editor receives a newly built dictionary, and the library item stays
    // unchanged.
    const auto screen = screen_.lock();
    const auto item = screen ? host()->postedItem() : std::nullopt;
    if (!item) return;
    auto editor = std::make_shared<SourcesEditSentViewController>();
    editor->setSourcesEditDic(
        LibraryItem::editDictionary(*item, OverallData::sharedOverallData()->usedUserDic()["name"].stringValue()));
    screen->presentViewController(std::make_shared<ui::NavigationController>(editor), true);
}
