// Replies of the product's own server: every call of its client given the fuzz input as the reply, and the
// posting identities built from a decoded identity list. No call that answers yes or no says yes to a reply that
// is not a JSON object.
#include "support/ReplyServer.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/testing/EveryProductCall.h"

#include "foundation/Json.h"
#include "foundation/RunLoop.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int status = input.PickValueInArray({200, 200, 200, 404, 500});
    const bool utf8 = input.ConsumeBool();
    const std::size_t call = input.ConsumeIntegral<std::uint8_t>();
    const std::string body = input.ConsumeRemainingBytesAsString();
    fuzz::serveToEveryRequest(status, utf8 ? "application/json; charset=utf-8" : "text/html; charset=gb2312", body);

    const auto decoded = ns::parseJson(body);
    // The identity list as the login reads it.
    if (decoded) {
        for (const auto platform : {OverallData::Platform::sina, OverallData::Platform::tencent}) {
            const char* key = platform == OverallData::Platform::sina ? "sina" : "tencent";
            std::string selected;
            (void)OverallData::getPlatformSource_AccountArray_SourName((*decoded)["custom"][key], (*decoded)[key],
                                                                       platform, &selected);
        }
    }

    std::string msg;
    const ProductCalls calls = everyProductCall(msg);
    if (call < calls.yesOrNo.size()) {
        const bool yes = calls.yesOrNo[call].second();
        if (yes && utf8 && !(decoded && decoded->isDictionary())) std::abort();
    } else {
        calls.others[call % calls.others.size()]();
    }
    // A call that answers through a delegate fetches on a worker: it ends with its input, so the next input's
    // reply never reaches it and no worker outlives the program.
    ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, 20);
    ns::RunLoop::main().runUntilIdle();
    return 0;
}
