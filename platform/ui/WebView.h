#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/web/WebPage.h"

namespace ui {

class WebView;
class ImageView;

// What a web view tells its owner, always on the main thread. Every callback defaults to allowing / nothing.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked for every navigation, each redirect hop included; false stops it there.
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const ns::UrlRequest&,
                                                                   WebNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webView_didFailLoadWithError(WebView&, const std::string& /*error*/) {}
};

// A view that shows web pages: it loads them through the shared networking and cookie store (WebPage) and draws
// each page as simple rendered HTML in a vertical scroll view: text, headings, underlined links, pictures, and
// the forms' fields and buttons, up to the first thousand of them. A person taps links and buttons and types into
// the fields, so a login page can be completed in the window. Used from the main thread.
class WebView : public View {
public:
    WebView();
    explicit WebView(const gfx::Rect& frame);
    ~WebView() override;

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    void loadRequest(ns::UrlRequest request);
    void loadHTMLString(const std::string& html, const std::string& baseUrl) { page_->loadHTMLString(html, baseUrl); }
    void stopLoading() { page_->stopLoading(); }
    void reload() { page_->reload(); }
    void goBack() { page_->goBack(); }
    void goForward() { page_->goForward(); }
    bool canGoBack() const { return page_->canGoBack(); }
    bool canGoForward() const { return page_->canGoForward(); }
    bool isLoading() const { return page_->isLoading(); }
    // The request of the page shown: its address after redirects ("" before the first page).
    ns::UrlRequest request() const;
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const {
        return page_->stringByEvaluatingJavaScriptFromString(script);
    }
    // Recorded; a page is always laid out to the view's width.
    bool scalesPageToFit = false;

    ScrollView& scrollView() { return *scroll_; }
    const WebPage& page() const { return *page_; }

    void layoutSubviews() override;

private:
    class Bridge;
    struct PictureSlot {
        std::shared_ptr<ImageView> view;
        gfx::Image::Ptr image;
    };

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<WebPage> page_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<ScrollView> scroll_;
    // One view per display block of the page, in order.
    std::vector<std::shared_ptr<View>> blockViews_;
    // Pictures by their resolved address.
    std::multimap<std::string, PictureSlot*> pictureSlots_;
    std::vector<std::unique_ptr<PictureSlot>> pictures_;
    double laidOutWidth_ = -1;

    void setUp();
    void rebuild();
    void layoutBlocks();
    std::shared_ptr<View> makeBlockView(const HtmlDocument::Block& block);
    std::shared_ptr<View> makeFieldView(int form, int field, const std::string& label);
    void loadPicture(const std::string& src, PictureSlot& slot);
    void pictureLoaded(const std::string& url, const std::string& bytes);
    void submit(int form, std::optional<std::size_t> submitter);
};

}  // namespace ui
