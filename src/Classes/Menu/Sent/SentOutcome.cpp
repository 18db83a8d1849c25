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
