/*
 * Turns the post editor of the base class into a feedback form with a prepared text. The text goes
 * into the editor and into Service together, and changeAccountShow decides whether it survives by
 * comparing the name it was written for with the current one. Sending passes the current draft to
 * sendToCurrentAccount.
 */
#include "Classes/Menu/FeedbackViewController.h"

#include "AppVersion.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/Text.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"

namespace {

std::string currentName() { return OverallData::sharedOverallData()->usedUserDic()["name"].stringValue(); }

}  // namespace

// Type 1 gets the first mention, any other type the second. On system version 6.1 the topic is
// followed by "(ios6.1)" and then the application version.
std::string FeedbackViewController::feedbackText() {
    const bool sina = OverallData::sharedOverallData()->nUsedType() == 1;
    return "#鹤帆助手手机版反馈#(ios" + ui::Device::systemVersion() + ")" + kAppVersion + "版" +
           (sina ? "@鹤帆助手手机版" : "@hefan-app");
}

void FeedbackViewController::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    keepsSendItem = true;
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("发表反馈意见"));
    if (accountButton) accountButton->setEnabled(false);
    if (listlogbaseView) listlogbaseView->setHidden(true);
    synchronousButton->setEnabled(false);
    sourceButton->setEnabled(false);
    faceBackImgview->setHidden(true);
    // Storing the name here does not suppress the first prefill, because changeAccountShow also
    // wants a text in Service before it returns early.
    userName_ = currentName();
    showBackArrow("返回");
}

void FeedbackViewController::viewWillAppear(bool animated) {
    SentBaseViewController::viewWillAppear(animated);
    EditorTextView->becomeFirstResponder();
}

void FeedbackViewController::changeAccountShow() {
    SentBaseViewController::changeAccountShow();
    if (!EditorTextView) return;
    // A return from a picker keeps what the user wrote; another account gets its own text.
    if (userName_ == currentName() && Service::getText()) return;
    // Updated together with the text, so the next call compares against the account this text was
    // written for.
    userName_ = currentName();
    prefill();
}

void FeedbackViewController::prefill() {
    const std::string text = feedbackText();
    EditorTextView->setText(text);
    Service::setText(text);
}

void FeedbackViewController::TopicButtonClick() {
    const std::string text = EditorTextView->text() + "##";
    EditorTextView->setText(text);
    // Puts the cursor between the two # signs. Positions count UTF-16 units: "ab##" has length 4,
    // so the cursor lands at 3.
    EditorTextView->setSelectedRange({ns::utf16Length(text) - 1, 0});
}

void FeedbackViewController::ExpressionButtonClick() {
    // Before the editor ever had a cursor, emoticons go after the prefilled text, not in front of its topic.
    if (textLocation == 0) textLocation = static_cast<int>(ns::utf16Length(EditorTextView->text()));
    SentBaseViewController::ExpressionButtonClick();
}

void FeedbackViewController::ClearData() {
    SentBaseViewController::ClearData();
    // Runs after the base class has cleared, so the form ends up with the feedback text again.
    prefill();
}

void FeedbackViewController::sendButtonClick() { sendToCurrentAccount(currentDraft()); }

void FeedbackViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
