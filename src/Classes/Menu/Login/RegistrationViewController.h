#pragma once

#include <string>

#include "Classes/Menu/Login/LoginFormViewController.h"

// Creates a product account from a name, an e-mail address and a password, logs into it at once and enters the
// application; without bound microblog accounts the side menu is uncovered and the user is asked to bind one.
class RegistrationViewController : public LoginFormViewController {
public:
    RegistrationViewController() = default;

    // The first rule the form breaks, as its alert text; empty when the form passes.
    static std::string CheckInformation(const std::string& name, const std::string& email,
                                        const std::string& password);
    static bool stringIsValidEmail(const std::string& text);
    // The login that follows a registration (blocking, for a worker): true when the account lists came from the
    // synchronized pending microblog login. A failed login stores nothing and says nothing.
    static bool login_PassWorld(const std::string& userName, const std::string& password);

    void RegistrationButtonClick();
    void endRegistration(const std::string& userName);
    void CancleButtonClick();
    void ShowLogin();
    void authorizeButtonbuttonClick(int tag) override;
    void LoginAuthorize();

    // Presented by the login screen rather than pushed by the welcome screen.
    bool bCheck = false;
    bool bCheckBangDing = false;
    std::shared_ptr<ui::TextField> userNameTextField;
    std::shared_ptr<ui::TextField> emailTextField;
    std::shared_ptr<ui::TextField> passwordTextField;
    ui::ScrollView* regisScrollView() const { return formView.get(); }

protected:
    void viewDidLoad() override;
    void backTapped() override { CancleButtonClick(); }

private:
    void registration(const std::string& name, const std::string& email, const std::string& password);
};
