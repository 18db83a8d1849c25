/*
 * Keeps an address and loads it into a web view that exists once the controller's view has loaded.
 */
#include "Share_View/JSWebViewController.h"

#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/WebView.h"

void JSWebViewController::setUrl(const std::string& url) {
    url_ = url;
    // Before that the web view is still null; viewDidLoad loads the stored address later.
    if (isViewLoaded()) load();
}

void JSWebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    view()->addSubview(webView_);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, [this](ui::BarButtonItem&) { dismissViewController(true); },
        weak_from_this()));
    load();
}

void JSWebViewController::load() {
    if (!url_.empty()) webView_->loadRequest({.url = url_});
}
