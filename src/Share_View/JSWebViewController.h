#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class WebView;
}

// A page in a web view, shown modally: it loads its address when its view loads and whenever the address is set;
// the system Done button closes it. Turns to every orientation.
class JSWebViewController : public ui::ViewController {
public:
    const std::string& url() const { return url_; }
    void setUrl(const std::string& url);
    ui::WebView* webView() const { return webView_.get(); }

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

protected:
    void viewDidLoad() override;

private:
    std::string url_;
    std::shared_ptr<ui::WebView> webView_;

    void load();
};
