/*
 * Checks the signer against a known signature and against its own separate steps, then the exact
 * bytes of the requests built from a signed query. Nothing is sent: the tests read the built
 * strings and request fields. Fixed nonces and timestamps make the signatures repeatable, while
 * one test draws random nonces to check their range.
 */
#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"
#include "WeiBoSDK/MultiPlat/MicroBlogRequest.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(MicroBlogOauthTest, SignsTheQueryWithTheAddresssOwnPairsAndGivesTheAddressWithoutThem) {
    std::string query;
    // Both values are fixed because the signature covers them; with fresh ones the expected text
    // below could not match.
    const std::string url = MicroBlogOauth("123456", "1700000000").
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            "http://127.0.0.1:18088/statuses/update.json?kept=1", "POST", "demo-sohu-key", "demo-sohu-secret", "at",
            "ats", "", "", {{"status", "a%20b"}}, &query);
    EXPECT_EQ(url, "http://127.0.0.1:18088/statuses/update.json");
    // rfind with position 0 can match only at the start, so this is a prefix check: the address's
    // own pair leads the query.
    EXPECT_EQ(query.rfind("kept=1&", 0), 0u);
    // The same signature python3-oauthlib computes over this request.
    EXPECT_EQ(query.substr(query.find("&oauth_signature=")), "&oauth_signature=WegSe%2BccXmiEp0xIpvx6Oh0dnuU%3D");
}

// Signs one request twice, by the separate steps and by the single call, and expects the same
// signature from both.
TEST(MicroBlogOauthTest, TheSignatureStepsGiveWhatTheSignedQueryCarries) {
    EXPECT_EQ(MicroBlogOauth::normalizedRequestParameters({{"b", "x y"}, {"a", "1"}}), "b=x y&a=1");

    // These are the fields the single call adds by itself. They are listed out of order on
    // purpose, since the base text has to sort them.
    const kit::oauth::Parameters signedSet{
        {"status", "a b"}, {"B", "2"}, {"oauth_nonce", "123456"}, {"oauth_timestamp", "1700000000"},
        {"oauth_version", "1.0"}, {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_consumer_key", "ck"},
        {"oauth_token", "at"}};
    const MicroBlogOauth signer("123456", "1700000000");
    std::string address, pairs;
    // The address carries what normalizing removes: upper case in scheme and host, the default
    // port 80, the query and the fragment. The query is not lost, as kept=1 turns up among the
    // pairs.
    const std::string base =
        signer.generateSignatureBaseWithUrl_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
            "HTTP://Api.Sohu.test:80/statuses/update.json?kept=1#top", "POST", signedSet, &address, &pairs);
    EXPECT_EQ(address, "http://api.sohu.test/statuses/update.json");
    EXPECT_EQ(pairs.rfind("B=2&kept=1&oauth_consumer_key=ck&", 0), 0u);  // upper case sorts first
    EXPECT_NE(pairs.find("&status=a%20b"), std::string::npos);
    // Address and pairs are escaped as whole strings, so a space already written as %20 becomes
    // %2520 and the inner "&" becomes %26. Only the two joining "&" stay bare.
    EXPECT_EQ(base, "POST&" + ns::percentEscape(address, ns::EscapeFlavour::Unreserved) + "&" +
                        ns::percentEscape(pairs, ns::EscapeFlavour::Unreserved));

    // Null for both out-arguments is allowed. The address is written differently from the one
    // above but normalizes to the same text.
    const std::string signature =
        signer.generateSignatureWithUrl_customeSecret_tokenSecret_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
            "http://api.sohu.test/statuses/update.json?kept=1", "cs", "ats", "POST", signedSet, nullptr, nullptr);
    std::string query;
    signer.getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
        "http://api.sohu.test/statuses/update.json?kept=1", "POST", "ck", "cs", "at", "ats", "", "",
        {{"status", "a b"}, {"B", "2"}}, &query);
    // The query holds the signature percent-encoded, while the step method returns it raw, hence
    // the escape before comparing. Taking the rest of the query also proves that the signature
    // comes last.
    EXPECT_EQ(query.substr(query.find("&oauth_signature=")),
              "&oauth_signature=" + ns::percentEscape(signature, ns::EscapeFlavour::Unreserved));
}

TEST(MicroBlogOauthTest, AKeysDescriptionShowsNoCredentialOfTheAccount) {
    // Every field is filled, so a credential that slipped through unmasked would change the text.
    const MicroBlogOauthKey key{"demo-sohu-key", "app-secret", "user-token", "token-secret", "pin-1234",
                                "http://cb.test/back"};
    EXPECT_EQ(key.description(),
              "consumerKey: demo-sohu-key, consumerSecret: ***, tokenKey: ***, tokenSecret: ***, verify: ***, "
              "callbackUrl: http://cb.test/back");
    // Empty fields stay empty instead of showing stars, so a log line tells a missing credential
    // from a set one.
    EXPECT_EQ(MicroBlogOauthKey{}.description(),
              "consumerKey: , consumerSecret: , tokenKey: , tokenSecret: , verify: , callbackUrl: ");
}

