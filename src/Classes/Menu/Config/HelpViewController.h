#pragma once

#include <memory>
#include <optional>

#include "foundation/UrlLoader.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

// The help page: one fixed page of the mobile host, loaded when the screen loads and again on "刷新".
class HelpViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    HelpViewController() = default;
    ~HelpViewController() override;

    void beginloadWeb();
    static ns::UrlRequest loadWeb();
    void endloadWeb(const ns::UrlRequest& request);
    void cancelButtonClick();

    const std::shared_ptr<ui::WebView>& webview() const { return webview_; }

    // A help page that came without content is no answer of its address: it is told as a failed call is.
    void webViewDidFinishLoad(ui::WebView& view) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::WebView> webview_;
};
