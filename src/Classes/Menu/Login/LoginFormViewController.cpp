/*
 * Builds and runs the parts that login-style forms share: bar items, a scrolling form, its fields
 * and a progress panel. A subclass calls buildChrome first, since the fields and service buttons
 * are added to the scroll view made there. The keyboard notice switches the left bar item to its
 * cancel state, and showBackState switches it back. Typed text survives an unloaded view: it is
 * saved before the fields go and handed out again, by position, as they are rebuilt.
 */
#include "Classes/Menu/Login/LoginFormViewController.h"

#include "Share_Logic/OverallMsg.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ProgressOverlay.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace {

const gfx::Color kBarGrey = gfx::Color::rgb255(117, 117, 117);
const gfx::Color kFormBackground = gfx::Color::rgb255(236, 236, 236);

std::shared_ptr<ui::Label> barLabel(const std::string& text, const gfx::Rect& frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFontOfSize(13));
    label->setTextColor(kBarGrey);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

LoginFormViewController::~LoginFormViewController() { ns::NotificationCenter::defaultCenter().removeObserver(this); }

void LoginFormViewController::buildChrome(const std::string& rightTitle, std::function<void()> rightAction) {
    view()->setBackgroundColor(kFormBackground);

    barIamge1 = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 64, 43});
    barIamge1->setImage(gfx::imageNamed("return_log.png"));
    barIamge1->setUserInteractionEnabled(true);
    nameLabel = barLabel("返回", {0, 0, 64, 43});
    barIamge1->addSubview(nameLabel);
    // One recognizer serves both states of the left item; the flag is read at the moment of the
    // tap, so nothing has to be rewired when the keyboard comes or goes.
    barIamge1->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) {
            if (keyboardUp_)
                cancelkeyboardButtonClick();
            else
                backTapped();
        },
        weak_from_this()));
    auto back = std::make_shared<ui::BarButtonItem>(barIamge1);
    back->setTitle("返回");
    navigationItem().setLeftBarButtonItem(back);

    auto rightImage = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 64, 43});
    rightImage->setImage(gfx::imageNamed("button_back.png"));
    rightImage->setUserInteractionEnabled(true);
    rightImage->addSubview(barLabel(rightTitle, {0, 0, 64, 43}));
    rightImage->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [action = std::move(rightAction)](ui::GestureRecognizer&) { action(); }, weak_from_this()));
    auto right = std::make_shared<ui::BarButtonItem>(rightImage);
    right->setTitle(rightTitle);
    navigationItem().setRightBarButtonItem(right);

    formView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, 480});
    formView->showsHorizontalScrollIndicator = false;
    formView->showsVerticalScrollIndicator = false;
    formView->scrollsToTop = false;
    formView->setScrollEnabled(true);
    formView->setBackgroundColor(kFormBackground);
    formView->setContentSize({320, 480});
    view()->addSubview(formView);

    // A view loaded again after a memory warning hears each notice once.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(
        weak_from_this(), ui::kKeyboardWillShowNotification,
        [this](const ns::Notification& notice) { keyboardwillchange(notice); });
}

// Both heights are in the form's own coordinates, so the line and the buttons scroll with the
// fields. Each button hands its tag to authorizeButtonbuttonClick, which the subclass implements.
void LoginFormViewController::addMicroblogButtons(double labelY, double buttonsY) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{12, labelY, 200, 35});
    label->setText("你还可以从以下微博登陆");
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFontOfSize(16));
    // Darker than the standard grey, which is too faint on the form's light background to read (3.4:1).
    label->setTextColor(gfx::Color::white(0.4));
    formView->addSubview(label);
    const struct {
        double x;
        int tag;
        const char* image;
    } services[] = {{21, 1, "sina_log.png"}, {124, 0, "tencent_long.png"}};
    for (const auto& service : services) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{service.x, buttonsY, 73, 75});
        button->setBackgroundColor(gfx::Color::clear());
        button->setImage(gfx::imageNamed(service.image));
        button->setTag(service.tag);
        button->addTarget([this, tag = service.tag](ui::Control&) { authorizeButtonbuttonClick(tag); },
                          ui::ControlEventTouchUpInside, weak_from_this());
        formView->addSubview(button);
    }
}

