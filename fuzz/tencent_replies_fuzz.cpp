// Tencent replies: the list readers, and the conversions the lists make of every tweet and user they read.
#include "WeiBoSDK/TencentWeibo/JsonSource.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& read : {JsonSource::parseToSource(text), JsonSource::parseToSourceMention(text)}) {
        if (!read) continue;
        for (const auto& tweet : *read) {
            (void)JsonSource::SourceToStatus(tweet);
            (void)JsonSource::SourceToComment(tweet);
        }
    }
    (void)JsonSource::parseToUser(text);
    return 0;
}
