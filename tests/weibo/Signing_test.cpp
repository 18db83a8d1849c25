// Request signing measured against the stand-in's independent OAuth 1.0 verifier (python3-oauthlib) on random
// requests from a fixed seed: addresses in every form (scheme and host in any case, default ports written out, a
// query of their own), parameters of any text, the three kinds of body (none, a form, multipart), both signers
// (the "Authorization" header and the signed query); then random texts posted through the clients themselves.
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/MultipartPostMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/StringPart.h"

#include "weibo/ClientLog.h"

#include "Settings/BuildSettings.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "services/MultipartForm.h"
#include "services/OAuthConsumer.h"
#include "services/TencentKit.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Random {
    std::mt19937 engine{20240607};

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

    // Pieces that trouble signers and bodies: reserved and unsafe characters, escapes already written, line
    // breaks, several-byte characters, and a delimiter line of a fixed multipart boundary.
    std::string text(std::size_t maxPieces) {
        static const char* const pieces[] = {
            "a",  "Z", "0",  "9", "-", ".",  "_", "~", " ",  "!",    "*",    "'",       "(",       ")",
            ";",  ":", "@",  "&", "=", "+",  "$", ",", "/",  "?",    "%",    "#",       "[",       "]",
            "\"", "<", ">",  "\\", "^", "`", "{", "|", "}",  "\r\n", "\t",   "%20",     "%E4",     "%2B",
            "你好", "話題", "é", "😀", "--", "\r\n--0xKhTmLbOuNdArY\r\n"};
        std::string out;
        for (std::size_t n = 1 + below(maxPieces); n > 0; --n) out += pick(pieces);
        return out;
    }
    // A name no signer treats as its own, of any characters or of those a multipart header can carry.
    std::string name(bool multipart) {
        static const char* const plain[] = {"a", "B", "z", "0", "_", "status", "lat"};
        if (!multipart) return "p" + text(3);
        std::string out = "p";
        for (std::size_t n = 1 + below(3); n > 0; --n) out += pick(plain);
        return out;
    }

    std::string credential() {
        static const char* const pieces[] = {"a", "Z", "0", "9", "-", ".", "_", "~", "f3", "Key"};
        std::string out;
        for (std::size_t n = 1 + below(8); n > 0; --n) out += pick(pieces);
        return out;
    }

    // An address as a caller or a setting might write it; its query's names fit a multipart header when asked.
    std::string address(bool multipartNames = false) {
        static const char* const schemes[] = {"http", "HTTP", "Http", "https", "HTTPS"};
        static const char* const hosts[] = {"127.0.0.1", "example.com", "Example.COM", "API.weibo.COM"};
        static const char* const segments[] = {"statuses", "update.json", "a%20b", "2", "~user", "-_.", ""};
        const std::string scheme = pick(schemes);
        const bool secure = scheme.size() == 5;
        std::string url = scheme + "://" + pick(hosts);
        switch (below(4)) {
        case 0: url += secure ? ":443" : ":80"; break;  // the default, written out
        case 1: url += secure ? ":80" : ":443"; break;  // the other one is no default
        case 2: url += ":18084"; break;
        default: break;
        }
        for (std::size_t n = 1 + below(3); n > 0; --n) url += std::string("/") + pick(segments);
        if (chance(60)) {
            url += "?";
            for (std::size_t n = 1 + below(3); n > 0; --n) {
                std::string pair = kit::oauth::encode(name(multipartNames));
                if (!chance(15)) pair += "=" + kit::oauth::encode(text(4));
                if (chance(30)) pair = ns::replaceAll(pair, "%20", "+");
                url += (url.back() == '?' ? "" : "&") + pair;
            }
        }
        return url;
    }
};

struct Verdict {
    bool valid = false;
    std::string baseString;
};

// The stand-in's verifier on a request given whole, for the address it was signed for.
Verdict verify(hftest::StandIn& standIn, const std::string& method, const std::string& url,
               const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
               const std::string& consumerSecret, const std::string& tokenSecret) {
    ns::Value pairs = ns::Value::array();
    for (const auto& [name, value] : headers) pairs.append(ns::Value::array({ns::Value(name), ns::Value(value)}));
    const ns::Value request = ns::Value::dictionary({{"method", method},
                                                     {"url", url},
                                                     {"headers", pairs},
                                                     {"body_base64", ns::base64Encode(body)},
                                                     {"consumer_secret", consumerSecret},
                                                     {"token_secret", tokenSecret}});
    const auto reply = standIn.send("sina_v1_host", "POST", "/__oauth/check", ns::toJson(request),
                                    {{"Content-Type", "application/json"}});
    const auto decoded = ns::parseJson(reply.body);
    if (!decoded) return {};
    return {(*decoded)["valid"].boolValue(), (*decoded)["base_string"].stringValue()};
}

