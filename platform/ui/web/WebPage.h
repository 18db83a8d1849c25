#pragma once

#include "foundation/UrlLoader.h"
#include "ui/web/HtmlDocument.h"
#include "ui/web/PageEncoding.h"
#include "ui/web/PageTransfer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What the owner of a page hears about its loads, always on the main thread.
class WebPageDelegate {
public:
    virtual ~WebPageDelegate() = default;
    // Asked for every navigation, each redirect hop included; false stops it there.
    virtual bool webPage_shouldStartLoadWithRequest(const ns::UrlRequest&, WebNavigationType) { return true; }
    virtual void webPageDidStartLoad() {}
    virtual void webPageDidFinishLoad() {}
    virtual void webPage_didFailLoadWithError(const std::string& /*error*/) {}
};

// The browsing engine behind the web view: loads and reads pages through the shared networking and cookie
// store on a worker, follows links and submits forms as a browser does, and keeps the history.
// A downloaded page is read in its own encoding, found as a browser finds it (see DownloadedPage), and its forms are
// sent in that encoding or the first one they accept; an HTML string is text the program holds, and its forms are
// sent in UTF-8 unless they accept another.
// Used from the main thread only; every load, an HTML string's too, ends on a later turn of the main loop. Each page
// is read in a process of its own (PageReadingProcess), once its turn comes. A load that a later one replaces, that is
// stopped, or whose page is let go, stops downloading its page or waiting for its turn, and the process reading it is
// ended at once; one that has not come in by the download deadline fails, and so does one whose page could not be
// read within its bound, or whose reading failed in any way.
class WebPage : public std::enable_shared_from_this<WebPage> {
public:
    static std::shared_ptr<WebPage> create();
    ~WebPage();

    // The most of a page that is read, in its bytes and in its text: past it the page is cut, and no more of it
    // downloaded, so that reading it and laying out what it shows stay short.
    static constexpr std::size_t kMaxPageBytes = 1 << 20;

    void setDelegate(std::weak_ptr<WebPageDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(ns::UrlRequest request);
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    void stopLoading();
    void reload();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return loading_; }
    // The address of the page shown (after redirects), "" before the first page.
    std::string url() const;
    int statusCode() const { return status_; }
    const HtmlDocument& document() const { return document_; }
    HtmlDocument& document() { return document_; }

    // The two scripts pages are asked for: the html element's outer HTML and the title.
    // Anything else gives "", as a page without such a script would.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

    // Navigations a person makes: follow the n-th link; fill a field; submit the n-th form.
    bool followLink(std::size_t index);
    bool setFieldValue(std::size_t form, const std::string& name, const std::string& value);
    bool submitForm(std::size_t form, std::optional<std::size_t> submitter = {});

private:
    WebPage() = default;
    // A load as the worker hands it over: the reply without its body, and the page read from the body in its
    // encoding.
    struct Loaded {
        ns::UrlResponse response;
        std::optional<HtmlDocument> document;
        bool refused = false;
        PageEncoding encoding = PageEncoding::utf8();
        std::string unreadable;  // why the page could not be read

        // Reads the page in a process of its own, ended as soon as the load is `stale`.
        void read(const PageTransfer::Request& request, const std::function<bool()>& stale);
    };
    void navigate(ns::UrlRequest request, WebNavigationType type, bool addToHistory);
    // Runs on the worker: the load goes to the page on the main thread, if the page is still there by then.
    static void handOver(std::weak_ptr<WebPage> page, unsigned generation, Loaded loaded, ns::UrlRequest request,
                         bool addToHistory);
    void finish(unsigned generation, Loaded loaded, ns::UrlRequest request, bool addToHistory);
    bool ask(const ns::UrlRequest& request, WebNavigationType type);

    std::weak_ptr<WebPageDelegate> delegate_;
    HtmlDocument document_;
    PageEncoding encoding_ = PageEncoding::utf8();
    std::vector<ns::UrlRequest> history_;
    int index_ = -1;
    std::string currentUrl_;
    int status_ = 0;
    bool loading_ = false;
    // The number of the latest load, read by the workers as they go: a load of another number is stale.
    std::shared_ptr<std::atomic<unsigned>> latest_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace ui
