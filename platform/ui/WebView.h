#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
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
// each page whole as simple rendered HTML in a vertical scroll view: text, headings, underlined links, pictures,
// and the forms' fields and buttons. A person taps links and buttons and types into the fields, so a login page can
// be completed in the window. Used from the main thread.
//
// The page is shown as rows: a row per block, and a text longer than a screen or so in rows of a part of it each,
// stacked without a gap, as its lines would be. However long the page, only the rows on screen and a screen either
// side have views, reused as the page scrolls (as a table's cells are). The other rows are known by their height:
// estimated from their text when the page arrives or the width changes, measured once they come near the screen;
// what is on screen stays where it is as heights above it are corrected (or, at the end of the page, the end stays
// in sight). What a person types goes into the page's forms at once, so a field scrolled away and back shows it again.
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
    // Whether every picture near the screen has come to what it shows: its pixels for the width shown, or a box
    // where it failed.
    bool picturesNearScreenSettled() const;
    // The request of the page shown: its address after redirects ("" before the first page).
    ns::UrlRequest request() const;
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const {
        return page_->stringByEvaluatingJavaScriptFromString(script);
    }
    // Recorded; a page is always laid out to the view's width.
    bool scalesPageToFit = false;

    ScrollView& scrollView();
    const WebPage& page() const { return *page_; }

private:
    class Bridge;
    class Content;
    class Column;
    class Estimates;
    // The kinds of view a row is shown with; a view is reused for rows of its kind only.
    enum class Piece { Text, Link, Picture, Input, Push, Box };
    // A block, or the part of its text from `begin` to `end` (bytes) for a text, heading or link.
    struct Row {
        std::uint32_t block = 0, begin = 0, end = 0;
    };
    // What stays where it is on screen while heights change: a point in a row (as a share of its height when the
    // point is on it, so a row that grows or shrinks keeps the same words in place), or the end of the page.
    struct Anchor {
        std::size_t row = 0;
        double within = 0;
        std::optional<double> share;
        bool atEnd = false;
    };

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<WebPage> page_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<Content> scroll_;
    std::vector<Row> rows_;
    std::unique_ptr<Column> column_;
    std::unique_ptr<Estimates> estimates_;
    double width_ = -1;  // the width the column's heights are for; negative: none yet
    bool tiling_ = false;
    // The views of the rows in range (and of a field being typed into, wherever it is), by row.
    std::map<std::size_t, std::shared_ptr<View>> shown_;
    std::map<Piece, std::vector<std::shared_ptr<View>>> spare_;
    // A picture of the page by its resolved address, shown in one or more rows: its natural size once its bytes
    // have come (from their header, read on a worker), and its pixels, decoded on a worker at the size shown, while
    // one of its rows is near the screen. A picture that fails shows as a box.
    struct Picture {
        enum class State : std::uint8_t { Unasked, Asked, Known, Failed };
        std::string url;                // resolved as it is first asked for
        std::vector<std::size_t> rows;  // in page order
        gfx::Size size;                 // in points; none until known
        gfx::Image::Ptr image;
        gfx::Size fit;                  // the pixels `image`, or the decode under way, is for
        State state = State::Unasked;
        bool decoding = false;
        gfx::PictureDecoder::Ticket work;  // its header being read, or its pixels being decoded
    };
    std::vector<Picture> pictures_;  // in page order
    std::unordered_multimap<std::string, std::size_t> pictureByUrl_;  // those asked for
    std::unordered_map<std::size_t, std::size_t> pictureOfRow_;
    std::size_t asking_ = 0;     // pictures whose bytes are asked for
    std::size_t nextToAsk_ = 0;  // every picture before it has been asked for
    bool askingNow_ = false, askLater_ = false;
    std::shared_ptr<bool> pictureGeneration_;  // a file read or a later asking counts while its page lives
    ns::ObserverToken memoryWarning_;

    void setUp();
    void rebuild();
    void makeRows();
    const HtmlDocument::Block& blockOf(std::size_t row) const;
    std::string_view textOf(std::size_t row) const;
    void tile();
    void estimateAll();
    void placeViews(std::size_t first, std::size_t last);
    std::pair<std::size_t, std::size_t> range() const;
    Anchor anchor() const;
    void restore(const Anchor& anchor);
    double contentWidth() const;
    Piece pieceOf(std::size_t row) const;
    double measure(std::size_t row) const;
    double pictureHeight(std::size_t row) const;
    gfx::Size pictureSize(std::size_t row) const;
    // The address a picture's row names as written, if its block names a picture the page has.
    std::optional<std::string_view> pictureSource(std::size_t row) const;
    std::shared_ptr<View> makeView(Piece piece);
    void configure(View& view, std::size_t row);
    void recycle(std::size_t row, const std::shared_ptr<View>& view);
    // The form field a row shows, if its block names one the page has.
    HtmlDocument::Field* fieldAt(std::size_t row) const;
    // The row a view is shown for, if it shows a form field the page has.
    std::optional<std::size_t> fieldRowOf(const View& view) const;
    bool isNear(const Picture& picture) const;
    void askPictures();
    void loadPicture(const std::string& url);
    std::vector<std::size_t> picturesAt(const std::string& url) const;
    void pictureLoaded(const std::string& url, const std::shared_ptr<const std::string>& bytes);
    void pictureArrived(std::size_t index, std::shared_ptr<const std::string> bytes);
    void pictureFailed(const std::string& url);
    void failPicture(std::size_t index, bool unusable);
    // Bytes not worth keeping (no picture, or one cut short) leave the caches, so that they are fetched again.
    void forgetBytes(const Picture& picture);
    void setPictureSize(Picture& picture, gfx::Size size);
    void pictureExamined(std::size_t index, std::shared_ptr<const std::string> bytes, gfx::PictureDecoder::Result result);
    // The pixels a picture's rows show it at; none while its size is not known.
    gfx::Size pictureFit(const Picture& picture) const;
    bool wantsPixels(const Picture& picture) const;
    void decodePicture(std::size_t index, std::shared_ptr<const std::string> bytes);
    void pictureDecoded(std::size_t index, gfx::PictureDecoder::Result result);
    void showPicture(const Picture& picture);
    void letPicturesGo();
    void submit(std::size_t form, std::optional<std::size_t> submitter);
};

}  // namespace ui
