/*
 * Sends what the composer holds and looks after the choices that go with it. A press copies the
 * content into a Draft and picks one of three roads: the stored synchronous accounts, a timed post
 * or an immediate one. The road runs on a worker, settles the picture before it sends and ends in
 * finishSend, which goes back to the main thread to show the outcome and then clears the composer
 * or just hides the overlay. The rest handles the sending time, the source and synchronous
 * buttons, and the saving of unsent drafts.
 */
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/CustomHFsourceViewController.h"
#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"
#include "Classes/Menu/Sent/SynchronousSent.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ProgressOverlay.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <charconv>

namespace {

std::string asString(const ns::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// 0 and 200.0 both mean that the post has no place.
bool hasPlace(double lat, double lon) { return lat != 200.0 && lon != 200.0 && lat != 0 && lon != 0; }

}  // namespace

// Gathers the content before the worker starts, so the roads take the text, place and time from
// this copy and not from views the user may still change.
SentBaseViewController::Draft SentBaseViewController::currentDraft() const {
    Draft draft;
    draft.text = EditorTextView ? EditorTextView->text() : std::string();
    draft.image = dataImage_;
    draft.forms = preparedPicture_;
    draft.libraryUrl = libraryUrl_;
    draft.detialimageUrl = detialimageUrl_;
    draft.lat = lat;
    draft.lon = lon;
    draft.timed = bCheckDate;
    draft.dateTiming = dateTiming_;
    draft.isTime = isTime_;
    return draft;
}

void SentBaseViewController::sendButtonClick() {
    const Draft draft = currentDraft();
    if (draft.text.empty()) {
        OverallMsg::sharedOverallMsg().showPromptMain(SentOutcome::kEmpty);
        return;
    }
    // Stored synchronous accounts take precedence over the account in use. The list is copied into
    // the closure, so later changes to the stored one do not touch this send.
    if (const auto targets = SynchronousAccountList::stored()) {
        showSendingOverlay();
        startSending([this, draft, targets = *targets] { sendsynchronousWeibo(draft, targets); });
    } else {
        sendToCurrentAccount(draft);
    }
}

void SentBaseViewController::showSendingOverlay() {
    if (!HUD) return;
    HUD->setLabelText("发送中");
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
}

void SentBaseViewController::sendToCurrentAccount(const Draft& draft) {
    showSendingOverlay();
    const auto data = OverallData::sharedOverallData();
    // A timed post needs both the flag and a moment; with either one absent the post goes out at
    // once.
    if (draft.timed && draft.dateTiming) {
        // The name is taken at the press, and sendWeiboTiming compares it with the account in use
        // when the worker gets there.
        startSending([this, draft, account = data->usedUserDic()["name"].stringValue()] {
            sendWeiboTiming(draft, account);
        });
    } else {
        startSending([this, draft, type = data->nUsedType()] { sendWeiboImmediately(draft, type); });
    }
}

// Accepts only a text that is a number from end to end: "123" gives 123, while "", "12a", "-1" and
// values too large for 64 bits give nothing.
std::optional<std::uint64_t> SentBaseViewController::statusIdOf(const std::string& text) {
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

// The overlay doubles as the sending state: it is shown before the worker starts and hidden by
// ClearData or endSent.
bool SentBaseViewController::isSending() const { return HUD && HUD->isShowing(); }

// Runs one road on a worker and turns any exception that escapes it into the failed outcome, so
// the overlay does not stay up. The roads capture a bare this, which the self held here keeps
// valid.
void SentBaseViewController::startSending(std::function<void()> road) {
    // The worker keeps the composer alive until its outcome is shown.
    auto self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    ns::startWorker([self, road = std::move(road)] {
        try {
            road();
        } catch (const std::exception& e) {
            ns::log::warn("send failed: {}", e.what());
            self->finishSend(SentOutcome::kFailed, false);
        } catch (...) {
            ns::log::warn("send failed");
            self->finishSend(SentOutcome::kFailed, false);
        }
    });
}

void SentBaseViewController::showSendOutcome(const std::string& message, bool) {
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag(message, {});
}

// Ends a send from the worker. It waits until the main thread has shown the outcome, and all
// changes to views happen there.
void SentBaseViewController::finishSend(const std::string& message, bool cleared) {
    auto self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    ns::performOnMainAndWait([self, message, cleared] {
        self->showSendOutcome(message, cleared);
        // The content goes only if the send asked for it and bCheckClear is set. In the other
        // cases it stays and only the overlay is hidden.
        if (cleared && self->bCheckClear)
            self->ClearData();
        else
            self->endSent();
    });
}

// Finds the draft's picture: prepared forms first, then the bytes, then a download. Null means
// that the post has no picture; a picture that is wanted but cannot be had throws, so that the
// post does not go out without it.
std::shared_ptr<UploadForms> SentBaseViewController::pictureOf(const Draft& draft) {
    if (draft.forms) {
        if (draft.forms->original().empty() || !draft.forms->image()) throw PictureUnavailable{};
        return draft.forms;
    }
    std::optional<ns::Bytes> picture = draft.image;
    if (!picture) {
        // The library address wins over detialimageUrl when both are set.
        const auto& url = draft.libraryUrl ? draft.libraryUrl : draft.detialimageUrl;
        if (!url) return nullptr;
        picture = SentPicture::download(*url);
    }
    // A picture that cannot be made ready for its upload is no more use than one that cannot be had.
    auto forms = picture ? UploadForms::of(*picture) : nullptr;
    if (!forms || !forms->image()) throw PictureUnavailable{};
    return forms;
}

// Sends to the account in use. The two branches report differently: the Sina clients fail by
// throwing, the Tencent client by returning false.
void SentBaseViewController::sendWeiboImmediately(const Draft& draft, int nType) {
    std::shared_ptr<UploadForms> forms;
    try {
        forms = pictureOf(draft);
    } catch (const PictureUnavailable&) {
        finishSend(kPictureUnavailable, false);
        return;
    }
    const bool picture = forms != nullptr;
    const auto data = OverallData::sharedOverallData();
    const bool place = hasPlace(draft.lat, draft.lon);
    if (nType == 1) {
        // A draft without a place may hold 0 or 200.0; both reach the Sina clients as 200.0.
        const double latitude = place ? draft.lat : 200.0;
        const double longitude = place ? draft.lon : 200.0;
        // Decides which client sends and also which set of messages explains a server error below.
        const bool oldApi = data->bCheckHFAccount() && !data->bCheckSian2();
        try {
            // Three cases: no picture gives an empty string, keepsPictureBytes sends the original
            // bytes, and otherwise the JPEG form is used.
            const std::string jpeg = !picture            ? std::string()
                                     : keepsPictureBytes ? asString(forms->original())
                                                         : forms->jpeg();
            if (oldApi) {
                auto client = data->sinaWeibo_tools();
                if (picture)
                    client->statusUpload_pic_latitude_longitude(draft.text, jpeg, latitude, longitude);
                else
                    client->statusUpdate_inReplyToStatusId_latitude_longitude(draft.text, 0, latitude, longitude);
            } else {
                auto client = data->sinaWeibo2_tools();
                if (picture)
                    client->statusUpload_pic_latitude_longitude(draft.text, jpeg, latitude, longitude);
                else
                    client->statusUpdate_inReplyToStatusId_latitude_longitude(draft.text, 0, latitude, longitude);
            }
        } catch (const ServerSideException& e) {
            finishSend(oldApi ? SentOutcome::sinaOldApiFailure(e.error) : SentOutcome::sinaFailure(e.error), false);
            return;
        }
        // Reached only when the client has not thrown. Exceptions other than ServerSideException
        // go up to startSending.
        finishSend(SentOutcome::kSent, true);
        return;
    }
    auto client = data->tencentWeibo_tools();
    bool sent = false;
    if (picture) {
        // Declared ahead of the call so that the temporary picture outlives the upload that uses
        // its path. An empty path counts as a failed send.
        std::optional<TemporaryPicture> asItIs;
        const std::string path = keepsPictureBytes ? asItIs.emplace(forms->original()).path() : forms->pngFile();
        sent = !path.empty() &&
               (place ? client->sendWeibowithPicAddress_Pic_Longitude_Latitude(draft.text, path, draft.lon, draft.lat)
                      : client->sendWeibowithPic_Pic(draft.text, path));
    } else {
        // The Tencent calls take the longitude first, the Sina calls above the latitude first.
        sent = place ? client->sendWeiboWithAddress_Longitude_Latitude(draft.text, draft.lon, draft.lat)
                     : client->sendWeibo(draft.text);
    }
    finishSend(sent ? SentOutcome::kSent : SentOutcome::kFailed, sent);
}

// Hands a timed post to the service, which gets the path of a picture and not its bytes; the path
// must therefore be known before the post is stored.
void SentBaseViewController::sendWeiboTiming(const Draft& draft, const std::string& account) {
    const auto data = OverallData::sharedOverallData();
    const bool ownAccount = data->usedUserDic()["name"].stringValue() == account;
    const bool sina = data->nUsedType() == 1;
    // The named account has the current type if it is the one in use, and is otherwise taken to be
    // of the other type. With Sina in use, its own name gives 1 and another name 0; with Tencent
    // in use it is the reverse.
    const int nType = (sina == ownAccount) ? 1 : 0;

    std::optional<std::string> path;
    // A library picture whose path can be worked out needs no upload. In all other cases pictureOf
    // supplies the picture and the service returns its path.
    if (draft.libraryUrl) path = SentPicture::libraryPath(*draft.libraryUrl);
    if (!path) {
        std::shared_ptr<UploadForms> forms;
        try {
            forms = pictureOf(draft);
        } catch (const PictureUnavailable&) {
            finishSend(kPictureUnavailable, false);
            return;
        }
        if (forms) {
            // Unless the bytes are to be kept as they are, the picture is encoded again as JPEG at
            // quality 0.5.
            path = Service::sentPic_nType(keepsPictureBytes ? forms->original() : forms->image()->jpegData(0.5), nType);
            // Without a path the post is not stored, so it cannot appear later without its
            // picture.
            if (!path) {
                finishSend(SentOutcome::kNetwork, false);
                return;
            }
        }
    }
    const TimedMoment moment = TimedMoment::fromDate(draft.dateTiming.value_or(ns::Clock::now()));
    auto self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    // The member belongs to the main thread, so it is set there. It holds the moment as chosen,
    // before onServer converts it, and saveUnsendWeibo falls back on it.
    ns::performOnMain([self, text = moment.text()] { self->unSenddateStr_ = text; });
    const TimedMoment onServer = moment.onServer();
    std::string error;
    const bool stored = Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        account, draft.text, path.value_or(""), onServer.date(), onServer.hour(), onServer.minute(), nType,
        draft.isTime, &error);
    // The service's own message is shown when it refuses the post.
    finishSend(stored ? SentOutcome::kTimedSent : error, stored);
}

// Sends one draft to several accounts through an engine that lives for this call only.
void SentBaseViewController::sendsynchronousWeibo(const Draft& draft, const ns::Value& targets) {
    SynchronousSent engine;
    std::shared_ptr<UploadForms> forms;  // kept while the engine sends, which finds the picture prepared in it
    std::optional<std::string> libraryPath;
    // Only a timed post can refer to the library by path; an immediate one needs the bytes, which
    // pictureOf downloads.
    if (draft.timed && draft.libraryUrl) libraryPath = SentPicture::libraryPath(*draft.libraryUrl);
    if (!libraryPath) {
        try {
            forms = pictureOf(draft);
        } catch (const PictureUnavailable&) {
            finishSend(kPictureUnavailable, false);
            return;
        }
    }
    // Stays empty when there is no picture or when the library path stands in for it.
    const std::optional<ns::Bytes> image = forms ? std::optional(forms->original()) : std::nullopt;
    if (draft.timed && draft.dateTiming) {
        engine.setLibraryUrl(libraryPath);
        engine.sendSynchronousTime_Content_ImageData_DateTime(targets, draft.text, image, *draft.dateTiming);
    } else {
        const bool place = hasPlace(draft.lat, draft.lon);
        engine.dlat = place ? draft.lat : 200.0;
        engine.dlon = place ? draft.lon : 200.0;
        engine.sendSynchronous_Content_ImageData(targets, draft.text, image);
    }
    // One account that took the post is enough to clear the composer, unless
    // keepsContentAfterBroadcast is set.
    finishSend(engine.errSynchronousMsg(), !keepsContentAfterBroadcast && engine.successCount() > 0);
}

// Returns the composer to an empty post. The controls are checked for null, so it also works while
// the view is not loaded.
void SentBaseViewController::ClearData() {
    textLocation = 0;
    if (EditorTextView) {
        // The topic has to be saved before the text is erased, as it is read from that text.
        saveTopicText(EditorTextView->text());
        EditorTextView->setText("");
    }
    setDataImage(std::nullopt);
    libraryUrl_.reset();
    // An empty text has all 140 characters left.
    if (textNumButton) textNumButton->setTitle("140");
    bCheckDate = false;
    if (PhotoShowImageView) PhotoShowImageView->setImage(nullptr);
    dateTiming_.reset();
    // 200.0 marks a post without a place, see hasPlace.
    lat = lon = 200.0;
    checkLocationing = false;
    if (timeButton) {
        timeButton->setEnabled(true);
        TimedRecord::showNoMoment(*timeButton);
    }
    if (photoButton) photoButton->setEnabled(true);
    for (auto* hidden : {&locationBtn, &photoMarkButton, &deletePhotoButton})
        if (*hidden) (*hidden)->setHidden(true);
    if (HUD) HUD->hide(true);
    if (sendbarButton) sendbarButton->setEnabled(false);
    // The pending text kept by Service goes too, otherwise it could return with the view.
    Service::ClearText();
}

void SentBaseViewController::endSent() {
    if (HUD) HUD->hide(true);
}

void SentBaseViewController::SetTimeButtonClick() {
    hideKeyBoard();
    auto* navigation = navigationController();
    // The picker opens over the navigation controller's view if there is one, and over the
    // composer's own view if not.
    timechooseViewController_->openOn(navigation ? *navigation->view() : *view());
}

void SentBaseViewController::CustomTimingPickerBtnClicked(int tag) {
    timechooseViewController_->view()->removeFromSuperview();
    // Passes the picker's date on, so the other overload can set a moment without a picker on
    // screen.
    CustomTimingPickerBtnClicked(tag, timechooseViewController_->timingPicker().date());
}

void SentBaseViewController::CustomTimingPickerBtnClicked(int tag, double date) {
    // Tag 2 confirms the moment. Any other tag clears bCheckDate, which makes the next send an
    // immediate one.
    if (tag == 2) {
        bCheckDate = true;
        isTime_ = "1";
        dateTiming_ = date;
        showMoment();
        return;
    }
    bCheckDate = false;
    TimedRecord::showNoMoment(*timeButton);
    isTime_ = "0";
    photoButton->setEnabled(true);
}

// Needs dateTiming_ to be set, as it is read without a check. The photo button stays off while a
// moment is shown.
void SentBaseViewController::showMoment() {
    photoButton->setEnabled(false);
    TimedRecord::showMoment(*timeButton, TimedMoment::fromDate(*dateTiming_), false, 14);
}

// Shows the source chosen for the account in use and whether synchronous accounts are stored.
void SentBaseViewController::sourceButtonShow() {
    if (!sourceButton || !synchronousButton) return;
    const auto data = OverallData::sharedOverallData();
    const ns::Value account = data->usedUserDic();
    const ns::Value identities =
        (data->nUsedType() == 0 ? data->TencentAcountSourceDic() : data->SinaAcountSourceDic())[account["name"].stringValue()];
    // Remains in force when no identity of the account is selected.
    std::string name = "鹤帆助手";
    for (const auto& [identityName, identity] : identities.members()) {
        // The first identity with a selectType other than 0 gives the name; the search ends there.
        if (identity["selectType"].intValue() != 0) {
            name = identityName;
            break;
        }
    }
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSentImage();
    // The two names known here have their own pictures, and every other name shares the third.
    sourceButton->setImage(name == "鹤帆助手"           ? images.st_hfImage()
                           : name == "鹤帆助手iPhone版" ? images.st_hfiosImage()
                                                        : images.st_hfcumstoreImage());
    synchronousButton->setImage(gfx::imageNamed(SynchronousAccountList::stored() ? "19_2_6.png" : "19_2_5.png"));
}

void SentBaseViewController::sourceButtonClick() {
    // Other logins get a prompt instead of the source screen. Its tag tells this alert apart when
    // the composer receives the answer as delegate.
    if (!OverallData::sharedOverallData()->bCheckHFAccount()) {
        OverallMsg::sharedOverallMsg().showSelectPromptWithTage_delegatetag_tag(
            "微博账号登录不支持自定义来源功能，请选择鹤帆账号登录！",
            std::static_pointer_cast<SentBaseViewController>(shared_from_this()), kIdentityAlertTag);
        return;
    }
    auto* navigation = navigationController();
    if (!navigation) return;
    // The pushed screen shows the back item of the screen beneath it, so it is set on the composer
    // before the push.
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("返回"));
    navigation->pushViewController(std::make_shared<CustomHFsourceViewController>(), true);
}

