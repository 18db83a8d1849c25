/*
 * Builds the login form and carries out the login. A tap hands the typed texts to a worker, which
 * refuses empty ones, calls loginAndFill and comes back to the main thread through endlogin, or
 * through refuseOnMain with the error text. loginAndFill is static because
 * RegistrationViewController also logs in with it, without a login screen. A microblog login made
 * from here ends on another screen and reports back with the LoginSuccess notification, which
 * leads to cancelButtonClick.
 */
#include "Classes/Menu/Login/LoginViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Login/RegistrationViewController.h"
#include "Classes/Menu/Login/WeibologinBinDingAccount.h"
#include "Classes/Menu/Login/loginAuthorizeViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "services/UsageStatistics.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

// Stores nothing unless the server accepts the login; an absent result goes straight back with the
// error text. The synced flag is set to true on success but not to false otherwise, so a caller
// must initialise it. It may be null, as in login below.
ns::Value LoginViewController::loginAndFill(const std::string& userName, const std::string& password,
                                            std::string* errorMsg, bool* synced) {
    ns::Value result = Service::loginWithAllAccount_Password_ErrorMsg(userName, password, errorMsg);
    if (result.isAbsent()) return result;
    auto& pending = WeibologinBinDingAccount::sharedWeibologinBinDingAccount();
    // Must follow the login, since the held microblog login is bound to the account that has just
    // been logged in.
    if (pending.bCheckWeibo()) {
        ns::Value bound = pending.binDingWeiboRefresh();
        // A reply whose ST is not an array leaves the result and the flag as they were, so the
        // login still succeeds with its own lists.
        if (bound["ST"].isArray()) {
            result = std::move(bound);
            if (synced) *synced = true;
        }
    }
    OverallMsg::sharedOverallMsg().saveAccount_PassWord(userName, password);
    auto data = OverallData::sharedOverallData();
    data->setBCheckHFAccount(true);
    // From here on the result may be the binding's reply instead of the login's, and all three
    // lists are read from whichever it is.
    data->getWeiboAccount(result["ST"]);
    data->setEaseAccount(result["163"]);
    data->setSohuAccount(result["sohu"]);
    return result;
}

void LoginViewController::viewDidLoad() {
    LoginFormViewController::viewDidLoad();
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("登陆"));
    buildChrome("注册", [this] { RegistrationButtonbuttonClick(); });

    auto frame = std::make_shared<ui::ImageView>(gfx::Rect{13, 13, 294, 94});
    frame->setImage(gfx::imageNamed("login_edit.png"));
    formView->addSubview(frame);
    for (const auto& [y, text] : {std::pair{20.0, "昵称:"}, std::pair{70.0, "密码:"}}) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{29, y, 73, 27});
        label->setText(text);
        label->setTextColor(gfx::Color::gray());
        label->setBackgroundColor(gfx::Color::clear());
        label->setFont(gfx::Font::systemFontOfSize(18));
        formView->addSubview(label);
    }
    userName = addField({83, 25, 218, 35}, false, "");
    userPassWord = addField({83, 75, 218, 35}, true, "");
    auto login = std::make_shared<ui::Button>(gfx::Rect{85, 132, 150, 40});
    login->setBackgroundImage(gfx::imageNamed("login_button.png"));
    login->addTarget([this](ui::Control&) { loginButtonClick(); }, ui::ControlEventTouchUpInside, weak_from_this());
    formView->addSubview(login);
    addMicroblogButtons(209, 264);

    // Posted by loginAuthorizeViewController::endAuthorized when the microblog login has a bound
    // product account and its nFromeType is 0.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "LoginSuccess",
                                                        [this](const ns::Notification&) { cancelButtonClick(true); });
}

void LoginViewController::viewWillAppear(bool animated) {
    LoginFormViewController::viewWillAppear(animated);
    // Runs on every appearance, so a name or password typed earlier is gone when the user comes
    // back from another screen.
    for (const auto& field : fields_) field->setText("");
    kit::UsageStatistics::shared().beginLogPageView("LoginViewController");
    showBackState(0);
}

void LoginViewController::viewWillDisappear(bool animated) {
    LoginFormViewController::viewWillDisappear(animated);
    resignFields();
    kit::UsageStatistics::shared().endLogPageView("LoginViewController");
}

void LoginViewController::loginButtonClick() {
    resignFields();
    showPanel("登录中");
    // The texts are read here on the main thread, and the worker gets copies instead of touching
    // the fields.
    login(userName->text(), userPassWord->text());
}

void LoginViewController::login(const std::string& userName, const std::string& password) {
    // The worker can outlast the screen, so it holds a weak pointer and does not keep the
    // controller alive.
    std::weak_ptr<ui::Responder> self = weak_from_this();
    auto fail = [self](const std::string& message) { refuseOnMain(self, message); };
    ns::startWorker([self, userName, password, fail] {
        // The empty checks sit in the worker so that they take the same way out as a server
        // refusal; the name is checked first, so two empty fields report the name.
        if (userName.empty()) return fail("账号不能为空");
        if (password.empty()) return fail("密码不能为空");
        std::string error;
        if (loginAndFill(userName, password, &error, nullptr).isAbsent()) return fail(error);
        ns::performOnMain([self] {
            // The pointer is locked on the main thread and kept for the call, so the controller
            // cannot be destroyed halfway through endlogin.
            if (auto alive = std::static_pointer_cast<LoginViewController>(self.lock())) alive->endlogin();
        });
    });
}

void LoginViewController::endlogin() {
    hidePanel();
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) {
        delegate->LoginHidde();
        delegate->MenuShow();
    }
}

// Has three ways out. The back button returns to the root of the stack. After a LoginSuccess
// notification, a set bWeiCheck pops one screen, and otherwise endlogin enters the application.
void LoginViewController::cancelButtonClick(bool fromLoginSuccess) {
    if (!fromLoginSuccess) {
        if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
        return;
    }
    if (bWeiCheck) {
        if (auto* navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    endlogin();
}

void LoginViewController::RegistrationButtonbuttonClick() {
    auto registration = std::make_shared<RegistrationViewController>();
    // Tells the form that it is presented in a navigation controller of its own, where its back
    // and login buttons must dismiss it, as there is nothing below it to pop to.
    registration->bCheck = true;
    presentViewController(std::make_shared<ui::NavigationController>(registration), true);
    bWeiCheck = true;
}

void LoginViewController::authorizeButtonbuttonClick(int tag) {
    auto* navigation = navigationController();
    if (!navigation) return;
    navigation->navigationBar().setTag(-1);
    auto authorize = std::make_shared<loginAuthorizeViewController>();
    // Set before the push because the screen picks its page by it: 0 opens the Tencent page, any
    // other value the Sina page.
    authorize->Type = tag;
    navigation->pushViewController(authorize, true);
}
