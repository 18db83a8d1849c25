/*
 * Checks the signer against known signatures, fixing nonce and timestamp so that each run must
 * reproduce them byte for byte. The cases go from the full header and query text through a missing
 * token, further OAuth parameters and replaced URL text to a custom provider. Where a test
 * compares the stored signature, it asks for the header first, because signature() returns what
 * the last signing left and building the base string alone stores nothing.
 */
#include "WeiBoSDK/SinaWeibo/oauthConsumer/OauthSingnature.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const kit::OAuthConsumer kConsumer{"demo-sina-key-1", "demo-sina-secret-1"};
constexpr const char* kNonce = "0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0";

// Signatures expected here were computed with python3-oauthlib over the same requests.
TEST(OauthSingnatureTest, SignsParametersTwiceEncodedInTheBaseString) {
    OauthSingnature signer("http://127.0.0.1:18084/statuses/update.json", kConsumer, {"tok en", "tok secret", ""}, "",
                           kNonce, "1700000000");
    // Encoded once as a parameter and again as part of the base string, "&" becomes "%26" and then
    // "%2526", and the byte E4 becomes "%25E4". The pairs come out sorted by name, so count leads
    // and status ends the list although status is set first.
    signer.parameters = {{"status", "你好 a&b=c"}, {"count", "20"}};
    signer.method = 3;
    EXPECT_EQ(signer._signatureBaseString(),
              "POST&http%3A%2F%2F127.0.0.1%3A18084%2Fstatuses%2Fupdate.json&count%3D20%26oauth_consumer_key%3D"
              "demo-sina-key-1%26oauth_nonce%3D0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0%26oauth_signature_method%3D"
              "HMAC-SHA1%26oauth_timestamp%3D1700000000%26oauth_token%3Dtok%2520en%26oauth_version%3D1.0%26status%3D"
              "%25E4%25BD%25A0%25E5%25A5%25BD%2520a%2526b%253Dc");
    EXPECT_EQ(signer.getSingnatureString(),
              "OAuth realm=\"\", oauth_consumer_key=\"demo-sina-key-1\", oauth_token=\"tok%20en\", "
              "oauth_signature_method=\"HMAC-SHA1\", oauth_signature=\"Z6H1%2FTVzzidmunGpISN%2BqlQZPUo%3D\", "
              "oauth_timestamp=\"1700000000\", oauth_nonce=\"0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0\", "
              "oauth_version=\"1.0\"");
    EXPECT_EQ(signer.signature(), "Z6H1/TVzzidmunGpISN+qlQZPUo=");
    EXPECT_EQ(signer.getEMString(), signer.getSingnatureString());
    EXPECT_EQ(signer.getQueryString(),
              "oauth_consumer_key=demo-sina-key-1&oauth_token=tok%20en&oauth_signature_method=HMAC-SHA1&"
              "oauth_signature=Z6H1%2FTVzzidmunGpISN%2BqlQZPUo%3D&oauth_timestamp=1700000000&"
              "oauth_nonce=0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0&oauth_version=1.0");
}

TEST(OauthSingnatureTest, WithoutATokenThereIsNoTokenPairAndTheKeyEndsInAmpersand) {
    OauthSingnature signer("http://127.0.0.1:18084/oauth/request_token", {"ck", "cs"}, {}, "", "N1", "1700000000");
    signer.method = 4;  // a multipart upload signs as a post
    const std::string header = signer.getSingnatureString();
    EXPECT_EQ(header.find("oauth_token"), std::string::npos);
    EXPECT_EQ(signer._signatureBaseString().rfind("POST&", 0), 0u);
    EXPECT_EQ(signer.signature(), "/+LliF65KuixMyaAJujO+bWPcno=");
}

TEST(OauthSingnatureTest, FurtherOAuthParametersAreSignedAndFollowTheVersion) {
    OauthSingnature signer("http://h/oauth/access_token", {"ck", "cs"}, {"rt", "rs", ""}, "", "N", "1");
    signer.setOAuthParameterName_withValue("oauth_verifier", "v 1");
    // The empty value is dropped by the setter, so it is neither signed nor sent.
    signer.setOAuthParameterName_withValue("oauth_empty", "");
    const std::string header = signer.getSingnatureString();
    EXPECT_NE(signer._signatureBaseString().find("oauth_verifier%3Dv%25201"), std::string::npos);
    // Taking the text from oauth_version to the end also proves that nothing follows the verifier.
    EXPECT_EQ(header.substr(header.find("oauth_version")), "oauth_version=\"1.0\", oauth_verifier=\"v%201\"");
    EXPECT_EQ(header.find("oauth_empty"), std::string::npos);
    const std::string query = signer.getQueryString();
    EXPECT_EQ(query.substr(query.find("oauth_version")), "oauth_version=1.0&oauth_verifier=v%201");
}

