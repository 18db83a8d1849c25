#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include <gtest/gtest.h>

namespace {

TEST(MicroBlogOauthTest, SignsTheQueryWithTheAddresssOwnPairsAndGivesTheAddressWithoutThem) {
    std::string query;
    const std::string url = MicroBlogOauth("123456", "1700000000").
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            "http://127.0.0.1:18088/statuses/update.json?kept=1", "POST", "demo-sohu-key", "demo-sohu-secret", "at",
            "ats", "", "", {{"status", "a%20b"}}, &query);
    EXPECT_EQ(url, "http://127.0.0.1:18088/statuses/update.json");
    EXPECT_EQ(query.rfind("kept=1&", 0), 0u);
    // The same signature python3-oauthlib computes over this request.
    EXPECT_EQ(query.substr(query.find("&oauth_signature=")), "&oauth_signature=WegSe%2BccXmiEp0xIpvx6Oh0dnuU%3D");
}

TEST(MicroBlogOauthTest, NoncesStayInTheirRange) {
    const MicroBlogOauth signer;
    for (int i = 0; i < 500; ++i) {
        const unsigned long nonce = std::stoul(signer.generateNonce());
        EXPECT_GE(nonce, 123400ul);
        EXPECT_LT(nonce, 123400ul + 9876599ul);
    }
}

TEST(MicroBlogMutableURLRequestTest, FormsOfTheRequests) {
    EXPECT_EQ(MicroBlogMutableURLRequest::requestGet_queryString("http://h/users/show.json", "").url,
              "http://h/users/show.json");
    const auto get = MicroBlogMutableURLRequest::requestGet_queryString("http://h/users/show.json", "a=1");
    EXPECT_EQ(get.url, "http://h/users/show.json?a=1");
    EXPECT_EQ(get.timeoutSeconds, 20.0);
    const auto post = MicroBlogMutableURLRequest::requestPost_queryString("http://h/u", "status=a%2520b&x=1");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "status=a%2520b&x=1");
    const auto file =
        MicroBlogMutableURLRequest::requestPostWithFile_url_queryString({"pic", "sohu.png", "JPEG"}, "http://h/u", "status=a%2520b");
    // The query's fields decoded once, then the file, under the boundary the header names.
    std::string contentType;
    for (const auto& [name, value] : file.headers)
        if (name == "Content-Type") contentType = value;
    const std::string b = contentType.substr(contentType.find("boundary=") + 9);
    EXPECT_EQ(file.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\na%20b\r\n" + "--" + b +
                             "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"sohu.png\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\nJPEG\r\n--" + b + "--\r\n");
}

}  // namespace
