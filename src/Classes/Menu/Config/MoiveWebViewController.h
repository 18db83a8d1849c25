#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"

// The in-app browser. As the web-page overlay its done item asks the app delegate for hideWebView.
class MoiveWebViewController : public ui::ViewController {
public:
    explicit MoiveWebViewController(std::string url);  // initWithURL:
    const std::string& url() const { return url_; }

    void done();

private:
    std::string url_;
    // Ties the bar items' actions to this browser's life, since they are made before anyone holds it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
