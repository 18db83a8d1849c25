#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Share_View/BaseMenuViewController.h"
#include "ui/AlertView.h"

// About: the version, how to reach the product's users, and the check for a newer build on the mobile host,
// whose "升级" hands the build's install page to the desktop's opener (nothing is downloaded or run here).
class AboutViewController : public BaseMenuViewController, public ui::AlertViewDelegate {
public:
    AboutViewController() = default;

    void initView();
    void checkButtonPressed();
    // The version text, or nothing when it could not be had.
    void endcheckVersion(const std::optional<std::string>& version);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void cancelButtonClick();

    // The address "升级" opens: the install manifest on the mobile host.
    static std::string installLink();

    const std::vector<std::string>& aboutArray() const { return aboutArray_; }

protected:
    void viewDidLoad() override;

private:
    std::vector<std::string> aboutArray_;
};
