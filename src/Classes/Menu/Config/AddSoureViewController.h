#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

// The form that registers an application of the user's own (name, key, secret and, for Sina, the bind address) on
// the product server as a new posting identity for the current account's service. After a registration the
// session's identities are read again and the form closes; a refusal shows the server's text.
class AddSoureViewController : public ui::ViewController {
public:
    AddSoureViewController();
    ~AddSoureViewController() override;

    std::shared_ptr<ui::TextField> appNameField;
    std::shared_ptr<ui::TextField> appKeyField;
    std::shared_ptr<ui::TextField> appSecretField;
    std::shared_ptr<ui::TextField> appUrlField;
    std::shared_ptr<ui::Label> appUrlLabel;

    void AddSoureButtonClick();
    // Starts the registration with the fields' texts as they are now.
    void beginAddSource();
    void endSource(const std::string& text);

protected:
    void viewDidLoad() override;

private:
    // The registration (worker): after a refusal the server's text, "网络异常" when it could not be reached.
    static void addSource(std::weak_ptr<ui::Responder> form, const std::string& name, const std::string& key,
                          const std::string& secret, const std::string& url, int platform);
};
