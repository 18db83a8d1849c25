/*
 * Checks both mappings from a refused post to its message, with errors built by hand and no
 * request made. The older API needs the code and the start of the text, the newer one the code
 * alone.
 */
#include "Classes/Menu/Sent/SentOutcome.h"

#include <gtest/gtest.h>

#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

namespace {

// Takes an optional text, so that a refusal without one can be built too.
ServerSideError refusal(int code, std::optional<std::string> text) {
    ServerSideError error;
    error.error_code = code;
    error.error = std::move(text);
    return error;
}

TEST(SentOutcome, ARefusalOfTheFirstSinaApiIsNamedByItsCodeAndTheNumberItsTextStartsWith) {
    const struct {
        int code;
        std::optional<std::string> text;
        const char* message;
    } cases[] = {
        {400, "40012:Error: content is null!", "微博不能为空"},
        {400, "40025:Error: repeated weibo text!", "相同微博只能发送一次"},
        {400, std::nullopt, "相同微博只能发送一次"},
        {-999, "net error", "网络错误，请检查网络"},
        {500, "50000:server", "发送失败"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SentOutcome::sinaOldApiFailure(refusal(c.code, c.text)), c.message) << c.code;
}

TEST(SentOutcome, ARefusalOfTheSecondSinaApiIsNamedByItsCodeAlone) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {20008, "微博不能为空"},          {20019, "相同微博只能发送一次"}, {21327, "微博发送失败，授权过期"},
        {400, "发送失败"},                {-999, "发送失败"},              {21332, "发送失败"},
    };
    // The text 40012:x would change the old API's answer for code 400; here it must not matter, so
    // 400 stays 发送失败.
    for (const auto& c : cases) EXPECT_EQ(SentOutcome::sinaFailure(refusal(c.code, "40012:x")), c.message) << c.code;
}

}  // namespace
