#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace storedtexts {

// A text as the editor stores it: "ENCRY" and the base64 text of its AES-128 blocks, each enciphered on its own
// under the 16-byte key. The text is padded with zero bytes to whole blocks; when the last enciphered byte comes
// out zero (which the reader's base64 trimming would drop), a blank goes in before the padding and it is tried
// again. Nothing for a key that is not 16 bytes.
std::optional<std::string> encipher(std::string_view plainText, std::string_view key);

}  // namespace storedtexts
