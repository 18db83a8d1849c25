/*
 * Fills the timed-post editor from a stored record and sends the changes back as an edit of that
 * record. setEditorRecordDic has to run before the view loads, because loading shows the text,
 * moment and thumbnail it took over. On save, sendWeiboTiming settles the moment, then the picture
 * reference, then calls the edit service with the record's "cid". A step that fails goes to
 * finishSend with its own message, and the later steps do not run.
 */
#include "Classes/Menu/sentRecord/EditorRecordViewController.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

void EditorRecordViewController::setEditorRecordDic(ns::Value record) {
    editorRecordDic_ = std::move(record);
    // Reads from the member, because the parameter has already been moved from.
    takeRecord(editorRecordDic_["content"].stringValue(), editorRecordDic_["sendtime"].stringValue());
}

void EditorRecordViewController::viewDidLoad() {
    TimedRecordEditor::viewDidLoad();
    sendbarButton->setEnabled(true);
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("未发送"));
    showBackArrow("取消");
    sourceButton->setEnabled(false);
    synchronousButton->setEnabled(false);
    showRecordPicture();
}

void EditorRecordViewController::showRecordPicture() {
    const auto thumbnail = TimedRecord::thumbnailAddress(editorRecordDic_);
    // The stored thumbnail is only a fallback: a deleted picture, a new image or a library choice
    // already held by the editor wins, also when the view is loaded again.
    if (!thumbnail || pictureDeleted() || dataImage() || libraryUrl()) return;
    kit::ImageCache::shared().setImageWithURL(*PhotoShowImageView, *thumbnail);
    photoMarkButton->setHidden(false);
    deletePhotoButton->setHidden(false);
}

void EditorRecordViewController::viewWillAppear(bool animated) {
    TimedRecordEditor::viewWillAppear(animated);
    sendbarButton->setEnabled(true);
}

void EditorRecordViewController::sourceButtonShow() {
    // The editor never broadcasts: its broadcast button always shows the face of no target list.
    if (synchronousButton) synchronousButton->setImage(gfx::imageNamed("19_2_5.png"));
}

std::optional<std::string> EditorRecordViewController::pictureReference(const Draft& draft, int nType) const {
    // A library picture is named by its path and needs no upload. If libraryPath finds none,
    // control falls into the next block, which treats the picture like any other new one.
    if (draft.libraryUrl)
        if (auto path = SentPicture::libraryPath(*draft.libraryUrl)) return path;
    if (draft.image || draft.forms || draft.libraryUrl || draft.detialimageUrl) {
        std::shared_ptr<UploadForms> forms;
        try {
            forms = pictureOf(draft);
        } catch (const PictureUnavailable&) {
            // Both ways of having no picture data end in an empty result, which sendWeiboTiming
            // reports as a network failure instead of saving without the picture.
            return std::nullopt;
        }
        if (!forms) return std::nullopt;
        return Service::sentPic_nType(forms->image()->jpegData(0.5), nType);
    }
    const auto path = TimedRecord::picturePath(editorRecordDic_);
    // "delete" is also the answer for a record that never had a picture. Otherwise the stored path
    // is sent back with its prefix, so "2026/12/a.jpg" becomes "weibo/2026/12/a.jpg".
    if (!path || pictureDeleted()) return std::string("delete");
    return "weibo/" + *path;
}

void EditorRecordViewController::sendWeiboTiming(const Draft& draft, const std::string& account) {
    const int nType = OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0;
    // Checked before the picture, so that a malformed moment ends the save before anything is
    // uploaded.
    const auto moment = savedMoment(draft);
    if (!moment) {
        finishSend(kBadMoment, false);
        return;
    }
    // A new picture that cannot be uploaded fails the save rather than dropping the picture.
    const auto reference = pictureReference(draft, nType);
    if (!reference) {
        finishSend(SentOutcome::kNetwork, false);
        return;
    }
    std::string error;
    const bool saved = Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
        account, draft.text, *reference, moment->date(), moment->hour(), moment->minute(), nType, draft.isTime,
        editorRecordDic_["cid"].stringValue(), &error);
    finishSend(saved ? kSaved : error, saved);
}
