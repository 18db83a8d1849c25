/*
 * Fills the composer from a quoted status, a user name or a stored draft, and decides what becomes
 * of a draft on leaving and after sending. The setters run before the view exists and only store
 * the text, picture address and send time; viewDidLoad then puts the time and picture on screen.
 * fromUnsend_ and index_ tell a reopened draft from new content and steer the cancel and clean-up
 * paths.
 */
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"

#include "Classes/Menu/Sent/TimedMoment.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "foundation/Files.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

#include <utility>

DetialWeiboSentViewController::DetialWeiboSentViewController() {
    keepsPictureBytes = true;
    keepsContentAfterBroadcast = true;
}

void DetialWeiboSentViewController::setDetialStatus(std::shared_ptr<Status> status) {
    detialStatus_ = std::move(status);
    if (!detialStatus_) return;
    // For a repost the inner status is quoted: if B reposts A's text with a remark, the composer
    // opens with A's text and not the remark.
    const Status& quoted = detialStatus_->retweeted_status ? *detialStatus_->retweeted_status : *detialStatus_;
    setOpeningText(quoted.text.value_or(""));
    // The thumbnail decides whether a picture is attached at all. The original goes out when there
    // is one, while the small one is what the picture view loads.
    if (quoted.thumbnail_pic && !quoted.thumbnail_pic->empty()) {
        setDetialimageUrl(quoted.original_pic ? quoted.original_pic : quoted.thumbnail_pic);
        pictureAddress_ = *quoted.thumbnail_pic;
    }
}

void DetialWeiboSentViewController::setUserName(std::optional<std::string> name) {
    userName_ = std::move(name);
    if (userName_) setOpeningText("@" + *userName_);
}

void DetialWeiboSentViewController::setUnsendDic(ns::Value record) {
    unsendDic_ = std::move(record);
    setOpeningText(unsendDic_["content"].stringValue());
    momentToTake_ = unsendDic_["sendtime"].asString();
    if (const auto picture = unsendDic_["picture"].asString()) {
        setDetialimageUrl(*picture);
        pictureAddress_ = *picture;
    }
    if (const auto file = unsendDic_["localpicture"].asString())
        if (const auto image = gfx::Image::fromFile(*file)) setDataImage(image->jpegData(1.0));
}

void DetialWeiboSentViewController::viewDidLoad() {
    SentViewController::viewDidLoad();
    // Runs after the base class has built its controls, since taking the moment sets the timing
    // and showing it changes the time button.
    takeDraftMoment();
    showPictureByAddress();
    showDraftMoment();
    // The title shows the current account, but it cannot be switched here.
    if (accountButton) accountButton->setEnabled(false);
    if (listlogbaseView) listlogbaseView->setHidden(true);
    sendbarButton->setEnabled(true);
}

void DetialWeiboSentViewController::takeDraftMoment() {
    // Taken as the composer first shows, as a picked moment is; a view made again after a memory warning shows the
    // moment the person left.
    if (!momentToTake_) return;
    // The exchange empties momentToTake_, so a second viewDidLoad stops at the check above and
    // does not put the draft's time back over one picked since.
    const std::string sendtime = *std::exchange(momentToTake_, std::nullopt);
    const auto moment = TimedMoment::fromText(sendtime);
    if (!moment) {
        OverallMsg::sharedOverallMsg().showPromptMain("草稿的定时时间无效，请重新选择时间");
        return;
    }
    // Kept so that showDraftMoment can tell this moment from one picked later: the small font
    // applies only while dateTiming() still equals it.
    draftMoment_ = moment->secondsSince1970();
    CustomTimingPickerBtnClicked(2, *draftMoment_);
    setUnSenddateStr(sendtime);
}

void DetialWeiboSentViewController::showPictureByAddress() {
    // Only while it is still the picture attached: none deleted or put in its place.
    if (!pictureAddress_ || !detialimageUrl() || dataImage() || libraryUrl()) return;
    kit::ImageCache::shared().setImageWithURL(*PhotoShowImageView, *pictureAddress_);
    photoMarkButton->setHidden(false);
    if (fromUnsend_) deletePhotoButton->setHidden(false);
}

void DetialWeiboSentViewController::showDraftMoment() {
    // A reopened draft's moment is drawn smaller than a freshly picked one.
    if (bCheckDate && draftMoment_ && dateTiming() == draftMoment_)
        timeButton->titleLabel().setFont(gfx::Font::systemFontOfSize(10));
}

void DetialWeiboSentViewController::viewWillAppear(bool animated) {
    SentViewController::viewWillAppear(animated);
    if (listlogbaseView) listlogbaseView->setHidden(true);
    // Follows the picture really shown, so the delete button is hidden whenever the picture view
    // is empty.
    deletePhotoButton->setHidden(PhotoShowImageView->image() == nullptr);
}

void DetialWeiboSentViewController::sendButtonClick() {
    if (EditorTextView->text().empty()) return;
    SentViewController::sendButtonClick();
}

void DetialWeiboSentViewController::cancelButtonClick() {
    if (!fromUnsend_) {
        if (EditorTextView->text().empty() && !dataImage()) {
            backToFront();
            return;
        }
        // New content has no place in the list. With -1 set first, a save from the leave sheet
        // does not use a position left by the opener.
        index_ = -1;
        offerDraft();
        return;
    }
    // Only the text is compared with the record. When it is unchanged the draft is saved at index_
    // and the composer closes without asking.
    if (EditorTextView->text() == unsendDic_["content"].stringValue()) {
        saveUnsendWeibo(index_);
        backToFront();
        return;
    }
    offerDraft();
}

void DetialWeiboSentViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Button 1 of the leave sheet saves at index_, which is -1 for new content and the list
    // position for a draft; other answers go to the base class.
    if (sheet.tag() == kLeaveSheetTag && buttonIndex == 1) {
        saveUnsendWeibo(index_);
        backToFront();
        return;
    }
    SentViewController::actionSheet_clickedButtonAtIndex(sheet, buttonIndex);
}

void DetialWeiboSentViewController::ClearData() {
    SentViewController::ClearData();
    if (!fromUnsend_) return;
    forgetDraft();
    backToFront();
}

void DetialWeiboSentViewController::forgetDraft() {
    const auto list = GlobalMethods::unsendList();
    if (!list) return;
    const auto& drafts = list->items();
    // The record is looked up by value, not by index_. Of several equal records only the first is
    // deleted, and the return ends the walk as soon as the list has changed.
    for (std::size_t at = 0; at < drafts.size(); ++at) {
        if (drafts[at] == unsendDic_) {
            GlobalMethods::deleteUnsendWeibo(static_cast<int>(at));
            return;
        }
    }
}
