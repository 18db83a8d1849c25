#include "foundation/UrlLoader.h"

#include "foundation/Configuration.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "foundation/detail/ConnectionSockets.h"
#include "foundation/detail/CurlShare.h"
#include "foundation/detail/TransferPace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <strings.h>

namespace ns {
namespace {

using Clock = detail::TransferClock;

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool hasHeader(const HeaderList& headers, const char* name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

void removeHeaders(HeaderList& headers, std::initializer_list<const char*> names) {
    std::erase_if(headers, [&](const auto& h) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return sameName(h.first, n); });
    });
}

// Header names and values go on the wire as given, so they must not be able to start a header of their own.
bool isSafeHeader(const std::pair<std::string, std::string>& header) {
    const auto& [name, value] = header;
    if (name.empty() || name.find_first_of(":\r\n\t ", 0) != std::string::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '\0'; }) &&
           value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool sendsBody(const std::string& method) { return method != "GET" && method != "HEAD"; }

std::string trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// What the caller was told of an exchange's progress, across its hops.
struct ProgressTold {
    std::int64_t earlierHops = 0;  // the bytes the hops before this one moved
    std::optional<Clock::time_point> at;
};

constexpr double kTellEverySeconds = 0.25;

struct Transfer {
    UrlResponse response;
    CURL* handle = nullptr;
    double timeoutSeconds = 60;
    std::optional<Clock::time_point> deadline;
    bool waitForReply = true;
    std::size_t maxBodyBytes = 0;
    bool cutBodyAtCap = false;
    bool cut = false;  // the body reached the cap and was cut there
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    // How far the peer has taken the request: the bytes handed to the connection less those it has not taken yet.
    curl_off_t taken = 0;
    curl_off_t headBytes = 0;  // of the reply's head lines
    std::optional<Clock::time_point> replyBegan;  // the first line of the reply came
    bool delivered = false;                       // the peer was seen holding the whole request
    bool timedOut = false;
    bool hopeless = false;  // given up early: it could not come by the deadline
    detail::SustainedRate request, reply;
    ProgressTold* told = nullptr;  // the exchange's, across its hops
    const UrlRequest* asked = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // An endless or decompressed-to-huge body stops at the cap instead of exhausting memory.
    const std::size_t room = transfer->maxBodyBytes - transfer->response.body.size();
    if (size * count > room) {
        if (transfer->cutBodyAtCap) {
            transfer->response.body.append(data, room);
            transfer->cut = true;
        }
        return 0;  // curl then ends it
    }
    transfer->response.body.append(data, size * count);
    transfer->lastActivity = Clock::now();
    return size * count;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    transfer->lastActivity = Clock::now();
    if (!transfer->replyBegan) transfer->replyBegan = transfer->lastActivity;
    transfer->headBytes += static_cast<curl_off_t>(size * count);
    const std::string line(data, size * count);
    auto& headers = transfer->response.headers;
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();  // a new reply begins (after an interim 1xx reply)
    } else if ((line[0] == ' ' || line[0] == '\t') && !headers.empty()) {
        headers.back().second += " " + trim(line);  // obsolete line folding
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Whether what is left of the request or of a reply body of declared length plainly cannot come by the deadline even
// at the best rate it has sustained.
bool cannotFinishInTime(const Transfer& transfer, curl_off_t declared, curl_off_t requestBytes, Clock::time_point now) {
    if (!transfer.deadline) return false;
    // A body read only up to the cap needs no more than the cap.
    if (transfer.cutBodyAtCap) declared = std::min(declared, static_cast<curl_off_t>(transfer.maxBodyBytes));
    return transfer.reply.cannotFinish(declared, now, *transfer.deadline) ||
           transfer.request.cannotFinish(requestBytes, now, *transfer.deadline);
}

// Tells the caller how far the exchange has moved, at most every kTellEverySeconds.
void tellProgress(Transfer& transfer, Clock::time_point now) {
    const auto& progressed = transfer.asked->progressed;
    ProgressTold& told = *transfer.told;
    if (!progressed || (told.at && std::chrono::duration<double>(now - *told.at).count() < kTellEverySeconds)) return;
    told.at = now;
    progressed(told.earlierHops + transfer.taken + transfer.headBytes + transfer.downloaded);
}

// The inactivity time-out: the exchange ends when nothing moved for timeoutSeconds. What moves is what the peer
// takes of the request, not what is handed to the kernel (a slow link holds a body in the send buffer for long), and
// the reply's bytes. Once the peer holds the whole request, the wait for its answer is bounded by the deadline
// alone (when the request waits for its reply): a reply that comes within it is a reply. A pause within the time-out
// is no failure: only a request or a body whose best rate is too slow to bring it by the deadline is given up early.
// Also the caller's cancelling.
int onProgress(void* context, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
               curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(context);
    const auto& cancelled = transfer->asked->cancelled;
    if (cancelled && cancelled()) return 1;
    const auto now = Clock::now();
    bool moved = false;
    if (downloaded != transfer->downloaded) {
        transfer->downloaded = downloaded;
        moved = true;
    }
    // Once the peer holds the whole request there is nothing more of it to look for.
    if (!transfer->delivered) {
        long handed = 0;
        curl_easy_getinfo(transfer->handle, CURLINFO_REQUEST_SIZE, &handed);
        // Before the request is on its way there is no connection of this exchange to look at.
        const auto awaiting = handed > 0 ? detail::bytesAwaitingPeer(transfer->handle) : std::nullopt;
        const curl_off_t taken = uploaded - static_cast<curl_off_t>(awaiting.value_or(0));
        if (taken > transfer->taken) {
            transfer->taken = taken;
            moved = true;
        }
        transfer->delivered = awaiting == 0u && uploaded == uploadTotal;
    }
    transfer->request.update(transfer->taken, now);
    transfer->reply.update(transfer->downloaded, now);
    tellProgress(*transfer, now);
    if (moved || (transfer->delivered && !transfer->replyBegan && transfer->deadline && transfer->waitForReply)) {
        transfer->lastActivity = now;
    } else if (std::chrono::duration<double>(now - transfer->lastActivity).count() > transfer->timeoutSeconds) {
        transfer->timedOut = true;
        return 1;
    }
    if (cannotFinishInTime(*transfer, downloadTotal, uploadTotal, now)) {
        transfer->hopeless = true;
        return 1;
    }
    return 0;
}

// How often a running exchange is looked at while nothing comes, so that its caller is told within a moment.
constexpr int kLookEveryMilliseconds = 100;

// Runs the exchange on the multi handle, looking at its progress at least every kLookEveryMilliseconds.
CURLcode run(CURL* handle, CURLM* multi) {
    if (curl_multi_add_handle(multi, handle) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    for (bool done = false; !done;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            result = message->data.result;
            done = true;
        }
        if (done || running == 0 ||
            curl_multi_poll(multi, nullptr, 0, kLookEveryMilliseconds, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(multi, handle);
    return result;
}

struct Hop {
    std::string url;
    std::string method;
    HeaderList headers;
    std::string body;
};

curl_slist* headerList(const Hop& hop, bool acceptCompressed) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : hop.headers)
        list = curl_slist_append(list, (value.empty() ? name + ";" : name + ": " + value).c_str());
    // Blank entries keep libcurl from adding headers of its own.
    if (!hasHeader(hop.headers, "Accept")) list = curl_slist_append(list, "Accept:");
    if (!hasHeader(hop.headers, "Expect")) list = curl_slist_append(list, "Expect:");
    if (!acceptCompressed && !hasHeader(hop.headers, "Accept-Encoding"))
        list = curl_slist_append(list, "Accept-Encoding:");
    if (sendsBody(hop.method) && !hasHeader(hop.headers, "Content-Type"))
        list = curl_slist_append(list, "Content-Type:");
    return list;
}

struct Exchange {
    UrlResponse response;
    std::string redirectUrl;
};

Exchange perform(const Hop& hop, const UrlRequest& request, std::optional<Clock::time_point> deadline,
                 ProgressTold& told) {
    Exchange out;
    const detail::PooledCurlHandle curl;
    if (!curl.get()) {
        out.response.error = UrlError::failed;
        return out;
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList(hop, request.acceptCompressed), curl_slist_free_all);
    Transfer transfer;
    transfer.handle = curl.get();
    transfer.deadline = deadline;
    transfer.waitForReply = request.waitForReply;
    transfer.timeoutSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : 60.0;
    transfer.maxBodyBytes = request.maxBodyBytes;
    transfer.cutBodyAtCap = request.cutBodyAtCap;
    transfer.told = &told;
    transfer.asked = &request;

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    detail::watchConnectionSockets(h);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile = configuration().caFile;
    if (!caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.timeoutSeconds * 1000));
    if (deadline) {
        // Rounded up: libcurl counts in whole milliseconds, and the exchange may take all of its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0) {
            out.response.error = UrlError::timedOut;
            return out;
        }
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    }
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, static_cast<long>(std::max(request.keepAliveSeconds, 0.0)));
    // A compressed reply is decoded, as a browser does, even when it was not asked for.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (hop.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (hop.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    }
    // A declared length over the cap fails before any of the body is read; only a HEAD reply has none to read.
    if (hop.method != "HEAD" && !request.cutBodyAtCap)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    if (sendsBody(hop.method)) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, hop.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
        if (hop.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }

    const CURLcode code = run(h, curl.multi());
    told.earlierHops += transfer.taken + transfer.headBytes + transfer.downloaded;
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.cut)) {
        log::debug("{} {} failed: {}", hop.method, log::redactUrl(hop.url), curl_easy_strerror(code));
        out.response = UrlResponse{};
        out.response.error = transfer.hopeless                                        ? UrlError::tooSlow
                             : transfer.timedOut || code == CURLE_OPERATION_TIMEDOUT ? UrlError::timedOut
                                                                                     : UrlError::failed;
        out.response.delivered = transfer.delivered || transfer.replyBegan.has_value();
        return out;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    char* redirect = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect);
    out.response = std::move(transfer.response);
    out.response.status = static_cast<int>(status);
    out.response.delivered = true;
    out.response.url = effective ? effective : hop.url;
    if (redirect) out.redirectUrl = redirect;
    return out;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request of the next hop, by the browser's rules.
