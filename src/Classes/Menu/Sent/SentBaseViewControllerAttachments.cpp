/*
 * Takes the composer's picture and place from tap to display, and answers the alerts and sheets
 * raised along the way. A picked photo passes from the picker through the editor to attachPhoto,
 * where a worker makes its small display picture and then hands over its bytes. A place starts as
 * a location fix, gets its name from a look-up on a worker and ends on the place button. Workers
 * and callbacks hold the composer weakly and change it on the main thread. Late answers are
 * checked against shared state: the current upload forms for a photo, checkLocationing for a
 * place.
 */
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/Sent/LbsMapViewController.h"
#include "Classes/Menu/Sent/PhotoEditorHandOver.h"
#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/RunLoop.h"
#include "graphics/Text.h"
#include "kits/ImageCache.h"
#include "kits/ProgressOverlay.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLookupFailed = "定位失败,请确认您的网络状况是否良好。";
constexpr const char* kFixFailed = "定位失败,请检查是否开启定位服务。您可以在 设置→定位服务 中开启";

}  // namespace

void SentBaseViewController::PhotoButtonClick() {
    getTextLocation();
    // The sheet carries no tag, so its answer is matched by button title: these strings must stay
    // equal to those compared in actionSheet_clickedButtonAtIndex.
    auto sheet = std::make_shared<ui::ActionSheet>(
        std::nullopt, std::static_pointer_cast<SentBaseViewController>(shared_from_this()), "取消", std::nullopt,
        std::vector<std::string>{"相机", "微博配图", "本地相册"});
    sheet->actionSheetStyle = barStyle();
    sheet->showInView(view());
}

