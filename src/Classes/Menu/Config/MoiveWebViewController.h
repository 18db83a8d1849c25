#pragma once

#include <memory>
#include <string>

#include "ui/ActionSheet.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace ui {
class BarButtonItem;
class Toolbar;
}  // namespace ui

// The in-app browser: a web view with back, forward, a load slot (a spinner while a page loads, else refresh)
// and an action that offers the page to the desktop's browser. Pushed from a post's link it has "返回"; as the
// web-page overlay its done item asks the app delegate for hideWebView. Only http and https pages load.
class MoiveWebViewController : public ui::ViewController, public ui::WebViewDelegate, public ui::ActionSheetDelegate {
public:
    explicit MoiveWebViewController(std::string url);  // initWithURL:
    ~MoiveWebViewController() override;

    // A link tapped in a post: an http or https address in the browser pushed on the screen's navigation stack,
    // with "返回" only; a mail address to the desktop's mail handler (openMailLink); any other address nothing.
    static void openPostLink(ui::ViewController& screen, const std::string& url);
    // A mailto link goes to the desktop's mail handler with the address only: fields such as "?attach=" that
    // would have the mail program attach a file or fill the mail are dropped. False for any other link.
    static bool openMailLink(const std::string& url);

    // The page shown: the given address until a load finishes, then the main document's address.
    const std::string& url() const { return url_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::BarButtonItem>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::BarButtonItem>& forwardButton() const { return forwardButton_; }

    void cancelButtonClick();
    void done();
    void goBack();
    void goForward();
    void reload();
    // Stops the page loading and shows the refresh item; nothing offers it.
    void stop();
    void doAction();
    void updateToolbar(bool loading);

    static constexpr std::size_t kLoadSlot = 12;

    bool webView_shouldStartLoadWithRequest_navigationType(ui::WebView&, const ns::UrlRequest& request,
                                                           ui::WebNavigationType) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webView_didFailLoadWithError(ui::WebView&, const std::string& error) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    std::string url_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::BarButtonItem> backButton_;
    std::shared_ptr<ui::BarButtonItem> forwardButton_;
    std::shared_ptr<ui::BarButtonItem> actionButton_;
    // Ties the bar items' actions to this browser's life, since they are made before anyone holds it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
