/*
 * Lays out a composer's editor, tool bar and panels, moves them with the keyboard, and keeps its
 * text, picture, place and time. The picture handlers store what a notification brings and touch
 * the views only when there are some; showAttachments puts the kept things on a view that is made
 * again. The draft rests in Service while the screen is off: viewWillDisappear writes it and
 * viewWillAppear reads it back. The right bar item marks the state, as rest() brings back the send
 * item and editing normally replaces it with the confirm item.
 */
#include "Classes/Menu/Sent/SentBaseViewController.h"

#include "Share_Logic/CalculateLogicService.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/faceview/FacialView.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "kits/ProgressOverlay.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <string>
#include <utility>

namespace {

// How much lower everything stands on the 4-inch screen.
constexpr double kTallShift = 88;
// The picture view's size in points.
constexpr gfx::Size kPictureViewSize{115, 91};

// A null `background` leaves the button without a picture, as for the time button, which sets an
// image of its own.
std::shared_ptr<ui::Button> makeButton(const gfx::Rect& frame, const char* background) {
    auto button = std::make_shared<ui::Button>(frame);
    if (background) button->setBackgroundImage(gfx::imageNamed(background));
    return button;
}

}  // namespace

// The text in Service does not belong to one composer, so a new one clears what an earlier one may
// have left. A text to open with therefore waits in openingText_ until the view loads.
SentBaseViewController::SentBaseViewController() { Service::ClearText(); }

SentBaseViewController::~SentBaseViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The observers added by observe() are keyed by this address, not by `this`, so both removals
    // are needed.
    ns::NotificationCenter::defaultCenter().removeObserver(&observing_);
    if (locMan) locMan->stopUpdatingLocation();
    // The text view may be held elsewhere a little longer; it must not call back into a composer
    // that is gone.
    if (EditorTextView) EditorTextView->setDelegate({});
    if (Service::getText()) Service::ClearText();
}

bool SentBaseViewController::isTallScreen() {
    const gfx::Size mode = ui::Screen::main().currentModeSize();
    // Compared in pixels: 640 by 1136 is the 4-inch screen, which is 320 by 568 points.
    return mode.width == 640 && mode.height == 1136;
}

// Works out the frames from its arguments alone and touches no view. The numbers are those of the
// shorter screen; the taller one is handled by a shift at the end.
SentBaseViewController::KeyboardFrames SentBaseViewController::keyboardFrames(KeyboardLayout layout, bool tallScreen,
                                                                              double placeWidth) {
    KeyboardFrames frames;
    switch (layout) {
        // The braced lists fill the fields in order: btnView, locationBtn, photoMarkButton,
        // textNumButton, EditorTextView, faceBackImgview. Changing the order of the fields would
        // silently mix up the frames.
        case KeyboardLayout::standard:
            frames = {{5.5, 157, 309, 37}, {50, 130, placeWidth, 20}, {5, 110, 44, 43},
                      {248, 130, 70, 33},  {0, 0, 320, 167},          {0, 202, 320, 216}};
            break;
        case KeyboardLayout::other:
            frames = {{5.5, 120, 309, 37}, {50, 93, placeWidth, 20}, {5, 74, 44, 43},
                      {248, 94, 70, 33},   {0, 0, 320, 130},         {0, 162, 320, 256}};
            break;
        case KeyboardLayout::away:
            // The place stays above the tool bar, where it does not cover the tools.
            frames = {{5.5, 157, 309, 37}, {50, 130, placeWidth, 20}, {5, 110, 44, 43},
                      {248, 130, 70, 33},  {0, 0, 320, 167},          {0, 202, 320, 216}};
            break;
    }
    frames.moreView = {135, layout == KeyboardLayout::other ? 84.0 : 120.0, 182, 45};
    // What stands below the text moves down by 88, while the editor keeps its top and grows
    // instead. In the standard layout btnView goes from y 157 to 245 and the editor's height from
    // 167 to 255.
    if (tallScreen) {
        for (gfx::Rect* frame : {&frames.btnView, &frames.locationBtn, &frames.photoMarkButton, &frames.textNumButton,
                                 &frames.faceBackImgview, &frames.moreView})
            frame->origin.y += kTallShift;
        frames.EditorTextView.size.height += kTallShift;
    }
    return frames;
}

void SentBaseViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    // The exchange empties openingText_, so a view loaded again does not write the opening text
    // over what was typed since. It goes through Service because viewWillAppear fills the editor
    // from there.
    if (openingText_) Service::setText(std::exchange(openingText_, std::nullopt));
    // The observers stay when the view is let go; registering again with each new view would have
    // every notice handled twice.
    if (observing_.expired()) observe();
    initView();
    initFaceviewVal();
    // Comes after initView, as it shows the kept picture, place and moment on the views just made.
    showAttachments();
    bCheckClear = true;
}

void SentBaseViewController::observe() {
    // An aliasing pointer: it shares the composer's ownership but carries the address of
    // observing_. These observers thus have a key of their own, and removing those of `this`
    // leaves them in place. observing_ itself is weak, so the composer does not keep itself alive
    // and the pointer expires with it.
    observing_ = std::shared_ptr<const void>(shared_from_this(), &observing_);
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(observing_, "RefreshPicture", [this](const ns::Notification& notice) { refreshPic(notice); });
    center.addObserver(observing_, "GetMyLibraryPicture",
                       [this](const ns::Notification& notice) { getMyLibraryPic(notice); });
    center.addObserver(observing_, "AddTopic", [this](const ns::Notification& notice) { addTopic(notice); });
    center.addObserver(observing_, "RefreshLocal",
                       [this](const ns::Notification& notice) { refreshLocalinfo(notice); });
    // The second notice covers a keyboard that changes its height while it is up; both lead to the
    // same layout code.
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillChangeFrameNotification})
        center.addObserver(observing_, name, [this](const ns::Notification& notice) { keyboardwillchange(notice); });
    center.addObserver(observing_, ui::kKeyboardWillHideNotification,
                       [this](const ns::Notification& notice) { keyboardWillHide(notice); });
}

void SentBaseViewController::initFaceviewVal() {
    QQPageLoad = {};
    SinaPageLoad = {};
    customLargeFacialView = std::make_shared<CustonLargeFacialView>(gfx::Rect{});
    customLargeFacialView->setBackgroundColor(gfx::Color::clear());
}

