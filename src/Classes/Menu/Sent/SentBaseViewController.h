#pragma once

#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/faceview/FacialView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "graphics/Image.h"
#include "services/LocationProvider.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/ImagePickerController.h"
#include "ui/TextView.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class BarButtonItem;
class PageControl;
class ScrollView;
}  // namespace ui
class CustonLargeFacialView;

// The base of every screen on which the user writes something to post. It builds the editor with its 140 counter,
// the tool bar (place, picture, mention, topic, emoticon), the area under it with the timing, identity and
// broadcast buttons, the picture view and the place button; it follows the keyboard, keeps its text in the pending
// composer text while other screens cover it, and sends by one of three roads: a broadcast to the stored target
// list, a timed post stored on the product server, or an immediate post to the current account. Sends run on a
// worker with what the screen held when send was tapped; the outcome comes back as one alert, and only a send
// that reached at least one account clears the composer.
class SentBaseViewController : public BaseMenuViewController,
                               public ui::TextViewDelegate,
                               public ui::AlertViewDelegate,
                               public ui::ActionSheetDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public kit::LocationProviderDelegate,
                               public facialViewDelegate,
                               public sinaFacialViewDelegate,
                               public CustomTimingPickerDelegate {
public:
    SentBaseViewController();  // initWithNibName:bundle:
    ~SentBaseViewController() override;

    // A status id given as text (a repost or comment dictionary, a service's reply); nothing unless it is all
    // decimal digits.
    static std::optional<std::uint64_t> statusIdOf(const std::string& text);

    // What openers set before the screen shows.
    const std::optional<ns::Bytes>& dataImage() const { return dataImage_; }
    void setDataImage(std::optional<ns::Bytes> data);
    const std::optional<std::string>& libraryUrl() const { return libraryUrl_; }
    void setLibraryUrl(std::optional<std::string> url) { libraryUrl_ = std::move(url); }
    const std::optional<std::string>& detialimageUrl() const { return detialimageUrl_; }
    void setDetialimageUrl(std::optional<std::string> url) { detialimageUrl_ = std::move(url); }
    // The person deleted an attached picture: a picture the screen was opened with (a record's, an item's) stays
    // away from then on, also in a view loaded again.
    bool pictureDeleted() const { return pictureDeleted_; }
    const std::string& isTime() const { return isTime_; }
    void setIsTime(std::string value) { isTime_ = std::move(value); }
    const std::optional<std::string>& unSenddateStr() const { return unSenddateStr_; }
    void setUnSenddateStr(std::optional<std::string> text) { unSenddateStr_ = std::move(text); }
    std::optional<double> dateTiming() const { return dateTiming_; }
    // The text the composer opens with. It becomes the pending text when the view first loads (the pending text is
    // every composer's, and others may still write it until this one shows); a view loaded again shows the pending
    // text as the person left it.
    void setOpeningText(std::string text) { openingText_ = std::move(text); }

    // The views, for subclasses and for the people who drive the screen.
    const std::shared_ptr<ui::TextView>& textView() const { return EditorTextView; }
    const std::shared_ptr<ui::Button>& counterButton() const { return textNumButton; }
    const std::shared_ptr<ui::ImageView>& pictureView() const { return PhotoShowImageView; }
    // A send runs (its progress overlay shows).
    bool isSending() const;

    // -- Text and keyboard.
    void hideKeyBoard();
    virtual void keyboardwillchange(const ns::Notification& notice);
    virtual void keyboardWillHide(const ns::Notification& notice);
    // The frames the keyboard layout sets.
    struct KeyboardFrames {
        gfx::Rect btnView, locationBtn, photoMarkButton, textNumButton, EditorTextView, faceBackImgview;
        gfx::Rect moreView{};
    };
    enum class KeyboardLayout { standard, other, away };
    static KeyboardFrames keyboardFrames(KeyboardLayout layout, bool tallScreen, double placeWidth);
    static bool isTallScreen();

    // -- Sending.
    virtual void sendButtonClick();
    virtual void cancelButtonClick();
    void deleteButtonClick();
    // Empties the composer after a send that reached an account.
    virtual void ClearData();
    // Hides the progress overlay after a failed send; the composer keeps everything.
    void endSent();
    // Writes the draft record: -1 as a new draft, else in place of the draft at the index.
    void saveUnsendWeibo(int index);
    // The leave sheet: "保存草稿" keeps the composer's content as a draft, "不保存" leaves without.
    void offerDraft();
    // Closes the keyboard and opens the timing picker on the navigation controller's view.
    void SetTimeButtonClick();
    // The timing picker's answer: tag 2 confirms `date` (seconds since 1970), any other tag cancels.
    virtual void CustomTimingPickerBtnClicked(int tag, double date);
    // From the picker: closes it and answers with the date it shows.
    void CustomTimingPickerBtnClicked(int tag) override;
    const std::shared_ptr<CustomTimingPickerViewController>& timechooseViewController() const {
        return timechooseViewController_;
    }
    // The identity and broadcast buttons' pictures for the current account.
    virtual void sourceButtonShow();
    void sourceButtonClick();
    void SynchronousButtonClick();
    // Shows the extra-options strip when it is hidden and hides it when it shows; no control of the screen calls it.
    void MoreButtonClick();
    virtual void backToFront();

    // -- Pictures and place.
    void PhotoButtonClick();
    void deletePhotoButtonClick();
    void showPhotoButtonClick();
    void CaremaButtonClick();
    // A one-shot fix of the best accuracy, answered to the composer.
    void getLocation();
    void goToMapView();

    // -- Emoticons.
    virtual void ExpressionButtonClick();
    void loadFacialViewDynamic(int page);
    void getTextLocation();
    void hideFacialView();
    void changeTheFacialView();
    void releaseFacialView();

    // -- Topics and mentions.
    virtual void TopicButtonClick();
    // The mention picker, modal over the composer; its choice is added after the text.
    virtual void FriendsButtonClick();
    void addTopic(const ns::Notification& notice);
    // Remembers the first topic of a sent text in the current account's recent topics.
    static void saveTopicText(const std::string& text);

    // -- Delegates.
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, ns::TextRange range,
                                                          const std::string& text) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                             const ui::PickedMedia& info) override;
    void locationProvider_didUpdateToLocation_fromLocation(kit::LocationProvider& provider,
                                                           const kit::Location& now,
                                                           const std::optional<kit::Location>& before) override;
    void locationProvider_didFailWithError(kit::LocationProvider& provider, const std::string& error) override;
    void selectedFacialView(const std::string& text) override;
    void selectedFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) override;
    void selectedSinaFacialView(const std::string& text) override;
    void selectedSinaFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) override;

    void changeAccountShow() override;
    void accountListButton() override;
    void leftBarBtnTapped() override;

    static constexpr int kLeaveSheetTag = 10001;
    static constexpr int kIdentityAlertTag = 10;
    static constexpr int kPlaceAlertTag = 11;
    static constexpr int kFacialPanelTag = 200;

