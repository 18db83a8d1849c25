// Posting a library item from the list: edit first, timed on the product server, at once, and the interval.
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/OverallData.h"
#include "ui/Button.h"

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

// The list's actions do nothing without a current account; the timed post also needs the product account.
void SourcesInformationViewController::SetTimeInterval() {
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) return;
    poster_->SetTimeInterval();
}

void SourcesInformationViewController::SentTime() {
    const auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isAbsent() || !data->bCheckHFAccount()) return;
    poster_->SentTime();
}

void SourcesInformationViewController::SentImmediately() {
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) return;
    poster_->SentImmediately();
}

void SourcesInformationViewController::SentEdit() {
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) {
        if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
        return;
    }
    poster_->SentEdit();
}