// Makes the views where they stand at rest, lowered by `shift` on the taller screen. The order in
// which they are added is the stacking order: the editor reaches down to y 167 while the counter
// starts at 130 and the tool bar at 157, so both are added after it to lie on top and get their
// touches.
void SentBaseViewController::initView() {
    const bool tall = isTallScreen();
    const double shift = tall ? kTallShift : 0;
    const auto self = weak_from_this();
    auto& root = *view();
    root.setBackgroundColor(gfx::Color::white());

    faceBackImgview = std::make_shared<ui::View>(gfx::Rect{0, 202 + shift, 320, 216});
    faceBackImgview->setBackgroundColor(gfx::Color::rgb(0.7, 0.74, 0.78));
    root.addSubview(faceBackImgview);

    auto confirm = makeButton({0, 0, 51, 35}, "r_btn.png");
    confirm->addTarget([this](ui::Control&) { hideKeyBoard(); }, ui::ControlEventTouchUpInside, self);
    confirmbarButton = std::make_shared<ui::BarButtonItem>(confirm);

    auto send = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    send->setImage(gfx::imageNamed("st_sendButton.png"));
    send->setBackgroundColor(gfx::Color::clear());
    send->setUserInteractionEnabled(true);
    send->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) {
            // The tap comes from the image view and not from the bar item, so the enabled state
            // that updateCounter gives the item has to be tested here.
            if (sendbarButton && sendbarButton->isEnabled()) sendButtonClick();
        },
        self));
    sendbarButton = std::make_shared<ui::BarButtonItem>(send);
    sendbarButton->setTitle("发送");
    navigationItem().setRightBarButtonItem(sendbarButton);

    EditorTextView = std::make_shared<ui::TextView>(gfx::Rect{0, 0, 320, 167 + shift});
    EditorTextView->setDelegate(std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
    EditorTextView->setFont(gfx::Font::systemFontOfSize(15));
    EditorTextView->setTextColor(gfx::Color::black());
    EditorTextView->returnKeyType = ui::ReturnKeyType::Done;
    root.addSubview(EditorTextView);

    textNumButton = makeButton({240, 130 + shift, 70, 33}, "st_textNum.png");
    // Measures the editor and the counter, so it can run only once both are made.
    keepTextAboveCounter();
    textNumButton->setBackgroundColor(gfx::Color::clear());
    textNumButton->setTitle("140");
    textNumButton->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
    textNumButton->setTitleColor(gfx::Color::black());
    textNumButton->addTarget([this](ui::Control&) { deleteButtonClick(); }, ui::ControlEventTouchUpInside, self);
    root.addSubview(textNumButton);

    btnView = std::make_shared<ui::View>(gfx::Rect{5.5, 157 + shift, 309, 37});
    btnView->setBackgroundColor(gfx::Color::patternImage(gfx::imageNamed("st_bgImg.png")));
    btnView->setOpaque(false);
    // Each row ties a place and a picture to the field that keeps the button and to its action. Go
    // by the row and not by the field's name: photoButton runs CaremaButtonClick and cameraButton
    // runs PhotoButtonClick.
    const struct {
        double x;
        const char* picture;
        std::shared_ptr<ui::Button>* field;
        void (SentBaseViewController::*action)();
    } tools[] = {{17, "1_12.png", &photoButton, &SentBaseViewController::CaremaButtonClick},
                 {81, "1_16.png", &cameraButton, &SentBaseViewController::PhotoButtonClick},
                 {145, "1_13.png", &friendButton, &SentBaseViewController::FriendsButtonClick},
                 {209, "1_15.png", &topicButton, &SentBaseViewController::TopicButtonClick},
                 {265, "1_14.png", &expressionButton, &SentBaseViewController::ExpressionButtonClick}};
    for (const auto& tool : tools) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{tool.x, 3, 37, 34});
        if (tool.field == &expressionButton)
            button->setImage(gfx::imageNamed(tool.picture));
        else
            button->setBackgroundImage(gfx::imageNamed(tool.picture));
        // The action is copied into the lambda because the table is gone when initView returns,
        // long before a press.
        button->addTarget([this, action = tool.action](ui::Control&) { (this->*action)(); },
                          ui::ControlEventTouchUpInside, self);
        btnView->addSubview(button);
        *tool.field = button;
    }
    root.addSubview(btnView);

    auto strip = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 103});
    strip->setImage(gfx::imageNamed("st_btn_bg.png"));
    faceBackImgview->addSubview(strip);

    timeButton = makeButton({0, 0, 107, 95}, nullptr);
    timeButton->setImage(gfx::imageNamed("19_2_1.png"));
    timeButton->addTarget([this](ui::Control&) { SetTimeButtonClick(); }, ui::ControlEventTouchUpInside, self);
    faceBackImgview->addSubview(timeButton);
    // The picker outlives the composer's view: the moment it proposes next follows the one it showed.
    if (!timechooseViewController_) {
        timechooseViewController_ = std::make_shared<CustomTimingPickerViewController>();
        // The cast gives null for a composer that does not implement the delegate; the picker then
        // ignores presses of its buttons.
        timechooseViewController_->setDelegate(
            std::dynamic_pointer_cast<CustomTimingPickerDelegate>(shared_from_this()));
    }

    sourceButton = makeButton({107, 0, 107, 95}, nullptr);
    sourceButton->setBackgroundColor(gfx::Color::clear());
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSentImage();
    sourceButton->setImage(images.st_hfImage());
    sourceButton->addTarget([this](ui::Control&) { sourceButtonClick(); }, ui::ControlEventTouchUpInside, self);
    faceBackImgview->addSubview(sourceButton);

    // Starts hidden and without a size; applyKeyboardFrames gives it its place and takes the width
    // from LocalbtnSize.
    locationBtn = std::make_shared<ui::Button>(gfx::Rect{3, 0, 0, 0}, ui::ButtonType::RoundedRect);
    locationBtn->titleLabel().setFont(gfx::Font::systemFontOfSize(12));
    locationBtn->setTitleColor(gfx::Color::black());
    locationBtn->setBackgroundColor(gfx::Color::white());
    locationBtn->addTarget([this](ui::Control&) { goToMapView(); }, ui::ControlEventTouchUpInside, self);
    locationBtn->setHidden(true);
    root.addSubview(locationBtn);

    synchronousButton = makeButton({214, 0, 107, 95}, nullptr);
    synchronousButton->addTarget([this](ui::Control&) { SynchronousButtonClick(); }, ui::ControlEventTouchUpInside,
                                 self);
    faceBackImgview->addSubview(synchronousButton);

    moreView = std::make_shared<ui::View>(gfx::Rect{135, 120 + shift, 182, 45});
    const std::pair<const char*, gfx::Rect> captions[] = {
        {"定时", {15, 25, 30, 15}}, {"自定义来源", {60, 25, 60, 15}}, {"同步", {140, 25, 30, 15}}};
    for (const auto& [caption, frame] : captions) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setText(caption);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColor(gfx::Color::clear());
        label->setFont(gfx::Font::systemFontOfSize(10));
        moreView->addSubview(label);
    }
    moreView->setHidden(true);
    root.addSubview(moreView);

    // The size is shared with pictureViewPixels, so pictures are decoded for the view they are
    // shown in.
    PhotoShowImageView = std::make_shared<ui::ImageView>(gfx::Rect{{15, 310 + shift}, kPictureViewSize});
    PhotoShowImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    root.addSubview(PhotoShowImageView);

    deletePhotoButton = makeButton({124, 300 + shift, 26, 27}, "close.png");
    deletePhotoButton->setHidden(true);
    deletePhotoButton->addTarget([this](ui::Control&) { deletePhotoButtonClick(); }, ui::ControlEventTouchUpInside,
                                 self);
    root.addSubview(deletePhotoButton);

    photoMarkButton = makeButton({5, 110 + shift, 44, 43}, "2_2_1.png");
    photoMarkButton->addTarget([this](ui::Control&) { showPhotoButtonClick(); }, ui::ControlEventTouchUpInside,
                               self);
    photoMarkButton->setHidden(true);
    root.addSubview(photoMarkButton);

    if (HUD) HUD->setCenter({160, 150});
}