std::shared_ptr<ui::TextField> LoginFormViewController::addField(const gfx::Rect& frame, bool secure,
                                                                 const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setSecureTextEntry(secure);
    field->setPlaceholder(placeholder);
    field->setBorderStyle(ui::TextBorderStyle::None);
    // The number of fields so far is the position of the new one. With two saved texts the first
    // call takes typed_[0], the second typed_[1], and a third field gets no text. Fields must
    // therefore be added in the same order on each load, or a text lands in the wrong one.
    if (fields_.size() < typed_.size()) field->setText(typed_[fields_.size()]);
    formView->addSubview(field);
    fields_.push_back(field);
    return field;
}

void LoginFormViewController::viewWillUnload() {
    // Emptied first, so that a second unload replaces the saved texts instead of appending to
    // them. The texts are read here because viewDidUnload lets the fields go.
    typed_.clear();
    for (const auto& field : fields_) typed_.push_back(field->text());
    ui::ViewController::viewWillUnload();
}

void LoginFormViewController::viewDidUnload() {
    // Without this the next build would count on from the old fields, and addField would look up
    // the wrong saved texts.
    fields_.clear();
    formView.reset();
    nameLabel.reset();
    barIamge1.reset();
    ui::ViewController::viewDidUnload();
}

// Gives null for an index past the last field, which covers every index between an unload and the
// next build.
ui::TextField* LoginFormViewController::field(std::size_t index) const {
    return index < fields_.size() ? fields_[index].get() : nullptr;
}

void LoginFormViewController::resignFields() {
    for (const auto& field : fields_) field->resignFirstResponder();
}

// Only the end height decides the form's size: 216 gives 680, while 252, for example, gives 720.
// The views are checked because they are gone after an unload. The flag set at the end turns the
// next tap on the left item into a cancel.
void LoginFormViewController::keyboardwillchange(const ns::Notification& notice) {
    const auto keyboard = ui::Keyboard::frameFromUserInfo(notice.userInfo, ui::kKeyboardFrameEndKey);
    if (formView) formView->setContentSize({320, keyboard.size.height == 216 ? 680.0 : 720.0});
    if (nameLabel) {
        nameLabel->setFrame({1, 0, 64, 43});
        nameLabel->setText("取消");
    }
    if (barIamge1) barIamge1->setImage(gfx::imageNamed("button_back.png"));
    keyboardUp_ = true;
}

// The resting state is restored here by hand, since buildChrome observes only the notice that the
// keyboard will show, not one that it goes.
void LoginFormViewController::cancelkeyboardButtonClick() {
    resignFields();
    showBackState(3);
}

// Undoes what keyboardwillchange set: form size, label, image and flag. The label's x is left to
// the caller; the cancel tap uses 3, while the keyboard state uses 1.
void LoginFormViewController::showBackState(double labelX) {
    if (formView) formView->setContentSize({320, 480});
    if (nameLabel) {
        nameLabel->setFrame({labelX, 0, 64, 43});
        nameLabel->setText("返回");
        nameLabel->setTextColor(kBarGrey);
    }
    if (barIamge1) barIamge1->setImage(gfx::imageNamed("return_log.png"));
    keyboardUp_ = false;
}

void LoginFormViewController::showPanel(const std::string& label) {
    auto* navigation = navigationController();
    // With a navigation controller the panel covers its whole view, bar included, so the bar items
    // are covered too; otherwise it covers just this screen's view.
    ui::View& host = navigation ? *navigation->view() : *view();
    if (!panel_) {
        panel_ = kit::ProgressOverlay::initWithView(host);
        panel_->setSquare(true);
        panel_->setDetailsLabelText("请稍后...");
    }
    panel_->setLabelText(label);
    // The panel is made once and used again. Taking it out and adding it anew puts it above views
    // added since, and moves it if the host is no longer the one it was made for.
    panel_->removeFromSuperview();
    host.addSubview(panel_);
    panel_->show(true);
}

void LoginFormViewController::hidePanel() {
    if (panel_) panel_->hide(true);
}

// Static and given a weak pointer, so a worker can report back after the screen has gone. Only
// hiding the panel depends on the screen; the message is shown in either case.
void LoginFormViewController::refuseOnMain(std::weak_ptr<ui::Responder> screen, const std::string& message) {
    ns::performOnMain([screen = std::move(screen), message] {
        if (auto alive = std::dynamic_pointer_cast<LoginFormViewController>(screen.lock())) alive->hidePanel();
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(message, {});
    });
}

// False until the first showPanel, as the panel is not made before that.
bool LoginFormViewController::isPanelShown() const { return panel_ && panel_->isShowing(); }
