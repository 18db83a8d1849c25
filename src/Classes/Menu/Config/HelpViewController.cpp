/*
 * Shows one fixed web page behind a back item and a refresh item. A load runs in two steps:
 * loadWeb builds the request on a worker, then endloadWeb hands it to the web view on the main
 * thread. The first load and the refresh item share that path, and a load that finishes with an
 * empty document is reported against the page's address.
 */
#include "Classes/Menu/Config/HelpViewController.h"

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/ServiceRequest.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/ScreenWork.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

HelpViewController::~HelpViewController() {
    // The web view is shared and may outlive this screen, so its delegate is cleared first. It is
    // null if the view never loaded.
    if (webview_) webview_->setDelegate({});
}

void HelpViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray());
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("帮助"));
    webview_ = std::make_shared<ui::WebView>(gfx::Rect{0, 0, 320, view()->bounds().size.height - 44});
    webview_->setDelegate(sharedAs<ui::WebViewDelegate>());
    view()->addSubview(webview_);
    beginloadWeb();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    navigationItem().setRightBarButtonItem(tappableImageItem(
        "刷新", images.mwb_home_refreshlogImage(), {0, 0, 47, 31}, [this] { beginloadWeb(); }, weak_from_this()));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
}

void HelpViewController::beginloadWeb() {
    // loadWeb is static and touches no member, so it can run on the worker; only endloadWeb uses
    // the view.
    runOnWorkerThenMain(std::static_pointer_cast<HelpViewController>(shared_from_this()), &HelpViewController::loadWeb,
                        [](HelpViewController& help, const ns::UrlRequest& request) { help.endloadWeb(request); });
}

ns::UrlRequest HelpViewController::loadWeb() {
    ns::UrlRequest request;
    request.url = ServiceRequest::url("product_mobile_host", "/help/ios/help.html");
    return request;
}

void HelpViewController::endloadWeb(const ns::UrlRequest& request) {
    if (webview_) webview_->loadRequest(request);
}

void HelpViewController::webViewDidFinishLoad(ui::WebView& view) {
    // loadWeb is called here only for its address: it builds the same request again and starts no
    // load.
    if (view.page().document().blocks().empty()) ns::UrlLoader::reportUnreadableReply(loadWeb().url);
}

void HelpViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
