/*
 * Passes both directions to the foundation codec, refusing incomplete groups of four before
 * decoding.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/Base64.h"

#include "foundation/Crypto.h"

std::string Base64::encode(const std::string& bytes) { return ns::base64Encode(bytes); }

std::optional<std::string> Base64::decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    return ns::base64Decode(text);
}
