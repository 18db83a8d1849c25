/*
 * Shows a web page with its own toolbar and keeps that toolbar in step with the load. The
 * constructor makes the bar items, viewDidLoad lays out the views and starts loading url_, and the
 * web view's callbacks then drive the title, the network indicator and updateToolbar. url_ is the
 * shared state: it starts as the given address, follows the page once a load finishes, and is what
 * doAction offers to the outside browser. The static openPostLink decides whether a tapped link
 * becomes mail, a pushed browser or nothing.
 */
#include "Classes/Menu/Config/MoiveWebViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/Url.h"
#include "graphics/NamedImages.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Toolbar.h"

// The items are made here, not in viewDidLoad, so openPostLink can drop the right one before the
// push. No shared pointer owns the object yet, so weak_from_this would be empty; alive_ has
// already been initialized when this body runs.
MoiveWebViewController::MoiveWebViewController(std::string url) : url_(std::move(url)) {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    navigationItem().setLeftBarButtonItem(
        backArrowItem([this] { cancelButtonClick(); }, alive_));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, [this](ui::BarButtonItem&) { done(); }, alive_));
    backButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("previousIcon.png"), ui::BarButtonItemStyle::Plain,
                                                      [this](ui::BarButtonItem&) { goBack(); }, alive_);
    forwardButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("nextIcon.png"), ui::BarButtonItemStyle::Plain,
                                                         [this](ui::BarButtonItem&) { goForward(); }, alive_);
    actionButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action,
                                                        [this](ui::BarButtonItem&) { doAction(); }, alive_);
}

void MoiveWebViewController::openPostLink(ui::ViewController& screen, const std::string& url) {
    // Mail links are taken first, since the web address test below would drop them.
    if (openMailLink(url)) return;
    auto* navigation = screen.navigationController();
    if (!navigation || !ns::isWebAddress(url)) return;
    auto browser = std::make_shared<MoiveWebViewController>(url);
    // The done item calls hideWebView on the app delegate, which is for the overlay; a pushed
    // browser leaves by popping.
    browser->navigationItem().setRightBarButtonItem(nullptr);
    navigation->pushViewController(browser, true);
}

bool MoiveWebViewController::openMailLink(const std::string& url) {
    if (ns::urlScheme(url) != "mailto") return false;
    const std::string address = url.substr(url.find(':') + 1, url.find('?') - url.find(':') - 1);
    if (!address.empty()) ui::Application::shared().openURL("mailto:" + address);
    // A mailto link without an address opens nothing but still counts as handled, so the caller
    // does not try it as a page.
    return true;
}

MoiveWebViewController::~MoiveWebViewController() {
    if (webView_) webView_->setDelegate({});
}

void MoiveWebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const gfx::Rect bounds = view()->bounds();
    toolbar_ = std::make_shared<ui::Toolbar>();
    toolbar_->setBarStyle(ui::BarStyle::Default);
    toolbar_->tintColor = gfx::Color::black();
    toolbar_->sizeToFit();
    const double height = toolbar_->frame().size.height;
    // With a bar 44 high in a view 460 high the top lies at 460 - 88 + 2 = 374, two points below
    // the web view's bottom edge at 372. The web view's 88 is fixed while the bar's height is
    // measured, so change the two together.
    toolbar_->setFrame({bounds.origin.x, bounds.origin.y + bounds.size.height - 2 * height + 2, bounds.size.width,
                        height});
    webView_ = std::make_shared<ui::WebView>(gfx::Rect{0, 0, 320, bounds.size.height - 88});
    webView_->scalesPageToFit = true;
    webView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
    view()->addSubview(webView_);
    view()->addSubview(toolbar_);

    auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    // Every slot starts as the same flexible space, and the buttons replace slots 1, 5, 12 and 16,
    // so the runs of spaces between them set their spacing. The action item only fills kLoadSlot
    // until the first updateToolbar puts a spinner or the refresh item there.
    std::vector<std::shared_ptr<ui::BarButtonItem>> items(18, space);
    items[1] = backButton_;
    items[5] = forwardButton_;
    items[kLoadSlot] = actionButton_;
    items[16] = actionButton_;
    toolbar_->setItems(std::move(items), false);
    ns::UrlRequest request;
    request.url = url_;
    // The load starts last: the delegate must be set for the address filter to see it, and the
    // toolbar filled for updateToolbar to find its slot.
    webView_->loadRequest(std::move(request));
}

void MoiveWebViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (webView_) webView_->stopLoading();
    // The indicator belongs to the whole application, so it is put out here and does not wait for
    // a callback from the stopped load.
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void MoiveWebViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void MoiveWebViewController::done() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->hideWebView();
}

void MoiveWebViewController::goBack() {
    if (webView_) webView_->goBack();
}

void MoiveWebViewController::goForward() {
    if (webView_) webView_->goForward();
}

void MoiveWebViewController::reload() {
    if (!webView_) return;
    webView_->reload();
    // Shows the spinner at once, before webViewDidStartLoad reports the new load.
    updateToolbar(true);
}

void MoiveWebViewController::stop() {
    if (!webView_) return;
    webView_->stopLoading();
    updateToolbar(false);
}

// Works on a copy of the item list, swaps the one at kLoadSlot and sets the list again. Before
// viewDidLoad there is no toolbar and nothing happens. The back and forward states are read again
// on each call, because starting or ending a load can change the history.
void MoiveWebViewController::updateToolbar(bool loading) {
    if (!toolbar_) return;
    auto items = toolbar_->items();
    if (items.size() > kLoadSlot) {
        if (loading) {
            auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
            spinner->startAnimating();
            items[kLoadSlot] = std::make_shared<ui::BarButtonItem>(spinner);
        } else {
            items[kLoadSlot] = std::make_shared<ui::BarButtonItem>(
                gfx::imageNamed("refreshIcon.png"), ui::BarButtonItemStyle::Plain, [this](ui::BarButtonItem&) { reload(); },
                alive_);
        }
        toolbar_->setItems(std::move(items), false);
    }
    backButton_->setEnabled(webView_ && webView_->canGoBack());
    forwardButton_->setEnabled(webView_ && webView_->canGoForward());
}

bool MoiveWebViewController::webView_shouldStartLoadWithRequest_navigationType(ui::WebView&,
                                                                               const ns::UrlRequest& request,
                                                                               ui::WebNavigationType) {
    // Refusing here stops links inside a page from leaving http and https, whatever kind of
    // navigation asks.
    return ns::isWebAddress(request.url);
}

void MoiveWebViewController::webViewDidStartLoad(ui::WebView&) {
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    updateToolbar(true);
}

void MoiveWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    navigationItem().setTitleView(
        std::make_shared<TitleViewLabel>(webView.stringByEvaluatingJavaScriptFromString("document.title")));
    updateToolbar(false);
    // After a redirect or a followed link the address differs from the one given, and doAction
    // must offer the page on view. An empty address keeps the old one.
    if (const std::string shown = webView.request().url; !shown.empty()) url_ = shown;
}

void MoiveWebViewController::webView_didFailLoadWithError(ui::WebView&, const std::string&) {
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    // url_ and the title stay as they were, so the refresh item is back and doAction still offers
    // the last known address.
    updateToolbar(false);
}

void MoiveWebViewController::doAction() {
    auto sheet = std::make_shared<ui::ActionSheet>(url_, sharedAs<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                   std::vector<std::string>{"使用Safari打开"});
    auto* navigation = navigationController();
    sheet->showInView(navigation ? navigation->view() : view());
}

void MoiveWebViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // Index 0 is the sheet's only button besides cancel. The address is tested again because the
    // constructor accepts any string.
    if (buttonIndex == 0 && ns::isWebAddress(url_)) ui::Application::shared().openURL(url_);
}