TEST(MicroBlogOauthTest, NoncesStayInTheirRange) {
    const MicroBlogOauth signer;
    // The draws are random, so this samples the range and does not prove it; stoul also throws if
    // a nonce does not start with a number.
    for (int i = 0; i < 500; ++i) {
        const unsigned long nonce = std::stoul(signer.generateNonce());
        EXPECT_GE(nonce, 123400ul);
        EXPECT_LT(nonce, 123400ul + 9876599ul);
    }
}

TEST(MicroBlogMutableURLRequestTest, FormsOfTheRequests) {
    // An empty query must not leave a trailing "?" on the address.
    EXPECT_EQ(MicroBlogMutableURLRequest::requestGet_queryString("http://h/users/show.json", "").url,
              "http://h/users/show.json");
    const auto get = MicroBlogMutableURLRequest::requestGet_queryString("http://h/users/show.json", "a=1");
    EXPECT_EQ(get.url, "http://h/users/show.json?a=1");
    EXPECT_EQ(get.timeoutSeconds, 20.0);
    // A plain post carries the query unchanged: the double encoding %2520 is still there, unlike
    // in the multipart form below.
    const auto post = MicroBlogMutableURLRequest::requestPost_queryString("http://h/u", "status=a%2520b&x=1");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "status=a%2520b&x=1");
    const auto file =
        MicroBlogMutableURLRequest::requestPostWithFile_url_queryString({"pic", "sohu.png", "JPEG"}, "http://h/u", "status=a%2520b");
    // The query's fields decoded once, then the file, under the boundary the header names.
    std::string contentType;
    for (const auto& [name, value] : file.headers)
        if (name == "Content-Type") contentType = value;
    // 9 is the length of "boundary=". The rest of the header is taken as the boundary, so it has
    // to be the last parameter.
    const std::string b = contentType.substr(contentType.find("boundary=") + 9);
    // One decoding turns a%2520b into a%20b, and no second one may follow. The part is typed
    // image/jpeg although the file name ends in .png.
    EXPECT_EQ(file.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\na%20b\r\n" + "--" + b +
                             "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"sohu.png\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\nJPEG\r\n--" + b + "--\r\n");
}

TEST(MicroBlogMutableURLRequestTest, TheHeaderFormAndTheDataForms) {
    // The pairs move into the Authorization header with commas for "&", and the body stays empty.
    // Percent escapes such as %3D are kept.
    const auto phoenix =
        MicroBlogMutableURLRequest::phoenixRequestPost_queryString("http://h/u", "a=1&oauth_signature=x%3D");
    EXPECT_EQ(phoenix.method, "POST");
    EXPECT_TRUE(phoenix.body.empty());
    EXPECT_EQ(phoenix.headers, (ns::HeaderList{{"Content-Type", "application/x-www-form-urlencoded"},
                                               {"Authorization", "OAuth a=1,oauth_signature=x%3D"}}));
    EXPECT_EQ(phoenix.timeoutSeconds, 20.0);
    // An address that is not http or https is replaced by an empty one instead of being requested.
    EXPECT_EQ(MicroBlogMutableURLRequest::phoenixRequestPost_queryString("file:///etc/passwd", "").url, "");

    // Repeats the constant used by the form builder, so the two must change together.
    const std::string formBoundary = "Boundary-F6498E90-F191-467C-8E0A-054D38F30478";
    const auto image =
        MicroBlogMutableURLRequest::requestPostWithImageData_url_queryString("JPEG", "http://h/u", "status=a%20b");
    EXPECT_EQ(image.headers, (ns::HeaderList{{"Content-Type", "multipart/form-data; boundary=" + formBoundary}}));
    // The spaces after header.jpg and image/jpeg are part of the expected bytes; trimming them
    // breaks the comparison.
    EXPECT_EQ(image.body, "--" + formBoundary + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\na b\r\n--" +
                              formBoundary +
                              "\r\nContent-Disposition: form-data; name=\"data\"; filename=header.jpg \r\n"
                              "Content-Type:image/jpeg \r\n\r\nJPEG\r\n--" + formBoundary + "--\r\n");
    // With an empty query there are no field parts, so the body opens directly with the data part.
    const auto data = MicroBlogMutableURLRequest::requestPostWithData_url_queryString("DATA", "http://h/u", "");
    EXPECT_EQ(data.body, "--" + formBoundary +
                             "\r\nContent-Disposition: form-data; name=\"data\"; \r\n"
                             "Content-Type: \"application/octet-stream\"\r\n\r\nDATA\r\n--" + formBoundary + "--\r\n");
    // Bytes that hold the form's boundary get another one, so they cannot end the body early.
    const auto holding =
        MicroBlogMutableURLRequest::requestPostWithData_url_queryString("--" + formBoundary + "--", "http://h/u", "");
    // Content-Type is the only header these forms add, so index 0 is the one that names the
    // boundary.
    EXPECT_EQ(holding.headers[0].second.find(formBoundary), std::string::npos);
}

}  // namespace
