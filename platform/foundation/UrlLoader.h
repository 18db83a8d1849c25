#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as the caller builds it. The request carries exactly these headers, in this order (added,
// never replaced), plus Host, Content-Length when there is a body, the cookies of the shared store and
// Accept-Encoding when compressed replies are accepted.
struct UrlRequest {
    std::string url;
    std::string method = "GET";
    HeaderList headers{};
    std::string body{};                // bytes; not sent with GET or HEAD
    // The exchange fails when this long passes without progress: the peer taking the request's bytes, or the reply's
    // bytes coming. With a deadline and waitForReply, the wait for a reply once the peer holds the whole request is
    // not counted.
    double timeoutSeconds = 60.0;
    // The whole exchange, redirects included, fails when it takes longer; 0: none. A request, or a reply body of
    // declared length, that plainly cannot come by then even at the best rate it has sustained over a few seconds is
    // given up early (tooSlow), once it has moved for a fair share of the time left; a pause is judged by the time-out
    // alone.
    double deadlineSeconds = 0;
    // A call's reply may take its server long to make: it is waited for up to the deadline. Off for a fetch of
    // stored bytes, which a live server answers at once: the time-out holds for its reply too.
    bool waitForReply = true;
    // A reply body longer than this fails the exchange: refused on its Content-Length, else cut off at the cap.
    std::size_t maxBodyBytes = 64u << 20;
    // Instead, a longer body is read up to the cap, the rest is left unread, and the exchange gives what was read.
    bool cutBodyAtCap = false;
    double keepAliveSeconds = 60.0;    // how long an idle kept-alive connection may be reused
    // Ask for gzip/deflate replies. A compressed reply is handed back decoded whether asked for or not.
    bool acceptCompressed = false;
    // Asked before each redirect hop is followed, with the address it leads to; false stops there and the
    // redirect reply itself is the response. Unset: every hop is followed.
    std::function<bool(const std::string& url)> shouldFollowRedirect{};
    // Asked on the sending thread as the exchange goes, about once a second at the least while it waits on the
    // peer; true ends the exchange there, its connection closed, and it fails. Unset: it runs to its end.
    std::function<bool()> cancelled{};
    // Told on the sending thread about four times a second while the exchange runs: the bytes it has moved so far,
    // either way (the request as the peer took it, the reply's head and body), across its hops, so that a scheduler
    // may weigh how it moves beside others. Unset: nobody is told.
    std::function<void(std::int64_t moved)> progressed{};
    // How a failure of this exchange is told to the failure observer; empty: by the address's host and path.
    std::string callName{};

    void addHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

// timedOut: the inactivity time-out or the deadline; tooSlow: given up before the deadline, as it could not come by it.
enum class UrlError { none, timedOut, tooSlow, failed };

struct UrlResponse {
    int status = 0;          // 0 when the exchange failed
    HeaderList headers;      // of the final reply, in the order received
    std::string body;        // bytes
    std::string url;         // address of the final reply, after redirects
    UrlError error = UrlError::none;
    // The peer took the whole request, or began to answer it: sending it again may repeat what it did.
    bool delivered = false;

    std::optional<std::string> header(const std::string& name) const;  // first match, case-insensitive
    // The charset parameter of the Content-Type header as written, unquoted; "" when it names none.
    std::string charset() const;
};

// Synchronous URL loading over libcurl: blocks the calling thread for the whole exchange, never throws.
// Redirects are followed as a browser does (301/302 turn POST into GET, 303 turns everything but HEAD into GET,
// 307/308 keep method and body), up to kMaxRedirects hops; credentials never follow a redirect to another origin.
// TLS certificates and host names are always verified, against the configured CA file (none configured: the
// system's certificates). A failed exchange yields status 0, no headers and no data.
class UrlLoader {
public:
    static constexpr int kMaxRedirects = 20;

    static UrlResponse send(const UrlRequest& request);

    // Told, on the sending thread, of each exchange that failed or was answered with an HTTP error (400 and up):
    // the address by host and path only (its query and credentials may carry secrets) and why, in words.
    using FailureObserver = std::function<void(const std::string& address, const std::string& why)>;
    // Replaces the observer; an empty one tells nobody.
    static void setFailureObserver(FailureObserver observer);
    // Told by the reader of a reply that arrived but is not the call's answer (a page, nothing, another shape): the
    // observer hears of it as of a failed exchange, by the same rule for the address, or by the call's name.
    static void reportUnreadableReply(const std::string& url, const std::string& callName = "");
    // Told by a caller that follows redirects itself of an address whose redirects led on past kMaxRedirects hops.
    static void reportEndlessRedirects(const std::string& url);

    // What the exchanges of this process cost so far, for measuring: how many were sent and the real seconds
    // spent in them (exchanges on several threads at once each count in full).
    struct Totals {
        std::uint64_t exchanges = 0;
        double seconds = 0;
    };
    static Totals totals();
};

}  // namespace ns