Hop nextHop(const Hop& hop, int status, const std::string& url) {
    Hop next = hop;
    next.url = url;
    const bool becomesGet = ((status == 301 || status == 302) && hop.method == "POST") ||
                            (status == 303 && hop.method != "GET" && hop.method != "HEAD");
    if (becomesGet) {
        next.method = "GET";
        next.body.clear();
        removeHeaders(next.headers, {"Content-Type", "Content-Length", "Content-Encoding", "Content-Language",
                                     "Content-Location"});
    }
    const auto from = parseUrl(hop.url), to = parseUrl(url);
    if (!from || !to || !from->sameOrigin(*to))
        removeHeaders(next.headers, {"Authorization", "Proxy-Authorization", "Cookie"});
    return next;
}

UrlResponse failure() {
    UrlResponse response;
    response.error = UrlError::failed;
    return response;
}

}  // namespace

std::optional<std::string> UrlResponse::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name.c_str())) return value;
    return std::nullopt;
}

std::string UrlResponse::charset() const {
    const std::string contentType = header("Content-Type").value_or("");
    std::size_t at = contentType.find(';');
    while (at != std::string::npos) {
        const std::size_t next = contentType.find(';', at + 1);
        const std::string param = trimWhitespace(contentType.substr(at + 1, next - at - 1));
        if (strncasecmp(param.c_str(), "charset=", 8) == 0) {
            std::string value = param.substr(8);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        at = next;
    }
    return "";
}

namespace {

std::atomic<std::uint64_t> exchangesSent{0};
std::atomic<std::uint64_t> nanosecondsSpent{0};

// Counts one call of send() into the totals as it returns.
class Spent {
public:
    Spent() : start_(Clock::now()) {}
    ~Spent() {
        ++exchangesSent;
        nanosecondsSpent += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count();
    }

private:
    Clock::time_point start_;
};

}  // namespace

UrlLoader::Totals UrlLoader::totals() { return {exchangesSent.load(), nanosecondsSpent.load() * 1e-9}; }

namespace {

std::mutex observerMutex;
std::shared_ptr<const UrlLoader::FailureObserver> failureObserver;

void tellObserver(const std::string& url, const std::string& callName, const std::string& why) {
    std::shared_ptr<const UrlLoader::FailureObserver> observer;
    {
        const std::lock_guard lock(observerMutex);
        observer = failureObserver;
    }
    if (!observer) return;
    if (!callName.empty()) return (*observer)(callName, why);
    const auto parts = parseUrl(url);
    (*observer)(parts ? parts->host + parts->path : "an address that is not one", why);
}

void reportFailure(const UrlRequest& request, const UrlResponse& response) {
    if (response.error == UrlError::none && response.status > 0 && response.status < 400) return;
    tellObserver(request.url, request.callName,
                 response.error == UrlError::timedOut  ? "no reply in time"
                 : response.error == UrlError::tooSlow ? "too slow to come in time"
                 : response.status == 0                ? "no whole reply"
                                                       : "the server answered " + std::to_string(response.status));
}

// The whole exchange, its redirects followed.
UrlResponse carryOut(const UrlRequest& request) {
    const Spent spent;
    const bool methodIsToken = !request.method.empty() &&
                               std::all_of(request.method.begin(), request.method.end(),
                                           [](unsigned char c) { return c > 32 && c < 127; });
    if (!methodIsToken || !std::all_of(request.headers.begin(), request.headers.end(), isSafeHeader))
        return failure();

    std::optional<Clock::time_point> deadline;
    if (request.deadlineSeconds > 0)
        deadline = Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(request.deadlineSeconds));
    Hop hop{request.url, request.method, request.headers, sendsBody(request.method) ? request.body : ""};
    ProgressTold told;
    for (int hops = 0;; ++hops) {
        if (request.cancelled && request.cancelled()) return failure();
        Exchange exchange = perform(hop, request, deadline, told);
        const int status = exchange.response.status;
        if (!isRedirect(status) || exchange.redirectUrl.empty()) return std::move(exchange.response);
        if (request.shouldFollowRedirect && !request.shouldFollowRedirect(exchange.redirectUrl))
            return std::move(exchange.response);
        if (hops == UrlLoader::kMaxRedirects) return failure();
        hop = nextHop(hop, status, exchange.redirectUrl);
    }
}

}  // namespace

void UrlLoader::setFailureObserver(FailureObserver observer) {
    auto held = observer ? std::make_shared<const FailureObserver>(std::move(observer)) : nullptr;
    const std::lock_guard lock(observerMutex);
    failureObserver = std::move(held);
}

void UrlLoader::reportUnreadableReply(const std::string& url, const std::string& callName) {
    tellObserver(url, callName, "a reply that could not be read");
}

void UrlLoader::reportEndlessRedirects(const std::string& url) { tellObserver(url, "", "redirects without an end"); }

UrlResponse UrlLoader::send(const UrlRequest& request) {
    UrlResponse response = carryOut(request);
    // An exchange its caller ended did not fail: nobody wanted its reply any more.
    if (!(request.cancelled && request.cancelled())) reportFailure(request, response);
    return response;
}

}  // namespace ns
