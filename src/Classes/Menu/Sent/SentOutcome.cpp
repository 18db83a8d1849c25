/*
 * Turns the error of a refused Sina post into the message for the user, with one mapping for each
 * API version.
 */
#include "Classes/Menu/Sent/SentOutcome.h"

#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

std::string SentOutcome::sinaFailure(const ServerSideError& error) {
    switch (error.error_code) {
        case 20008: return "微博不能为空";
        case 20019: return "相同微博只能发送一次";
        case 21327: return "微博发送失败，授权过期";
        default: return "发送失败";
    }
}

std::string SentOutcome::sinaOldApiFailure(const ServerSideError& error) {
    // The rfind from position 0 tests the prefix only; a missing text counts as a repeated post.
    if (error.error_code == 400) return error.error.value_or("").rfind("40012", 0) == 0 ? "微博不能为空" : "相同微博只能发送一次";
    if (error.error_code == -999) return "网络错误，请检查网络";
    return "发送失败";
}
