#pragma once

#include "Classes/Menu/Sent/SentBaseViewController.h"

#include <optional>
#include <string>

// The screen for writing a new post: the composer with a back control in place of the menu button and, when
// `username` is given, that name as a plain title.
class SentViewController : public SentBaseViewController {
public:
    SentViewController() = default;

    // The opener put a picture into the composer and wants it shown when the screen appears.
    bool bCheckImage = false;
    std::optional<std::string> username;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