void SentBaseViewController::MoreButtonClick() {
    if (moreView) moreView->setHidden(!moreView->isHidden());
}

void SentBaseViewController::SynchronousButtonClick() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<SynchronousAccountListViewController>(), true);
}

void SentBaseViewController::deleteButtonClick() {
    OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag(
        "是否要清空发送栏", std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
}

// Leaves at once only when there is nothing to lose: no text, and no picture as bytes, prepared
// forms or either address. Otherwise the user is asked about a draft.
void SentBaseViewController::cancelButtonClick() {
    const bool empty = !EditorTextView || EditorTextView->text().empty();
    if (empty && !dataImage_ && !preparedPicture_ && !libraryUrl_ && !detialimageUrl_)
        backToFront();
    else
        offerDraft();
}

void SentBaseViewController::offerDraft() {
    auto sheet = std::make_shared<ui::ActionSheet>(
        std::nullopt, std::static_pointer_cast<SentBaseViewController>(shared_from_this()), "取消", "不保存",
        std::vector<std::string>{"保存草稿"});
    sheet->actionSheetStyle = barStyle();
    // The composer is the delegate of this sheet, and the tag lets the handler recognise it.
    sheet->setTag(kLeaveSheetTag);
    sheet->showInView(view());
}

// Gives the sheet the look of the navigation bar, or the default look without a navigation
// controller.
ui::BarStyle SentBaseViewController::barStyle() {
    auto* navigation = navigationController();
    return navigation ? navigation->navigationBar().barStyle() : ui::BarStyle::Default;
}

// Stores the content as a dictionary, in which the send time and the picture appear only if there
// are any.
void SentBaseViewController::saveUnsendWeibo(int index) {
    static const ns::DateFormatter saveTime("MM-dd HH:mm");
    ns::Value record = ns::Value::dictionary({{"content", ns::Value(EditorTextView ? EditorTextView->text() : "")},
                                              {"savetime", ns::Value(saveTime.format(ns::Clock::now()))}});
    // The moment now chosen comes before the text that an earlier timed send left in
    // unSenddateStr_.
    if (dateTiming_)
        record.set("sendtime", ns::Value(TimedMoment::fromDate(*dateTiming_).text()));
    else if (unSenddateStr_)
        record.set("sendtime", ns::Value(*unSenddateStr_));
    // A photo whose bytes are still being made is waited for: the draft keeps it.
    const ns::Bytes* bytes = dataImage_ ? &*dataImage_ : preparedPicture_ ? &preparedPicture_->original() : nullptr;
    // Bytes that do not decode count as no picture, and the addresses below are tried instead.
    const auto picture = bytes ? gfx::Image::decode(std::span<const std::uint8_t>(*bytes)) : nullptr;
    if (picture) {
        // A picture held as bytes is written to a file and recorded by its path under
        // "localpicture"; one known only by address goes under "picture".
        if (const auto path = GlobalMethods::savePhoto(*picture)) record.set("localpicture", ns::Value(*path));
    } else if (libraryUrl_) {
        record.set("picture", ns::Value(*libraryUrl_));
    } else if (detialimageUrl_) {
        record.set("picture", ns::Value(*detialimageUrl_));
    }
    GlobalMethods::saveUnsendWeibo_Index(record, index);
}