void SentBaseViewController::viewWillAppear(bool animated) {
    // Whatever Service holds now replaces the editor's text, so a draft changed while the screen
    // was off shows up here. On the first appearance this is the opening text that viewDidLoad
    // handed over, or nothing.
    EditorTextView->setText(Service::getText().value_or(""));
    sourceButtonShow();
    BaseMenuViewController::viewWillAppear(animated);
    EditorTextView->resignFirstResponder();
    // The screen comes on resting: the send item stands on the right.
    navigationItem().setRightBarButtonItem(sendbarButton);
    if (dataImage_) showPictureOf(*dataImage_);
}

void SentBaseViewController::viewWillDisappear(bool animated) {
    // The other half of the exchange with viewWillAppear: with the draft stored, viewDidUnload can
    // drop the editor without losing it.
    if (EditorTextView) Service::setText(EditorTextView->text());
    BaseMenuViewController::viewWillDisappear(animated);
}

// Drops the views but not the picture, its address, the place or the moment, which showAttachments
// puts on the next views. The handlers that can run in between test for a view first.
void SentBaseViewController::viewDidUnload() {
    releaseFacialView();
    btnView.reset();
    faceBackImgview.reset();
    if (moreView) moreView->removeFromSuperview();
    moreView.reset();
    PhotoShowImageView.reset();
    for (auto* button : {&photoMarkButton, &deletePhotoButton, &textNumButton, &sourceButton, &timeButton,
                         &synchronousButton, &photoButton, &friendButton, &topicButton, &expressionButton,
                         &cameraButton})
        button->reset();
    // Taken off before the editor is let go: its delegate calls reach updateCounter, which uses
    // the counter and the send item dropped here.
    if (EditorTextView) EditorTextView->setDelegate({});
    EditorTextView.reset();
    customLargeFacialView.reset();
    _QQFacialDataDic.clear();
    _sinaFacialDataDic.clear();
    sendbarButton.reset();
    confirmbarButton.reset();
    BaseMenuViewController::viewDidUnload();
}

bool SentBaseViewController::sendItemShown() const {
    // The cast is there because navigationItem() is not const; the item is just compared. The
    // result is true at rest and, for a composer with keepsSendItem set, while editing too.
    return const_cast<SentBaseViewController*>(this)->navigationItem().rightBarButtonItem() == sendbarButton;
}

void SentBaseViewController::updateCounter(bool sendItemShown) {
    const int count = CalculateLogicService::CountWord(EditorTextView->text());
    // Shows what is left of 140 and goes below zero: a count of 150 shows -10. An empty text shows
    // 140 and cannot be sent either.
    textNumButton->setTitle(std::to_string(140 - count));
    const bool sendable = count >= 1 && count <= 140;
    // While the confirm item stands in its place the send item stays enabled; closing the keyboard decides.
    sendbarButton->setEnabled(sendable || !sendItemShown);
}

void SentBaseViewController::textViewDidBeginEditing(ui::TextView&) {
    // Runs before the bar item is exchanged below, so when coming from rest the send item still
    // shows and its state follows the count.
    updateCounter(sendItemShown());
    // A top edge above the screen's bottom, 568 or 480 points, means the emoticon panel is in
    // sight; it is put away because the keyboard takes its place.
    if (scrollView && scrollView->frame().origin.y < (isTallScreen() ? 568 : 480)) placeFacialPanel(false);
    navigationItem().setRightBarButtonItem(keepsSendItem ? sendbarButton : confirmbarButton);
}