TEST(OauthSingnatureTest, TheReplacedUrlTextIsTheOneThatEntersTheSignature) {
    const std::string url = "http://127.0.0.1:18084/statuses/friends_timeline.json?count=20&page=1";
    OauthSingnature fromQuery(url, kConsumer, {"tk", "ts", ""}, "", kNonce, "1700000000");
    EXPECT_EQ(fromQuery.urlStringWithoutQuery, url);

    // The same pairs given as parameters to a signer whose URL text has no query sign the same.
    OauthSingnature fromParameters(url, kConsumer, {"tk", "ts", ""}, "", kNonce, "1700000000");
    // Cut at the "?", the text is the address alone, which count and page now have to join as
    // parameters.
    fromParameters.urlStringWithoutQuery = url.substr(0, url.find('?'));
    // Given in the reverse of the query's order, which makes no difference after sorting.
    fromParameters.parameters = {{"page", "1"}, {"count", "20"}};
    EXPECT_EQ(fromParameters._signatureBaseString(), fromQuery._signatureBaseString());
    EXPECT_EQ(fromParameters.getSingnatureString(), fromQuery.getSingnatureString());

    // Without them, the query of the address the request goes to is not signed.
    fromParameters.parameters.clear();
    EXPECT_EQ(fromParameters._signatureBaseString().find("count"), std::string::npos);
    fromParameters.urlStringWithoutQuery = "http://127.0.0.1:18084/statuses/user_timeline.json";
    // A search with rfind from position 0 can match only at the beginning, so this pins the
    // method, the new path and a parameter list that opens with oauth_consumer_key, with no pair
    // left before it.
    EXPECT_EQ(fromParameters._signatureBaseString().rfind(
                  "GET&http%3A%2F%2F127.0.0.1%3A18084%2Fstatuses%2Fuser_timeline.json&oauth_consumer_key", 0),
              0u);
}

// RFC 5849's PLAINTEXT method: the signature is the key itself.
class PlainTextProvider : public kit::OAuthSignatureProvider {
public:
    // Reported in both the base string and the header, so the service can tell how to check the
    // signature.
    std::string name() const override { return "PLAINTEXT"; }
    std::string sign(const std::string&, const std::string& key) const override { return key; }
};

TEST(OauthSingnatureTest, SignsWithHmacSha1UnlessAnotherProviderIsGiven) {
    // Covers both ways to give no provider: leaving the argument out and passing a null pointer.
    OauthSingnature byDefault("http://h/p", {"ck", "cs"}, {"tk", "t&s", ""});
    OauthSingnature noneGiven("http://h/p", {"ck", "cs"}, {"tk", "t&s", ""}, "", nullptr);
    for (const OauthSingnature* signer : {&byDefault, &noneGiven})
        EXPECT_EQ(signer->signatureProvider().name(), "HMAC-SHA1");

    OauthSingnature plain("http://h/p", {"ck", "cs"}, {"tk", "t&s", ""}, "", std::make_shared<PlainTextProvider>());
    const std::string header = plain.getSingnatureString();
    // The "&" inside the token secret is escaped to "%26" before joining, so the plain "&" still
    // separates the two secrets; the header then encodes the whole key once more, giving "%2526".
    EXPECT_EQ(plain.signature(), "cs&t%26s");
    EXPECT_NE(header.find("oauth_signature_method=\"PLAINTEXT\", oauth_signature=\"cs%26t%2526s\""),
              std::string::npos)
        << header;
    EXPECT_NE(plain._signatureBaseString().find("oauth_signature_method%3DPLAINTEXT"), std::string::npos);
}

TEST(OauthSingnatureTest, FreshSignersNeverShareANonce) {
    OauthSingnature first("http://h/p", kConsumer), second("http://h/p", kConsumer);
    // A UUID text has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.nonce().size(), 36u);
    EXPECT_NE(first.nonce(), second.nonce());
    EXPECT_EQ(first.getSingnatureString(), first.getSingnatureString());
}

}  // namespace
