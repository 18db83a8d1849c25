/*
 * Turns the registration form into an account and a running session. RegistrationButtonClick hands
 * the texts to registration, whose worker checks them, creates the account, logs in through
 * LoginViewController::loginAndFill and ends on the main thread in endRegistration. Whether a held
 * microblog login was bound on the way travels in bCheckBangDing and decides if the user is asked
 * to bind one. A microblog login started from this form comes back through the
 * LoginAuthorizeSuccess notification instead.
 */
#include "Classes/Menu/Login/RegistrationViewController.h"

#include <fmt/format.h>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Login/LoginViewController.h"
#include "Classes/Menu/Login/loginAuthorizeViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/Regex.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

bool RegistrationViewController::stringIsValidEmail(const std::string& text) {
    static const auto pattern = ns::Regex::make("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    return pattern && pattern->matches(text);
}

std::string RegistrationViewController::CheckInformation(const std::string& name, const std::string& email,
                                                         const std::string& password) {
    // Lengths count UTF-16 units, not bytes: a name of four Chinese characters has length 4 and
    // passes, though it takes 12 bytes in UTF-8. A character outside the basic plane, such as most
    // emoji, counts as two.
    const auto nameLength = ns::utf16Length(name);
    if (nameLength < 4 || nameLength > 15) return "用户名必须在4－15字之间";
    if (!stringIsValidEmail(email)) return "邮箱输入不正确";
    const auto passwordLength = ns::utf16Length(password);
    if (passwordLength < 6 || passwordLength > 16) return "密码必须在6－16字之间";
    return {};
}

bool RegistrationViewController::login_PassWorld(const std::string& userName, const std::string& password) {
    // Has to start as false, since loginAndFill leaves it alone unless the binding gave lists. The
    // null pointer drops the error text.
    bool synced = false;
    LoginViewController::loginAndFill(userName, password, nullptr, &synced);
    return synced;
}

void RegistrationViewController::viewDidLoad() {
    LoginFormViewController::viewDidLoad();
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("注册帐户"));
    buildChrome("登录", [this] { ShowLogin(); });
    // The authorization screen posts this name because authorizeButtonbuttonClick below sets its
    // nFromeType to 1.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "LoginAuthorizeSuccess",
                                                        [this](const ns::Notification&) { LoginAuthorize(); });
    showBackState(3);

    auto frame = std::make_shared<ui::ImageView>(gfx::Rect{13, 13, 294, 129});
    frame->setImage(gfx::imageNamed("registration_edit.png"));
    formView->addSubview(frame);
    for (const auto& [y, text] : {std::pair{22.0, "昵称:"}, std::pair{67.0, "邮箱:"}, std::pair{107.0, "密码:"}}) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{27, y, 90, 27});
        label->setText(text);
        label->setFont(gfx::Font::fontWithName_size("Arial", 18));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(gfx::TextAlignment::Left);
        label->setTextColor(gfx::Color::gray());
        formView->addSubview(label);
    }
    userNameTextField = addField({80, 23, 230, 31}, false, "4-15个字之间");
    emailTextField = addField({80, 67, 230, 31}, false, "您常用的邮箱");
    passwordTextField = addField({80, 109, 230, 31}, true, "密码(6-16字之间)");
    auto submit = std::make_shared<ui::Button>(gfx::Rect{85, 154, 150, 40});
    submit->setImage(gfx::imageNamed("registration_button.png"));
    submit->addTarget([this](ui::Control&) { RegistrationButtonClick(); }, ui::ControlEventTouchUpInside,
                      weak_from_this());
    formView->addSubview(submit);
    addMicroblogButtons(237, 282);
}

void RegistrationViewController::RegistrationButtonClick() {
    // The panel stays up until endRegistration or a refusal ends the attempt.
    showPanel("发送信息中");
    registration(userNameTextField->text(), emailTextField->text(), passwordTextField->text());
}

void RegistrationViewController::registration(const std::string& name, const std::string& email,
                                              const std::string& password) {
    std::weak_ptr<ui::Responder> self = weak_from_this();
    ns::startWorker([self, name, email, password] {
        // Checked before the server is asked, so a form that breaks a rule creates no account.
        if (const std::string broken = CheckInformation(name, email, password); !broken.empty())
            return refuseOnMain(self, broken);
        std::string error;
        // The service takes the password before the e-mail address, the reverse of this class's
        // own methods. All are strings, so the compiler would not notice a swap.
        if (!Service::registrationAccount_Password_Email_ErrorMsg(name, password, email, &error))
            return refuseOnMain(self, error);
        // The account exists from here on, so the result is no reason to refuse: false merely
        // leads to the request to bind a microblog account.
        const bool synced = login_PassWorld(name, password);
        ns::performOnMain([self, name, synced] {
            auto alive = std::static_pointer_cast<RegistrationViewController>(self.lock());
            if (!alive) return;
            // Must be set before endRegistration, which reads it.
            alive->bCheckBangDing = synced;
            alive->endRegistration(name);
        });
    });
}

void RegistrationViewController::endRegistration(const std::string& userName) {
    hidePanel();
    auto delegate = HFPilot_2_0AppDelegate::shared();
    if (!delegate) return;
    delegate->LoginHidde();
    delegate->MenuShow();
    // The lists already came with the bound microblog account, so there is nothing left to ask of
    // the user.
    if (bCheckBangDing) return;
    delegate->addOperateViewController(6);
    OverallMsg::sharedOverallMsg().showPromptMain(
        fmt::format("您的鹤帆帐号:{}已经注册成功，请绑定微博账号", userName));
}

// A presented form is dismissed, which uncovers the login screen that presented it; a pushed one
// goes back one step in its stack.
void RegistrationViewController::CancleButtonClick() {
    if (bCheck) {
        dismissViewController(true);
    } else if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// When presented, the login screen is already underneath and dismissing is enough. When pushed
// from the welcome screen there is none yet, so a new one is pushed.
void RegistrationViewController::ShowLogin() {
    if (bCheck) {
        dismissViewController(true);
    } else if (auto* navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<LoginViewController>(), true);
    }
}

void RegistrationViewController::authorizeButtonbuttonClick(int tag) {
    // Cleared before the authorization starts; endAuthorized sets it again once a bound product
    // account has been found.
    OverallData::sharedOverallData()->setBCheckHFAccount(false);
    auto authorize = std::make_shared<loginAuthorizeViewController>();
    // Makes endAuthorized post LoginAuthorizeSuccess, so that this form answers and not a login
    // screen that observes LoginSuccess beneath it.
    authorize->nFromeType = 1;
    authorize->Type = tag;
    if (auto* navigation = navigationController()) navigation->pushViewController(authorize, true);
}

// Enters the application without the request to bind, because the notification means that the
// microblog account already has its product account.
void RegistrationViewController::LoginAuthorize() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) {
        delegate->LoginHidde();
        delegate->MenuShow();
    }
}