TEST(Signing, HeaderSignedRequestsOfEveryFormVerify) {
    hftest::StandIn standIn;
    Random random;
    for (int round = 0; round < 80; ++round) {
        Weibo client;
        const std::string consumerSecret = random.text(3), tokenSecret = random.text(3);
        client.set_consumerKey(random.text(3));
        client.set_consumerSecret(consumerSecret);
        client.setAccessToken_Secret(random.text(3), tokenSecret);
        const std::string url = random.address();
        static const int kinds[] = {HttpMethod::Get, HttpMethod::Post, HttpMethod::MultipartPost};
        const int kind = random.pick(kinds);
        const bool multipart = kind == HttpMethod::MultipartPost;
        HttpFields parameters;
        if (kind != HttpMethod::Get)
            for (std::size_t n = random.below(4); n > 0; --n) parameters.set(random.name(multipart), random.text(6));

        std::unique_ptr<BaseMethod> builder;
        if (kind == HttpMethod::Get) {
            builder = std::make_unique<GetMethod>();
        } else if (kind == HttpMethod::Post) {
            builder = std::make_unique<PostMethod>();
            builder->bodies = parameters;
        } else {
            auto upload = std::make_unique<MultipartPostMethod>();
            for (const auto& [name, value] : parameters) upload->addPart(std::make_shared<StringPart>(value, name));
            upload->addPart(std::make_shared<FilePart>(random.text(5)));
            builder = std::move(upload);
        }
        // An upload signs its text fields as a form post does, as the services take it.
        builder->headers = client.setAuthWithURL_HttpMethod_Parameters(url, multipart ? 3 : kind, parameters);
        const PreparedRequest request = builder->prepareRequestWithURL(url);
        std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(), request.headers.end());
        const Verdict verdict = verify(standIn, request.method, url, headers, request.body, consumerSecret, tokenSecret);
        EXPECT_TRUE(verdict.valid) << "round " << round << ": " << request.method << " " << url << "\n"
                                   << verdict.baseString;
    }
}

TEST(Signing, QuerySignedRequestsOfEveryFormVerify) {
    hftest::StandIn standIn;
    Random random;
    random.engine.seed(20240608);
    for (int round = 0; round < 80; ++round) {
        // Keys, tokens, verifiers and callbacks as the services issue them: oauthlib decodes the "oauth_" values of a
        // query or form once more, so one holding "%" or "+" could not be told apart there. Secrets are never sent.
        static const char* const callbacks[] = {"", "", "", "oob", "http://h:1/cgi-bin/callback", "HFPilot://back"};
        const kit::oauth::QueryCredentials key{random.credential(), random.text(3),
                                               random.chance(70) ? random.credential() : "", random.text(3),
                                               random.chance(20) ? random.credential() : "", random.pick(callbacks)};
        const int form = static_cast<int>(random.below(3));  // 0 get, 1 form post, 2 multipart post
        // A multipart post carries the address's own pairs as fields too.
        const std::string url = random.address(form == 2);
        kit::oauth::Parameters parameters;
        for (std::size_t n = random.below(4); n > 0; --n) parameters.emplace_back(random.name(form == 2), random.text(6));
        const std::string method = form == 0 ? "GET" : "POST";
        const std::string query = kit::oauth::signedQuery(url, method, key, parameters, random.credential(), "1700000000");

        // Sent as the Tencent kit and the Sohu client send them: the address without its query, and the signed
        // pairs in the query, the form or the multipart fields.
        const std::string address = kit::oauth::addressWithoutQuery(url);
        std::string target = address, body;
        std::vector<std::pair<std::string, std::string>> headers;
        if (form == 0) {
            target += "?" + query;
        } else if (form == 1) {
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            body = query;
        } else {
            kit::MultipartForm multipart = kit::fileForm(kit::oauth::formPairs(query), {"pic", "p.jpg", random.text(4)});
            headers.emplace_back("Content-Type", multipart.contentType);
            body = multipart.body;
        }
        const Verdict verdict = verify(standIn, method, target, headers, body, key.consumerSecret, key.tokenSecret);
        EXPECT_TRUE(verdict.valid) << "round " << round << ": " << method << " " << url << "\n" << verdict.baseString;
    }
}

TEST(Signing, RandomTextsGoOutThroughTheClientsAndAreAccepted) {
    hftest::StandIn standIn;
    Random random;
    random.engine.seed(20240609);
    const auto& settings = BuildSettings::shared();
    Weibo sina;
    sina.set_consumerKey(settings.string("sina_app_key"));
    sina.set_consumerSecret(settings.string("sina_app_secret"));
    sina.setAccessToken_Secret("sina-token-1850000001", "sina-secret-1850000001");
    for (int round = 0; round < 12; ++round) {
        const std::string text = "随机" + std::to_string(round) + " " + random.text(8);
        try {
            auto post = round % 2 ? sina.statusUpload_pic_latitude_longitude(text, weibotest::pictureBytes(), 200, 200)
                                  : sina.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 39.9, 200);
            EXPECT_TRUE(post) << text;
        } catch (const ServerSideException& e) {
            ADD_FAILURE() << "round " << round << ": " << e.error.error_code << " " << e.error.error.value_or("");
        }
    }

    // The Tencent kit with the service's address written otherwise and pairs of its own query.
    const kit::oauth::QueryCredentials tencent{settings.string("tencent_app_key"),
                                               settings.string("tencent_app_secret"), "tencent-token-linxiaoyu",
                                               "tencent-secret-linxiaoyu", "", ""};
    const std::string host = settings.string("tencent_api_host");
    for (int round = 0; round < 6; ++round) {
        const std::string base = (round % 2 ? "HTTP" : "Http") + host.substr(host.find("://"));
        const std::string text = "腾讯随机" + std::to_string(round) + " " + random.text(8);
        const std::string reply = kit::TencentKit::syncRequest(
            base + "/api/t/add?format=json&clientip=" + kit::oauth::encode("127.0.0.1"), "POST", tencent,
            {{"content", text}});
        const auto decoded = ns::parseJson(reply);
        ASSERT_TRUE(decoded) << reply;
        EXPECT_EQ((*decoded)["ret"].intValue(), 0) << "round " << round << ": " << reply;
    }
}

}  // namespace
