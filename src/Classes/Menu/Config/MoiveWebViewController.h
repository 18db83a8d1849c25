#pragma once

#include <string>

#include "ui/ViewController.h"

// The in-app browser shown as the web-page overlay; its done action asks the app delegate for hideWebView.
class MoiveWebViewController : public ui::ViewController {
public:
    explicit MoiveWebViewController(std::string url) : url_(std::move(url)) {}  // initWithURL:
    const std::string& url() const { return url_; }

private:
    std::string url_;
};
