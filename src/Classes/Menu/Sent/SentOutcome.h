#pragma once

#include <string>

class ServerSideError;

// The texts a send ends with.
class SentOutcome {
public:
    // A refused Sina post, by the service's code: "微博不能为空" (20008), "相同微博只能发送一次" (20019),
    // "微博发送失败，授权过期" (21327), "发送失败" for every other failure.
    static std::string sinaFailure(const ServerSideError& error);
    // The same through the API version 1 client: code 400 is "微博不能为空" when its text starts with 40012, else
    // "相同微博只能发送一次"; an empty reply (-999) "网络错误，请检查网络"; anything else "发送失败".
    static std::string sinaOldApiFailure(const ServerSideError& error);

    static constexpr const char* kSent = "发送成功！";
    static constexpr const char* kFailed = "发送失败！";
    static constexpr const char* kTimedSent = "定时发送成功！";
    static constexpr const char* kEmpty = "发送内容不能为空";
    static constexpr const char* kNetwork = "网络异常";
};
