#pragma once

#include "ui/ViewController.h"

// Logs into the product account through a Sina or Tencent microblog account authorized on the service's page.
class loginAuthorizeViewController : public ui::ViewController {
public:
    loginAuthorizeViewController() = default;

    int Type = 1;        // 1 Sina, 0 Tencent
    int nFromeType = 0;  // 0 opened by the login screen, 1 by the registration screen
};