void SentBaseViewController::textViewDidChange(ui::TextView&) { updateCounter(sendItemShown()); }

bool SentBaseViewController::textView_shouldChangeTextInRange_replacementText(ui::TextView&, ns::TextRange,
                                                                              const std::string& text) {
    // The return key, made a Done key in initView, sends exactly one newline. Pasted text that
    // merely contains line breaks does not match and leaves the keyboard up.
    if (text == "\n") hideKeyBoard();
    return true;
}

void SentBaseViewController::hideKeyBoard() {
    // Goes first because it brings the send item back: textViewDidEndEditing, which follows from
    // giving up the keyboard, then finds that item shown and does not do the same work again.
    rest();
    EditorTextView->resignFirstResponder();
    if (scrollView) placeFacialPanel(false);
}

void SentBaseViewController::rest() {
    getTextLocation();
    navigationItem().setRightBarButtonItem(sendbarButton);
    // The send item was put in place just above, so `true` lets the count decide: an empty text or
    // one over 140 disables it.
    updateCounter(true);
    // The close button belongs to the picture and shows only while the view holds one.
    deletePhotoButton->setHidden(PhotoShowImageView->image() == nullptr);
}

void SentBaseViewController::textViewDidEndEditing(ui::TextView&) {
    // The keyboard's own key lowers it without the confirm item: the composer rests all the same. Opening the
    // emoticon panel puts the confirm item back right after.
    if (!sendItemShown()) rest();
}

void SentBaseViewController::keyboardwillchange(const ns::Notification& notice) {
    const gfx::Rect keyboard = ui::Keyboard::frameFromUserInfo(notice.userInfo, ui::kKeyboardFrameEndKey);
    // The height alone decides: 216 points is the standard keyboard, and any other height gets the
    // layout whose tool bar stands at y 120 instead of 157.
    applyKeyboardFrames(keyboard.size.height == 216 ? KeyboardLayout::standard : KeyboardLayout::other);
}

void SentBaseViewController::keyboardWillHide(const ns::Notification&) { applyKeyboardFrames(KeyboardLayout::away); }

void SentBaseViewController::applyKeyboardFrames(KeyboardLayout layout) {
    // The observers outlive the view, so a keyboard notice can come when the views are gone.
    // btnView stands for the others here, as they are made and dropped together.
    if (!btnView) return;
    const auto frames = keyboardFrames(layout, isTallScreen(), LocalbtnSize);
    btnView->setFrame(frames.btnView);
    locationBtn->setFrame(frames.locationBtn);
    photoMarkButton->setFrame(frames.photoMarkButton);
    textNumButton->setFrame(frames.textNumButton);
    EditorTextView->setFrame(frames.EditorTextView);
    faceBackImgview->setFrame(frames.faceBackImgview);
    moreView->setFrame(frames.moreView);
    // Comes last, since it measures the frames just set.
    keepTextAboveCounter();
}

void SentBaseViewController::keepTextAboveCounter() {
    // The part of the editor that lies under the counter becomes its bottom inset, so the last
    // line can be scrolled clear of it. In the standard layout this is 167 - 130 = 37, and the
    // same on the taller screen, 255 - 218. Without an overlap the inset is 0, never negative.
    const double covered = EditorTextView->frame().maxY() - textNumButton->frame().minY();
    EditorTextView->setContentInset({0, 0, std::max(0.0, covered), 0});
}

void SentBaseViewController::setDataImage(std::optional<ns::Bytes> data) {
    dataImage_ = std::move(data);
    // Reads the member, as `data` has been moved from. With no picture, or with keepsPictureBytes
    // set, the pointer becomes null, which also drops what was prepared for the picture before.
    preparedPicture_ = dataImage_ && !keepsPictureBytes ? UploadForms::prepareAhead(*dataImage_) : nullptr;
}

// A null image is allowed: showLibraryPicture uses it to clear the view while the mark and the
// close button already show.
void SentBaseViewController::showPicture(const gfx::Image::Ptr& image) {
    photoMarkButton->setHidden(false);
    deletePhotoButton->setHidden(false);
    PhotoShowImageView->setImage(image);
}

