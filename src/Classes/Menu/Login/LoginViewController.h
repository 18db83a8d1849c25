#pragma once

#include <string>

#include "Classes/Menu/Login/LoginFormViewController.h"
#include "foundation/Value.h"

// The product login: a user name and a password. From it the user can also register or log in with a Sina or
// Tencent microblog account instead. A successful login fills the session state and leaves the login overlay for
// the side menu.
class LoginViewController : public LoginFormViewController {
public:
    LoginViewController() = default;

    // Logs into the product account and fills the session state; blocking, for a worker. A pending microblog login
    // is bound to the account on the way, and its lists are taken when the server answers with them (`synced`).
    // Absent, with the error text, when the server refused or could not be reached.
    static ns::Value loginAndFill(const std::string& userName, const std::string& password, std::string* errorMsg,
                                  bool* synced);

    void loginButtonClick();
    void endlogin();
    void cancelButtonClick(bool fromLoginSuccess);
    void RegistrationButtonbuttonClick();
    void authorizeButtonbuttonClick(int tag) override;

    bool bWeiCheck = false;
    std::shared_ptr<ui::TextField> userName;
    std::shared_ptr<ui::TextField> userPassWord;
    ui::ScrollView* loginScrollView() const { return formView.get(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backTapped() override { cancelButtonClick(false); }

private:
    void login(const std::string& userName, const std::string& password);
};