protected:
    // Presents the mention picker; `inFront` puts the mention before the text.
    void presentMentionPicker(bool inFront);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The roads of a send, on a worker. What each needs is taken on the main thread when send is tapped.
    struct Draft {
        std::string text;
        std::optional<ns::Bytes> image;
        // The forms of the composer's picture, made ahead: a photo's among them even while its bytes (`image`) are
        // still being made, which a send waits for.
        std::shared_ptr<UploadForms> forms;
        std::optional<std::string> libraryUrl;
        std::optional<std::string> detialimageUrl;
        double lat = 200.0;
        double lon = 200.0;
        bool timed = false;
        std::optional<double> dateTiming;
        std::string isTime;
    };
    Draft currentDraft() const;
    virtual void sendWeiboImmediately(const Draft& draft, int nType);
    virtual void sendWeiboTiming(const Draft& draft, const std::string& account);
    virtual void sendsynchronousWeibo(const Draft& draft, const ns::Value& targets);
    // The timed road when a moment is confirmed, else the immediate one, behind the progress overlay.
    void sendToCurrentAccount(const Draft& draft);
    // The themed back arrow as the left item, calling cancelButtonClick.
    void showBackArrow(const std::string& title);
    // The repost and comment sheets: the title label, the back arrow, no place or picture tool and no broadcast;
    // leaving keeps no text.
    void dressAsSheet(const std::string& title);
    void leaveSheet();
    // The composer's sheets take the style of its navigation bar.
    ui::BarStyle barStyle();
    // The progress overlay of a send: "发送中", "请稍后...".
    void showSendingOverlay();
    // Starts a road on a worker behind the progress overlay; a road's uncaught failure ends as "发送失败！".
    void startSending(std::function<void()> road);
    // From a worker: on the main thread the outcome's alert, then ClearData (cleared) or endSent; the worker waits
    // for them.
    void finishSend(const std::string& message, bool cleared);
    // On the main thread: the outcome's alert.
    virtual void showSendOutcome(const std::string& message, bool sent);
    // The picture of a send, prepared for its upload: the attached data, else the picture at the attached address,
    // downloaded here. Nothing when there is none; throws PictureUnavailable when one is attached but cannot be had
    // or made ready for its upload.
    static std::shared_ptr<UploadForms> pictureOf(const Draft& draft);
    struct PictureUnavailable {};
    // What the user is told of a picture that cannot be had or used.
    static constexpr const char* kPictureUnavailable = "图片获取失败，请重试！";

    void showPicture(const gfx::Image::Ptr& image);
    // The picture of the bytes as the picture view shows it: decoded no larger than the view.
    void showPictureOf(const ns::Bytes& data);
    // Attaches a photo handed over decoded (the editor's result): the screen goes on at once; the picture shows as a
    // worker has drawn it small, and the bytes and upload forms are made behind it (see UploadForms).
    void attachPhoto(const gfx::Image::Ptr& photo);
    // The picture view's size in pixels.
    static gfx::Size pictureViewPixels();
    // Shows what the composer holds besides its text (picture, place, timing): a view made again after a memory
    // warning shows them as before.
    void showAttachments();
    void showLibraryPicture();
    void showPlaceName();
    // The confirmed moment on the timing button; a timed post takes no picture of the phone.
    void showMoment();
    void applyKeyboardFrames(KeyboardLayout layout);
    // The text view ends above the counter laid over its foot, so the counter never hides the text.
    void keepTextAboveCounter();
    // The resting mode: the send item in place, enabled by the count.
    void rest();
    void placeFacialPanel(bool up);
    // The preview bubble with its backdrop and the cell's picture at the given frames, or away.
    void showFacialPreview(gfx::Point point, bool hide, const gfx::Rect& backFrame, const gfx::Rect& faceFrame,
                           const gfx::Image::Ptr& face);

    // Fields of the screen (names as the composer's other screens know them).
    std::shared_ptr<ui::View> btnView;
    std::shared_ptr<ui::Button> textNumButton;
    std::shared_ptr<ui::TextView> EditorTextView;
    std::shared_ptr<ui::ImageView> PhotoShowImageView;
    std::shared_ptr<ui::Button> deletePhotoButton;
    bool bCheckdeletePhoto = false;
    std::shared_ptr<ui::Button> photoMarkButton;
    std::shared_ptr<ui::Button> sourceButton;
    std::shared_ptr<ui::Button> timeButton;
    std::shared_ptr<ui::Button> synchronousButton;
    // The extra-options strip with the captions "定时", "自定义来源" and "同步"; hidden.
    std::shared_ptr<ui::View> moreView;
    std::shared_ptr<ui::Button> photoButton;
    std::shared_ptr<ui::Button> friendButton;
    std::shared_ptr<ui::Button> topicButton;
    std::shared_ptr<ui::Button> expressionButton;
    std::shared_ptr<ui::Button> cameraButton;
    bool bCheckClear = false;
    bool bCheckDate = false;
    // Which pages of each table the panel holds.
    std::array<bool, 3> QQPageLoad{};
    std::array<bool, 3> SinaPageLoad{};
    // Each table's emoticon pictures by code, copied from its first page and kept while the view lives: the
    // preview reads them.
    std::map<std::string, gfx::Image::Ptr> _QQFacialDataDic;
    std::map<std::string, gfx::Image::Ptr> _sinaFacialDataDic;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::PageControl> scrollVewPageCtl;
    std::shared_ptr<CustonLargeFacialView> customLargeFacialView;
    std::shared_ptr<ui::View> faceBackImgview;
    bool bCheckSaveImage = false;
    std::shared_ptr<ui::BarButtonItem> sendbarButton;
    std::shared_ptr<ui::BarButtonItem> confirmbarButton;
    std::shared_ptr<kit::LocationProvider> locMan;
    double lat = 0;
    double lon = 0;
    std::shared_ptr<ui::Button> locationBtn;
    bool checkLocationing = false;
    ns::Value locArray;
    std::string address;
    double LocalbtnSize = 0;
    int textLocation = 0;
    // The send item stays on the right while the user types or picks emoticons (no confirm item in its place).
    bool keepsSendItem = false;
    // A picture goes out as it was attached: not turned, scaled or encoded again.
    bool keepsPictureBytes = false;
    // A broadcast leaves text, picture, time and place in the composer, whatever its lines say.
    bool keepsContentAfterBroadcast = false;

