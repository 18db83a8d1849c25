// Replies read inside the microblog clients themselves (token legs, the services' error objects, reads that hand
// back the decoded reply), each call given the fuzz input as the reply of its service.
#include "support/ReplyServer.h"

#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

// Works with any client type that has these three setters. It returns the reference it was given,
// so a call can be chained onto it, as the sohu entries do.
template <class Client>
Client& signedIn(Client& client) {
    client.set_consumerKey("consumer-key");
    client.set_consumerSecret("consumer-secret");
    client.set_accessToken(kit::OAuthToken{"token-key", "token-secret", ""});
    return client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // FuzzedDataProvider takes numbers from the end of the input, so the last bytes pick the
    // status, the type and the call, and what stands before them is the body. Changing the order
    // of these reads changes what saved inputs mean.
    FuzzedDataProvider input(data, size);
    // 200 fills three of the six places, so about half the inputs get a successful status.
    const int status = input.PickValueInArray({200, 200, 200, 400, 403, 500});
    const char* contentType = input.PickValueInArray({"application/json", "text/plain; charset=utf-8",
                                                      "application/x-www-form-urlencoded", "text/html; charset=gbk"});
    const std::size_t call = input.ConsumeIntegral<std::uint8_t>();
    // Comes before any client exists, because the first run through it also sets the service
    // hosts.
    fuzz::serveToEveryRequest(status, contentType, input.ConsumeRemainingBytesAsString());

    // Made afresh for each input, so a token that a reply leaves in one of these objects ends with
    // it.
    Weibo sina;
    signedIn(sina);
    sinaWeibo20 sina2;
    sina2.setKeyaccess_token("access-token");
    QQWeibo tencent;
    tencent.setAppKey("app-key");
    tencent.setAppSecret("app-secret");
    tencent.setTokenKey("token-key");
    tencent.setTokenSecret("token-secret");
    SohuWeibo sohu;
    EaseWeibo netease;
    // The entries hold the clients by reference, and one of them runs for each input. Adding or
    // moving an entry changes which call a saved byte picks.
    const std::vector<std::function<void()>> calls = {
        [&] { (void)sina.getStatusShow(1); },
        [&] { (void)sina.getFriendsTimeline_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 5, 1); },
        [&] { (void)sina.getStatusCounts({1, 2}); },
        [&] { (void)sina.getTrends("topic"); },
        [&] { (void)sina.requestRequestToken(); },
        [&] {
            // Puts a request token in place, so the access-token leg can run without the request
            // leg before it.
            sina.set_requestToken(kit::OAuthToken{"request-key", "request-secret", ""});
            (void)sina.requestAccessToken();
        },
        [&] { (void)sina2.getStatusShow(1); },
        [&] { (void)sina2.getFriendsTimeline_maxId_count_page(0, 0, 5, 1); },
        [&] { (void)sina2.getStatusCounts({1, 2}); },
        [&] { (void)sina2.searchFriend("name"); },
        [&] { (void)sina2.getHotTopicByDay(); },
        [&] { (void)sina2.getCountNumberOfUrl("http://t.cn/x"); },
        [&] { (void)sina2.favoriteslist_count(1, 5); },
        [&] { (void)tencent.requestToken(); },
        [&] { (void)tencent.getHomeLine_pageTime_nReqNum(0, "0", 5); },
        [&] { (void)tencent.getWeibo("1"); },
        [&] { (void)tencent.getUserInfo(); },
        [&] { (void)tencent.sendWeibo("text"); },
        [&] { (void)tencent.addAndDelUser_flag("name", 1); },
        [&] { (void)tencent.getAddress("121.4737,31.2304"); },
        [&] { (void)tencent.getHotTopic(); },
        [&] { (void)signedIn(sohu).getUserShow(); },
        [&] { (void)signedIn(sohu).statusUpload_pic("text", ""); },
        [&] { (void)signedIn(netease).getUserShow(); },
        [&] { (void)netease.requestRequestToken(EaseWeibo::apiBase()); },
    };
    try {
        // With 25 entries, a byte of 30 picks index 5, the access-token leg of sina.
        calls[call % calls.size()]();
    } catch (const std::exception&) {
        // The version 1 client raises its failures; that is its way of saying no.
    }
    return 0;
}
