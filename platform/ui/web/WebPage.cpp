/*
 * Loads web pages on worker threads and shows the results on the main thread. A navigation from a
 * request, link, form, reload or history step passes through navigate, which asks the delegate,
 * takes a new number from latest_ and starts a worker. The worker downloads and reads the page
 * into a Loaded, and handOver posts that to finish on the main thread, which updates the page and
 * tells the delegate. An HTML string skips the question and the download but ends in finish too.
 * Since latest_ is shared with the workers, raising it is enough to make earlier loads stale.
 */
#include "ui/web/WebPage.h"

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "ui/web/PageReadingProcess.h"

#include <functional>

namespace ui {

namespace {

// Whether a load is stale: a later one replaced it, it was stopped, or its page is gone.
std::function<bool()> staleness(std::shared_ptr<std::atomic<unsigned>> latest, unsigned generation) {
    // The function shares ownership of the counter, so a worker can still call it after the page
    // is destroyed.
    return [latest = std::move(latest), generation] { return *latest != generation; };
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The page must be owned by a
// shared_ptr, because weak_from_this would otherwise give the workers an empty pointer and no load
// would ever be delivered.
std::shared_ptr<WebPage> WebPage::create() { return std::shared_ptr<WebPage>(new WebPage()); }

// Raising the number makes a load still under way stale, so its worker gives up.
WebPage::~WebPage() { ++*latest_; }

bool WebPage::ask(const ns::UrlRequest& request, WebNavigationType type) {
    auto delegate = delegate_.lock();
    // Without a delegate, or once it is gone, navigation is allowed.
    return !delegate || delegate->webPage_shouldStartLoadWithRequest(request, type);
}

void WebPage::loadRequest(ns::UrlRequest request) { navigate(std::move(request), WebNavigationType::Other, true); }

// The delegate is not asked first, and the history stays as it is. baseUrl becomes the page's
// address, against which its links and form actions are resolved.
void WebPage::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    const unsigned generation = ++*latest_;
    loading_ = true;
    if (auto delegate = delegate_.lock()) delegate->webPageDidStartLoad();
    ns::startWorker([weak = weak_from_this(), stale = staleness(latest_, generation), generation,
                     html = html.substr(0, kMaxPageBytes + 1), baseUrl] {
        Loaded loaded;
        loaded.response.status = 200;
        loaded.response.url = baseUrl;
        loaded.read({PageTransfer::Request::Kind::Text, "", html, kMaxPageBytes}, stale);
        handOver(weak, generation, std::move(loaded), {}, false);
    });
}

void WebPage::navigate(ns::UrlRequest request, WebNavigationType type, bool addToHistory) {
    // The question comes before the new number is taken, so a refused navigation leaves a load
    // already under way untouched.
    if (!ask(request, type)) return;
    // Only web pages are loaded; other schemes end at the should-start question above.
    if (!ns::isWebAddress(request.url)) return;
    const unsigned generation = ++*latest_;
    loading_ = true;
    if (auto delegate = delegate_.lock()) delegate->webPageDidStartLoad();

    std::weak_ptr<WebPage> weak = weak_from_this();
    const double deadline = ns::configuration().downloadDeadlineSeconds;
    ns::startWorker([weak, stale = staleness(latest_, generation), request, generation, addToHistory,
                     deadline]() mutable {
        bool refused = false;
        // The limits and callbacks go on a copy, so the request that may enter the history stays
        // free of them.
        ns::UrlRequest hop = request;
        // A byte past the cap tells that the page goes on past it, so a character the cap cuts is left out.
        hop.maxBodyBytes = kMaxPageBytes + 1;
        hop.cutBodyAtCap = true;
        // A load ends when it is stale, and fails when it runs past the deadline of any download however slowly its
        // page trickles in.
        hop.cancelled = stale;
        hop.deadlineSeconds = deadline;
        // The loader calls this on the worker, which blocks until the main thread has answered;
        // that is why the locals can be captured by reference. Staleness is checked again on the
        // main thread, since the load may have been replaced while the question waited its turn.
        hop.shouldFollowRedirect = [&](const std::string& url) {
            ns::UrlRequest next = request;
            next.url = url;
            bool allowed = false;
            ns::performOnMainAndWait([&] {
                auto page = weak.lock();
                allowed = page && !stale() && page->ask(next, WebNavigationType::Other);
            });
            // Kept apart from the reply so that finish can tell a refusal from a failed
            // connection.
            refused = !allowed;
            return allowed;
        };
        Loaded loaded{ns::UrlLoader::send(hop), std::nullopt, refused, PageEncoding::utf8(), {}};
        // Status 0 means no reply came. An error reply such as 404 still has its body read and
        // shown like any other page.
        if (!refused && loaded.response.status != 0)
            loaded.read({PageTransfer::Request::Kind::Downloaded, loaded.response.charset(),
                         std::move(loaded.response.body), kMaxPageBytes},
                        stale);
        loaded.response.body = {};
        handOver(weak, generation, std::move(loaded), std::move(request), addToHistory);
    });
}

void WebPage::Loaded::read(const PageTransfer::Request& request, const std::function<bool()>& stale) {
    auto outcome = PageReadingProcess::read(request, stale);
    unreadable = std::move(outcome.failure);
    // With no page read, document stays empty, and finish reports the load as failed.
    if (!outcome.page) return;
    document = std::move(outcome.page->document);
    encoding = outcome.page->encoding;
}

void WebPage::handOver(std::weak_ptr<WebPage> page, unsigned generation, Loaded loaded, ns::UrlRequest request,
                       bool addToHistory) {
    ns::performOnMain([page = std::move(page), generation, loaded = std::move(loaded), request = std::move(request),
                       addToHistory]() mutable {
        // The weak pointer is locked on the main thread, so a page released in the meantime is
        // skipped.
        if (auto self = page.lock()) self->finish(generation, std::move(loaded), std::move(request), addToHistory);
    });
}

void WebPage::finish(unsigned generation, Loaded loaded, ns::UrlRequest request, bool addToHistory) {
    if (generation != *latest_) return;  // stopped, or replaced by a newer load
    // Cleared before the delegate is called, as the delegate may start another load from its
    // callback, which sets it again.
    loading_ = false;
    auto delegate = delegate_.lock();
    // Checked first: a refused load has no document either and would otherwise be reported as a
    // connection failure.
    if (loaded.refused) {
        if (delegate) delegate->webPage_didFailLoadWithError("Frame load interrupted");
        return;
    }
    if (!loaded.document && !loaded.unreadable.empty()) {
        if (delegate) delegate->webPage_didFailLoadWithError(loaded.unreadable);
        return;
    }
    if (!loaded.document) {
        if (delegate)
            delegate->webPage_didFailLoadWithError(loaded.response.error == ns::UrlError::timedOut ||
                                                           loaded.response.error == ns::UrlError::tooSlow
                                                       ? "The request timed out."
                                                       : "Could not connect to the server.");
        return;
    }
    document_ = std::move(*loaded.document);
    encoding_ = loaded.encoding;
    currentUrl_ = loaded.response.url.empty() ? request.url : loaded.response.url;
    status_ = loaded.response.status;
    if (addToHistory) {
        // Drops the entries ahead of the current one. With three entries and index_ 0 after going
        // back twice, the list shrinks to one, the new request makes two, and index_ becomes 1.
        // Before the first page index_ is -1, which gives size 0.
        history_.resize(static_cast<std::size_t>(index_ + 1));
        request.shouldFollowRedirect = nullptr;
        history_.push_back(std::move(request));
        index_ = static_cast<int>(history_.size()) - 1;
    }
    if (delegate) delegate->webPageDidFinishLoad();
}

void WebPage::stopLoading() {
    if (!loading_) return;
    ++*latest_;
    loading_ = false;
}

void WebPage::reload() {
    if (index_ >= 0) navigate(history_[static_cast<std::size_t>(index_)], WebNavigationType::Reload, false);
}

void WebPage::goBack() {
    if (!canGoBack()) return;
    --index_;
    // Not added to the history, so the entries ahead survive and goForward can return to them.
    navigate(history_[static_cast<std::size_t>(index_)], WebNavigationType::BackForward, false);
}

void WebPage::goForward() {
    if (!canGoForward()) return;
    ++index_;
    navigate(history_[static_cast<std::size_t>(index_)], WebNavigationType::BackForward, false);
}

std::string WebPage::url() const { return currentUrl_; }

std::string WebPage::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
    std::string compact;
    // Spaces are dropped and double quotes become single ones, so getElementsByTagName("html")
    // matches as well.
    for (char c : script)
        if (c != ' ') compact += c == '"' ? '\'' : c;
    if (compact == "document.getElementsByTagName('html')[0].outerHTML" || compact == "document.documentElement.outerHTML")
        return document_.outerHtml();
    if (compact == "document.title") return document_.title();
    return {};
}

bool WebPage::followLink(std::size_t index) {
    if (index >= document_.links().size()) return false;
    auto target = ns::resolveUrl(currentUrl_, document_.links()[index].href);
    if (!target) return false;
    ns::UrlRequest request;
    request.url = *target;
    navigate(std::move(request), WebNavigationType::LinkClicked, true);
    // True means the link resolved to an address; the delegate may still have refused the
    // navigation.
    return true;
}

bool WebPage::setFieldValue(std::size_t form, const std::string& name, const std::string& value) {
    if (form >= document_.forms().size()) return false;
    auto* field = document_.forms()[form].field(name);
    if (!field) return false;
    field->value = value;
    // Any value but an empty one ticks the box or button; an empty one clears it.
    if (field->type == "checkbox" || field->type == "radio") field->checked = !value.empty();
    return true;
}

bool WebPage::submitForm(std::size_t form, std::optional<std::size_t> submitter) {
    if (form >= document_.forms().size()) return false;
    const auto& f = document_.forms()[form];
    // A form without an action is sent to the address of the page itself.
    auto target = ns::resolveUrl(currentUrl_, f.action.empty() ? currentUrl_ : f.action);
    if (!target) return false;
    auto fields = HtmlDocument::submission(f, submitter);
    const PageEncoding encoding = encoding_.forForm(f.acceptCharset);
    // Names and values are put into the form's encoding before formEncode escapes them, so the
    // escapes stand for that encoding's bytes: 汉字 in GBK goes out as %BA%BA%D7%D6.
    for (auto& [name, value] : fields) {
        name = encoding.encodeForForm(name);
        value = encoding.encodeForForm(value);
    }
    const std::string encoded = ns::formEncode(fields);
    ns::UrlRequest request;
    request.method = f.method;
    if (f.method == "POST") {
        request.url = *target;
        request.body = encoded;
        request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    } else {
        // A GET form replaces the address's query with the form's fields.
        const auto hash = target->find('#');
        // Cuts at whichever of ? and # comes first: with q=x, /search?a=1#top becomes /search?q=x.
        // A missing one gives npos, the largest value, so min passes over it, and with neither the
        // whole address is kept.
        std::string address = target->substr(0, std::min(target->find('?'), hash));
        request.url = address + (encoded.empty() ? "" : "?" + encoded);
    }
    navigate(std::move(request), WebNavigationType::FormSubmitted, true);
    return true;
}

}  // namespace ui