private:
    // Listens from the first view set-up until the composer goes: a picture or place handed in while the view is
    // unloaded is kept for the next appearance, and a reloaded view does not listen twice.
    void observe();
    void initView();
    void initFaceviewVal();
    void refreshPic(const ns::Notification& notice);
    void getMyLibraryPic(const ns::Notification& notice);
    void refreshLocalinfo(const ns::Notification& notice);
    void updateCounter(bool sendItemShown);
    void getDetailLocation(double latitude, double longitude);
    void showPlace(const std::optional<std::string>& name, const ns::Value& places);
    void resetPlace();
    void clearPicture();
    void presentPicker(ui::ImagePickerSourceType source);
    bool sendItemShown() const;

    std::optional<ns::Bytes> dataImage_;
    // The attached picture's upload forms, made in the background from the moment it is attached (for a photo handed
    // over decoded, its bytes too: `dataImage_` is set once they are).
    std::shared_ptr<UploadForms> preparedPicture_;
    std::optional<std::string> openingText_;
    std::optional<std::string> libraryUrl_;
    std::optional<std::string> detialimageUrl_;
    bool pictureDeleted_ = false;
    std::optional<double> dateTiming_;
    std::optional<std::string> unSenddateStr_;
    std::shared_ptr<CustomTimingPickerViewController> timechooseViewController_;
    std::string isTime_ = "0";
    // The owner of the composer's observers: it lives as long as the composer but has an identity of its own, so
    // the base's unloading step, which ends the base's observing, leaves these in place.
    std::weak_ptr<const void> observing_;
};
