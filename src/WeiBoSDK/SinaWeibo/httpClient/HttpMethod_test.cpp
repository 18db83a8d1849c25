/*
 * Pins down what the request methods put on the wire, mostly without sending: each test prepares a
 * request for a placeholder address and compares its verb, headers and body. Form escaping,
 * multipart framing and the rule for unknown kinds are covered, followed by the Base64 wrapper and
 * the text and header access of a reply.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/Base64.h"
#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/MultipartPostMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/StringPart.h"

#include <gtest/gtest.h>


namespace {

// Gives the body a form post would send, so the escaping tests need no network.
std::string formBody(const HttpFields& form) {
    PostMethod post;
    post.bodies = form;
    return post.prepareRequestWithURL("http://h/p").body;
}

// Stricter than usual URL escaping: even "-", ".", "_" and "~", which RFC 3986 leaves unreserved,
// must be escaped.
TEST(HttpMethodTest, FormValuesEscapeEverythingButLettersAndDigits) {
    const struct {
        std::string value, escaped;
    } cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"a b-c.d_e~f", "a%20b%2Dc%2Ed%5Fe%7Ef"},
        {"1.5", "1%2E5"},
        {"你好", "%E4%BD%A0%E5%A5%BD"},
    };
    for (const auto& c : cases) EXPECT_EQ(formBody({{"k", c.value}}), "k=" + c.escaped) << c.value;
    // Names are escaped like values, and the pairs keep the order in which they were given.
    EXPECT_EQ(formBody({{"status", "x"}, {"access_token", "2.00a"}}), "status=x&access%5Ftoken=2%2E00a");
}

TEST(HttpMethodTest, AGetSendsNoBodyAndAnEmptyPostAnEmptyOne) {
    GetMethod get;
    // These pairs must not show up in the request; a get carries its parameters only in the
    // address.
    get.bodies = {{"count", "20"}};
    get.headers = {{"Authorization", "OAuth x"}};
    const PreparedRequest request = get.prepareRequestWithURL("http://h/p?count=20");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "http://h/p?count=20");
    EXPECT_TRUE(request.body.empty());
    // The content type comes first, then the caller's headers.
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers.begin()->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(formBody({}), "");
}

// Compares the whole body, since a missing line break or dash would make the parts unreadable to a
// server.
TEST(HttpMethodTest, MultipartBodyByteForByteUnderTheBoundaryOfItsHeader) {
    MultipartPostMethod upload;
    upload.headers = {{"Authorization", "OAuth2 tok"}};
    upload.addPart(std::make_shared<StringPart>("hi", "status"));
    // The explicit length keeps the zero byte and the two bytes after it, which a plain C string
    // would lose.
    auto picture = std::make_shared<FilePart>(std::string("\x89PNG\0\r\n", 7));
    picture->name = "whatever";  // every file goes out as "pic" named "image.jpg"
    upload.addPart(picture);
    const PreparedRequest request = upload.prepareRequestWithURL("http://h/upload");
    const std::string contentType = *request.headers.find("Content-Type");
    // The boundary is read back from the header, so the expected body follows whatever value this
    // request uses.
    const std::string b = contentType.substr(contentType.find('=') + 1);
    EXPECT_EQ(contentType, "multipart/form-data; boundary=" + b);
    EXPECT_EQ(request.body, "--" + b + "\r\n"
                            "Content-Disposition: form-data; name=\"status\"\r\n"
                            "Content-Type: text/plain; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\nhi\r\n"
                            "--" + b + "\r\n"
                            "Content-Disposition: form-data; name=\"pic\"; filename=\"image.jpg\"\r\n"
                            "Content-Type: application/octet-stream\r\n"
                            "Content-Transfer-Encoding: binary\r\n\r\n" +
                            std::string("\x89PNG\0\r\n", 7) + "\r\n--" + b + "--\r\n");
    EXPECT_EQ(*request.headers.find("Authorization"), "OAuth2 tok");

    // With no parts only the closing line is left: its first two characters "--" and its last four
    // "--\r\n" join to "----\r\n".
    const std::string empty = MultipartPostMethod().prepareRequestWithURL("http://h/upload").body;
    EXPECT_EQ(empty.substr(0, 2) + empty.substr(empty.size() - 4), "----\r\n");
}

// Adding a part to a plain post must not turn it into a multipart one, and kind 9, which matches
// no method, executes to null rather than to a failed reply.
TEST(HttpMethodTest, PartsOnlyReachAMultipartPostAndUnknownKindsSendNothing) {
    HttpMethod post(HttpMethod::Post);
    post.addPart(std::make_shared<StringPart>("v", "n"));
    EXPECT_EQ(dynamic_cast<MultipartPostMethod*>(post.delegate.get()), nullptr);
    HttpMethod unknown(9);
    EXPECT_EQ(unknown.execute(), nullptr);
}

// "YWI" fails on its length of 3, while "YW*=" has the right length and fails on the character
// "*".
TEST(Base64Test, EncodesAndDecodesOnlyWholeGroups) {
    EXPECT_EQ(Base64::encode(""), "");
    EXPECT_EQ(Base64::encode("user:pass"), "dXNlcjpwYXNz");
    EXPECT_EQ(Base64::encode("ab"), "YWI=");
    EXPECT_EQ(Base64::decode("YWI="), "ab");
    EXPECT_EQ(Base64::decode("YWI"), std::nullopt);
    EXPECT_EQ(Base64::decode("YW*="), std::nullopt);
}

}  // namespace

TEST(HttpResponseTest, TextOnlyFromValidUtf8AndHeadersByAnyCase) {
    HttpResponse reply(200, HttpFields{{"Content-Type", "application/json"}}, "{\"t\":\"微博\"}");
    EXPECT_EQ(reply.responseString(), "{\"t\":\"微博\"}");
    EXPECT_EQ(reply.HTTPHeaderForKey("content-type"), "application/json");
    EXPECT_EQ(reply.HTTPHeaderForKey("X-Missing"), std::nullopt);
    // The two bytes begin a three-byte character, so there is no text at all, unlike the empty
    // reply below, whose text is "".
    EXPECT_EQ(HttpResponse(200, {}, "\xe5\xbe").responseString(), std::nullopt);  // cut inside a character
    EXPECT_EQ(HttpResponse(0, {}, "").responseString(), "");
}
