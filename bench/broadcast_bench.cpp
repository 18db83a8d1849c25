// A broadcast to eight accounts (two of each service) against the stand-in, whose replies are scripted to come at
// once, beside the same eight requests sent with the picture already prepared and the credentials looked up; with a
// picture and text only. The difference is the engine's own cost: resolving the targets, their identities and
// clients, handing the picture to them and writing the result lines; and, for a picture nobody prepared before the
// send, preparing it once (upright, within the picture quality, as JPEG and as PNG).
#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchStandIn.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/Menu/Sent/SynchronousSent.h"
#include "Classes/StoredLogin.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/UrlLoader.h"

namespace {

using Kind = SynchronousAccountList::ServiceKind;

void script(const std::string& host, const std::string& path, const std::string& body) {
    ns::UrlRequest request;
    request.url = BuildSettings::shared().string(host) + "/__script";
    request.method = "POST";
    request.addHeader("Content-Type", "application/json");
    request.body = ns::toJson(ns::Value::dictionary(
        {{"path", path}, {"count", 1000000}, {"status", 200}, {"body", body}}));
    ns::UrlLoader::send(request);
}

ns::Value loginLists(const char* user, const char* password) {
    std::string error;
    const ns::Value result = Service::loginWithAllAccount_Password_ErrorMsg(user, password, &error);
    if (result.isAbsent()) throw std::runtime_error("login failed: " + error);
    return result;
}

// The demo user's session with the other product user's four accounts in its lists: eight targets.
ns::Value prepareSession() {
    static ns::Value targets = [] {
        // This thread is the main one: the first thread to ask which is main becomes it, and the send's workers
        // must not be the first.
        ns::RunLoop::main();
        bench::startStandIn();
        ns::configure(appConfiguration(BuildSettings::shared()));
        const ns::Value other = loginLists("zhangwei", "zhang123");
        StoredLogin::takeLogin(loginLists("demo", "demo123"));
        const auto data = OverallData::sharedOverallData();
        auto merged = [](ns::Value mine, const ns::Value& theirs) {
            for (const ns::Value& record : theirs.items()) mine.append(record);
            return mine;
        };
        ns::Value otherSina, otherTencent;
        for (const ns::Value& record : other["ST"].items())
            (record["type"].stringValue() == "QQ" ? otherTencent : otherSina).append(record);
        data->setSinaAccountList(merged(data->sinaAccountList(), otherSina));
        data->setTencentAccountList(merged(data->tencentAccountList(), otherTencent));
        data->setEaseAccount(merged(data->easeyAccountList(), other["163"]));
        data->setSohuAccount(merged(data->souhuAccountList(), other["sohu"]));

        script("sina_v2_host", "/2/statuses/upload.json",
               R"({"id":1,"idstr":"1","mid":"1","text":"t","created_at":"Mon Dec 14 10:00:00 +0800 2026",)"
               R"("user":{"id":1,"idstr":"1","screen_name":"a","name":"a"}})");
        script("sina_v2_host", "/2/statuses/update.json",
               R"({"id":1,"idstr":"1","mid":"1","text":"t","created_at":"Mon Dec 14 10:00:00 +0800 2026",)"
               R"("user":{"id":1,"idstr":"1","screen_name":"a","name":"a"}})");
        for (const char* path : {"/api/t/add_pic", "/api/t/add"})
            script("tencent_api_host", path, R"({"ret":0,"msg":"ok","errcode":0,"data":{"id":"1","time":1}})");
        script("netease_host", "/statuses/upload.json", R"({"upload_image_url":"http://127.0.0.1/1.jpg"})");
        script("netease_host", "/statuses/update.json", R"({"id":1,"text":"t"})");
        for (const char* path : {"/statuses/upload.json", "/statuses/update.json"})
            script("sohu_host", path, R"({"id":1,"text":"t"})");

        ns::Value list = ns::Value::array();
        const std::pair<Kind, ns::Value> lists[] = {{Kind::sina, data->sinaAccountList()},
                                                    {Kind::tencent, data->tencentAccountList()},
                                                    {Kind::netease, data->easeyAccountList()},
                                                    {Kind::sohu, data->souhuAccountList()}};
        for (const auto& [kind, records] : lists)
            for (const ns::Value& record : records.items()) list.append(SynchronousAccountList::targetOf(record, kind));
        return list;
    }();
    return targets;
}

// A photo-like picture: smooth gradients with a little grain.
ns::Bytes photo() {
    std::vector<std::uint32_t> pixels(640 * 480);
    for (std::uint32_t y = 0; y < 480; ++y)
        for (std::uint32_t x = 0; x < 640; ++x) {
            const std::uint32_t grain = (x * 7 + y * 13) % 9;
            pixels[y * 640 + x] = 0xFF000000u | ((x * 255 / 640 + grain) << 16) | ((y * 255 / 480) << 8) | (128 + grain);
        }
    return gfx::Image::fromPixels(640, 480, std::move(pixels))->jpegData(0.9);
}

// Argument 0: text only; 1: with a picture attached beforehand, as a composer attaches it (its upload forms are
// made in the background meanwhile); 2: with a picture nobody prepared, made ready during the send.
void BM_BroadcastToEightAccounts(benchmark::State& state) {
    const ns::Value targets = prepareSession();
    const std::optional<ns::Bytes> picture = state.range(0) ? std::optional<ns::Bytes>(photo()) : std::nullopt;
    const auto attached = state.range(0) == 1 ? UploadForms::prepareAhead(*picture) : nullptr;
    // Made on a worker while the person still writes.
    if (attached) std::async(std::launch::async, [&] { attached->pngFile(); }).get();
    for (auto _ : state) {
        SynchronousSent engine;
        // Sent on a worker, as the composer sends: a picture is never prepared on the main thread.
        std::async(std::launch::async,
                   [&] { engine.sendSynchronous_Content_ImageData(targets, "八个账号同时发一张图", picture); })
            .get();
        if (engine.successCount() != 8) state.SkipWithError(engine.errSynchronousMsg().c_str());
    }
}
BENCHMARK(BM_BroadcastToEightAccounts)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The requests alone: the picture prepared and the credentials looked up before the timing.
void BM_TheSameRequestsAlone(benchmark::State& state) {
    const ns::Value targets = prepareSession();
    const bool withPicture = state.range(0) != 0;
    const ns::Bytes picture = photo();
    const auto prepared = std::async(std::launch::async, [&] { return SentPicture::prepared(picture); }).get();
    if (!prepared) {
        state.SkipWithError("the picture could not be prepared");
        return;
    }
    const ns::Bytes jpegBytes = prepared->jpegData(1.0);
    const std::string jpeg(jpegBytes.begin(), jpegBytes.end());
    const std::string original(picture.begin(), picture.end());
    const TemporaryPicture png(*prepared);
    // Each request on a client of its own, as the engine sends them: connecting is part of the request.
    std::vector<std::function<bool()>> requests;
    const std::string text = "八个账号同时发一张图";
    for (const ns::Value& target : targets.items()) {
        ns::Value record;
        const auto bound = SynchronousSent::searchAccount(target, &record);
        const ns::Value identity = SynchronousSent::getAccountSources(record);
        const std::string token = identity["token"].stringValue();
        if (bound == SynchronousSent::kSina) {
            requests.push_back([=, &jpeg] {
                sinaWeibo20 client;
                client.setKeyaccess_token(token);
                return (withPicture ? client.statusUpload_pic_latitude_longitude(text, jpeg, 200, 200)
                                    : client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 200, 200)) !=
                       nullptr;
            });
        } else if (bound == SynchronousSent::kTencent) {
            requests.push_back([=, &png] {
                QQWeibo client;
                client.setAppKey(identity["appkey"].stringValue());
                client.setAppSecret(identity["appSerice"].stringValue());
                client.setTokenKey(token);
                client.setTokenSecret(identity["tokenSerice"].stringValue());
                return withPicture ? client.sendWeibowithPic_Pic(text, png.path()) : client.sendWeibo(text);
            });
        } else {
            const bool netease = bound == SynchronousSent::kNetEase;
            const std::string service = netease ? "netease" : "sohu";
            auto identify = [=](multiPlatWeibo& client) {
                const auto& settings = BuildSettings::shared();
                client.setAuthType(2);
                client.set_consumerKey(settings.string(service + "_app_key"));
                client.set_consumerSecret(settings.string(service + "_app_secret"));
                client.setAccessToken_Secret(record["bind_access_token"].stringValue(),
                                             record["bind_token_secret"].stringValue());
            };
            if (netease)
                requests.push_back([=, &original] {
                    EaseWeibo client;
                    identify(client);
                    return client.statusUpload_pic(text, withPicture ? original : std::string());
                });
            else
                requests.push_back([=, &jpeg] {
                    SohuWeibo client;
                    identify(client);
                    return client.statusUpload_pic(text, withPicture ? jpeg : std::string());
                });
        }
    }
    for (auto _ : state) {
        int sent = 0;
        for (const auto& request : requests) sent += request();
        if (sent != 8) state.SkipWithError("a request failed");
    }
}
BENCHMARK(BM_TheSameRequestsAlone)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