void SentBaseViewController::showPictureOf(const ns::Bytes& data) {
    // Decoded only as large as the view needs, while dataImage_ keeps the full bytes. The
    // string_view does not copy, so `data` has to stay alive during the call.
    showPicture(gfx::Image::decodeToFit(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                        pictureViewPixels()));
}

gfx::Size SentBaseViewController::pictureViewPixels() {
    const double scale = ui::Screen::main().scale();
    // At a scale of 2 the 115 by 91 points become 230 by 182 pixels.
    return {kPictureViewSize.width * scale, kPictureViewSize.height * scale};
}

void SentBaseViewController::showAttachments() {
    // The bytes go before the address. refreshPic clears the bytes when an address comes, while
    // getMyLibraryPic leaves an older address in place, so when both are there the bytes are the
    // newer.
    if (dataImage_)
        showPictureOf(*dataImage_);
    else if (libraryUrl_)
        showLibraryPicture();
    if (checkLocationing) {
        timeButton->setEnabled(false);
        if (!address.empty()) showPlaceName();
    }
    if (bCheckDate && dateTiming_) showMoment();
}

void SentBaseViewController::getMyLibraryPic(const ns::Notification& notice) {
    const auto* data = notice.userInfo.asBytes();
    // A notice without bytes is ignored and the picture before it stays.
    if (!data) return;
    setDataImage(*data);
    // Without a view the picture shows when the composer comes on screen again.
    if (PhotoShowImageView) showPictureOf(*dataImage_);
}

void SentBaseViewController::refreshPic(const ns::Notification& notice) {
    const auto url = notice.userInfo.asString();
    if (!url) return;
    libraryUrl_ = *url;
    detialimageUrl_ = *url;
    // The address takes the place of the earlier bytes; left there, they would win over it in
    // showAttachments.
    setDataImage(std::nullopt);
    // Without a view the picture is fetched when the composer's view is made again.
    if (PhotoShowImageView) showLibraryPicture();
}

void SentBaseViewController::showLibraryPicture() {
    // Clears the earlier picture first, so that it does not stand for the new one while that is
    // being fetched. Callers see to it that libraryUrl_ is set and the picture view exists.
    showPicture(nullptr);
    kit::ImageCache::shared().setImageWithURL(*PhotoShowImageView, *libraryUrl_);
    // The picture is fetched whole when the post is sent: the one shown is decoded no larger than the screen.
}

void SentBaseViewController::leftBarBtnTapped() {
    BaseMenuViewController::leftBarBtnTapped();
    EditorTextView->resignFirstResponder();
}

void SentBaseViewController::accountListButton() {
    EditorTextView->resignFirstResponder();
    BaseMenuViewController::accountListButton();
}

void SentBaseViewController::changeAccountShow() {
    BaseMenuViewController::changeAccountShow();
    // Without a view there is nothing to bring up to date; viewWillAppear calls sourceButtonShow
    // for the next one.
    if (!EditorTextView) return;
    EditorTextView->becomeFirstResponder();
    sourceButtonShow();
    changeTheFacialView();
}

void SentBaseViewController::backToFront() {
    // Emptied before leaving, because viewWillDisappear writes the editor's text to Service and
    // would otherwise store the finished post as a draft.
    EditorTextView->setText("");
    auto* navigation = navigationController();
    if (!navigation) return;
    // A composer presented in a navigation stack of its own takes the whole stack away; one pushed
    // onto an existing stack goes back one screen.
    if (navigation->presentingViewController())
        navigation->dismissViewController(true);
    else
        navigation->popViewController(true);
}

void SentBaseViewController::showBackArrow(const std::string& title) {
    auto item = backArrowItem([this] { cancelButtonClick(); }, weak_from_this());
    item->setTitle(title);
    navigationItem().setLeftBarButtonItem(item);
}

// Changes views that initView makes, so it can be called only once the view has loaded. With two
// tools hidden, the other three are spread over the bar 115 points apart, at x 25, 140 and 255.
void SentBaseViewController::dressAsSheet(const std::string& title) {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title));
    showBackArrow("取消");
    photoButton->setHidden(true);
    cameraButton->setHidden(true);
    synchronousButton->setEnabled(false);
    friendButton->setFrame({25, 3, 37, 34});
    topicButton->setFrame({140, 3, 37, 34});
    expressionButton->setFrame({255, 3, 37, 34});
}

void SentBaseViewController::leaveSheet() {
    backToFront();
    // The text is cleared here as well as in the editor: backToFront empties the editor, so a
    // viewWillDisappear that comes later in the animation stores just an empty text.
    Service::ClearText();
}