void SentBaseViewController::presentPicker(ui::ImagePickerSourceType source) {
    if (!ui::ImagePickerController::isSourceTypeAvailable(source)) {
        // The alert gets no delegate: its answer must not reach alertView_clickedButtonAtIndex,
        // where an untagged alert can clear the text.
        auto alert = std::make_shared<ui::AlertView>(
            "出错啦", source == ui::ImagePickerSourceType::Camera ? "读取相机失败" : "读取本地相册失败",
            std::weak_ptr<ui::AlertViewDelegate>{}, "Drat!");
        alert->show();
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setPickerDelegate(std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
    // Only a camera shot is to be copied to the photo album; a picture picked from the album is
    // there already.
    bCheckSaveImage = source == ui::ImagePickerSourceType::Camera;
    presentViewController(picker, true);
}

void SentBaseViewController::imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                                                 const ui::PickedMedia& info) {
    const gfx::Image::Ptr original = info.imageForKey(ui::kImagePickerControllerOriginalImage);
    // A picture too long to be drawn upright could be neither edited nor sent: it is refused, and the post keeps
    // the picture it had.
    if (original && !original->fitsBitmap()) {
        bCheckSaveImage = false;
        picker.dismissViewController(false);
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(kPictureUnavailable, {});
        return;
    }
    setDataImage(std::nullopt);
    if (bCheckSaveImage && original) ui::PhotoAlbum::saveImage(original);
    bCheckSaveImage = false;
    std::weak_ptr<SentBaseViewController> self =
        std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    // The editor opens from the dismissal's completion, once the picker has left the screen. The
    // composer may go away before either callback runs, so each locks the weak pointer afresh.
    picker.dismissViewController(false, [self, original] {
        auto composer = self.lock();
        if (!composer || !original) return;
        PhotoEditorHandOver::edit(*composer, original, [self](const gfx::Image::Ptr& edited) {
            auto composer = self.lock();
            if (composer && edited) composer->attachPhoto(edited);
        });
    });
}

// Makes `photo` the attached picture in two steps: the small display picture first, the bytes
// later. Until the second step dataImage_ is empty and preparedPicture_ alone stands for the
// photo. The forms pointer also serves as the photo's identity, so it is stored before the worker
// starts.
void SentBaseViewController::attachPhoto(const gfx::Image::Ptr& photo) {
    // A picture of the phone replaces one of the library.
    libraryUrl_.reset();
    detialimageUrl_.reset();
    dataImage_.reset();
    auto forms = UploadForms::prepareAhead(photo, keepsPictureBytes);
    preparedPicture_ = forms;
    std::weak_ptr<SentBaseViewController> self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    // The init-capture gives the worker its own non-const pointer, which the mutable lambda can
    // release early.
    ns::startWorker([self, forms, photo = photo, fit = pictureViewPixels()]() mutable {
        const gfx::Size size = photo->size();
        // The scale fits both sides and never enlarges: 3000x2000 in a 300x300 view gives min(1,
        // 0.1, 0.15) = 0.1, so 300x200. The floor of 1 below keeps a very thin picture drawable:
        // 10000x4 would otherwise round to a height of 0.
        const double share = std::min({1.0, fit.width / size.width, fit.height / size.height});
        const auto shown = photo->resized({std::max(1.0, std::round(size.width * share)),
                                           std::max(1.0, std::round(size.height * share))});
        // The worker lets go of the full-size photo before it turns to the bytes, as only the
        // small picture is needed from here.
        photo.reset();
        // Each step is taken only by the composer that still holds this photo; one whose view was let go shows the
        // picture as its view comes back.
        const auto show = [self, forms, shown] {
            auto composer = self.lock();
            if (composer && composer->preparedPicture_ == forms && composer->isViewLoaded()) composer->showPicture(shown);
        };
        ns::performOnMain(show);
        // Bytes that could not be made leave the composer without them: its send says the picture is unavailable.
        if (forms->original().empty()) return;
        // If another photo was attached meanwhile, preparedPicture_ holds other forms and these
        // bytes are dropped. Showing again covers a view that was not loaded at the first step.
        ns::performOnMain([self, forms, show] {
            auto composer = self.lock();
            if (!composer || composer->preparedPicture_ != forms) return;
            composer->dataImage_ = forms->original();
            show();
        });
    });
}

void SentBaseViewController::showPhotoButtonClick() { hideKeyBoard(); }

void SentBaseViewController::deletePhotoButtonClick() {
    // The flag tells alertView_clickedButtonAtIndex that the coming answer is about the picture;
    // it is cleared there on either answer.
    bCheckdeletePhoto = true;
    OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag(
        "是否要删除照片", std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
}

// Drops all three sources a picture can come from: the bytes and both addresses. The view must be
// loaded, since its controls are used unchecked.
void SentBaseViewController::clearPicture() {
    pictureDeleted_ = true;
    setDataImage(std::nullopt);
    libraryUrl_.reset();
    detialimageUrl_.reset();
    // A library picture still on its way would show the dropped picture when it comes.
    kit::ImageCache::shared().cancelCurrentImageLoad(*PhotoShowImageView);
    PhotoShowImageView->setImage(nullptr);
    deletePhotoButton->setHidden(true);
    photoMarkButton->setHidden(true);
}

// Works as a toggle: without a place it starts a look-up, otherwise it offers to delete the place.
// checkLocationing is true from the tap on, so a second tap during the look-up also asks about
// deletion.
void SentBaseViewController::CaremaButtonClick() {
    if (checkLocationing) {
        auto alert = std::make_shared<ui::AlertView>(
            "", "是否删除位置信息?", std::static_pointer_cast<SentBaseViewController>(shared_from_this()), "取消",
            std::vector<std::string>{"确定"});
        alert->setTag(kPlaceAlertTag);
        alert->show();
        return;
    }
    // Timing is unavailable while a place is held or sought; resetPlace enables the button again.
    timeButton->setEnabled(false);
    checkLocationing = true;
    if (HUD) {
        HUD->setLabelText("获取位置中");
        HUD->setDetailsLabelText("请稍后...");
        HUD->show(true);
    }
    getLocation();
}

void SentBaseViewController::getLocation() {
    locMan = kit::LocationProvider::create();
    locMan->setDelegate(std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
    locMan->desiredAccuracy = kit::LocationProvider::kAccuracyBest;
    locMan->startUpdatingLocation();
}

void SentBaseViewController::locationProvider_didUpdateToLocation_fromLocation(
    kit::LocationProvider& provider, const kit::Location& now, const std::optional<kit::Location>&) {
    lat = now.latitude;
    lon = now.longitude;
    // One fix is enough: stopping and dropping the delegate keeps further fixes from starting more
    // look-ups.
    provider.stopUpdatingLocation();
    provider.setDelegate({});
    getDetailLocation(lat, lon);
}

void SentBaseViewController::getDetailLocation(double latitude, double longitude) {
    // The look-up blocks until the map service answers: a worker asks, the screen shows the answer.
    std::weak_ptr<SentBaseViewController> self =
        std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    // Longitude comes first: latitude 39.9 and longitude 116.4 give "116.400000,39.900000".
    const std::string position = fmt::format("{:f},{:f}", longitude, latitude);
    ns::startWorker([self, client, position] {
        const auto detail = client->getAddress(position);
        ns::performOnMain([self, detail] {
            auto composer = self.lock();
            // A cleared flag means the place was given up while the look-up ran, so the late
            // answer is ignored.
            if (!composer || !composer->checkLocationing) return;
            const ns::Value reply = detail.value_or(ns::Value());
            composer->showPlace(reply["results"][std::size_t{0}]["name"].asString(), reply["poilist"]);
        });
    });
}

void SentBaseViewController::showPlace(const std::optional<std::string>& name, const ns::Value& places) {
    locArray = places;
    if (HUD) HUD->hide(true);
    // Without a name the coordinates are given up too, so a post never carries a place the user
    // was told had failed.
    if (!name || name->empty()) {
        resetPlace();
        OverallMsg::sharedOverallMsg().showPromptMain(kLookupFailed);
        return;
    }
    address = *name;
    const gfx::Size measured = gfx::measureText(address, gfx::Font::systemFontOfSize(12), {300, 20},
                                                gfx::LineBreakMode::WordWrap);
    // Five points are added to the text's width, so a name measuring 80 gets a button 85 wide. The
    // size is kept in a field for a view that loads later.
    LocalbtnSize = measured.width + 5;
    if (isViewLoaded()) showPlaceName();
}

void SentBaseViewController::showPlaceName() {
    const gfx::Rect bar = btnView->frame();
    // The button follows the tool bar: with the bar at y 200 and 40 high, it starts at 170 and
    // ends at 190.
    locationBtn->setFrame({50, bar.origin.y - bar.size.height + 10, LocalbtnSize, 20});
    locationBtn->setTitle(address);
    locationBtn->setHidden(false);
}

void SentBaseViewController::resetPlace() {
    checkLocationing = false;
    // 200 lies outside the range of both latitude and longitude, so it stands for no place, as in
    // Draft's defaults. It is set before the view check so that the reset also holds while the
    // view is unloaded.
    lat = lon = 200.0;
    if (!isViewLoaded()) return;
    locationBtn->setHidden(true);
    timeButton->setEnabled(true);
}

void SentBaseViewController::locationProvider_didFailWithError(kit::LocationProvider& provider, const std::string&) {
    provider.stopUpdatingLocation();
    resetPlace();
    OverallMsg::sharedOverallMsg().showPromptMain(kFixFailed);
    if (HUD) HUD->hide(true);
}

void SentBaseViewController::goToMapView() {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto map = std::make_shared<LbsMapViewController>();
    map->lat = lat;
    map->lon = lon;
    map->locNameStr = address;
    map->locarray = locArray;
    navigation->pushViewController(map, true);
}

// Takes over a place sent by notification; "pointy" is the latitude and "pointx" the longitude.
// The button may not exist yet, because notices are also received while the view is unloaded.
void SentBaseViewController::refreshLocalinfo(const ns::Notification& notice) {
    const ns::Value& place = notice.userInfo;
    if (!place.isDictionary()) return;
    address = place["name"].stringValue();
    if (locationBtn) locationBtn->setTitle(address);
    lat = place["pointy"].doubleValue();
    lon = place["pointx"].doubleValue();
}

// Tagged alerts are sorted out first, then the picture question by its flag; what remains is the
// question of clearing the text. The order matters: without the earlier returns, confirming
// another alert would also empty the editor. Button 1 confirms throughout.
void SentBaseViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kIdentityAlertTag) {
        if (buttonIndex == 1)
            if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
        return;
    }
    if (alert.tag() == kPlaceAlertTag) {
        if (buttonIndex == 1) resetPlace();
        return;
    }
    if (bCheckdeletePhoto) {
        bCheckdeletePhoto = false;
        if (buttonIndex == 1) {
            clearPicture();
            EditorTextView->becomeFirstResponder();
        }
        return;
    }
    if (buttonIndex == 1) {
        textNumButton->setTitle("140");
        EditorTextView->setText("");
        // The remembered position returns to the start with the text, as an old one could lie
        // beyond the empty editor.
        textLocation = 0;
    }
}

void SentBaseViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (sheet.tag() == kLeaveSheetTag) {
        if (buttonIndex == 0) backToFront();
        if (buttonIndex == 1) {
            // The draft is written before leaving, while the composer still holds its content. Any
            // index other than 0 or 1 keeps the user on the screen.
            saveUnsendWeibo(-1);
            backToFront();
        }
        return;
    }
    // The cancel title matches none of the choices, so cancelling does nothing.
    const std::string choice = sheet.buttonTitleAtIndex(buttonIndex);
    if (choice == "相机") presentPicker(ui::ImagePickerSourceType::Camera);
    if (choice == "本地相册") presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
    if (choice == "微博配图")
        presentViewController(std::make_shared<ui::NavigationController>(std::make_shared<SendPicSourcesViewController>()),
                              true);
}
