/*
 * Enciphers a text again and again, one blank longer each time, until its last byte is not zero.
 */
#include "StoredTextEncoder.h"

#include "foundation/Crypto.h"

namespace storedtexts {

std::optional<std::string> encipher(std::string_view plainText, std::string_view key) {
    std::string text(plainText);
    for (;;) {
        std::string padded = text;
        // Adds 1 to 16 zeros: 15 bytes become 16, but 16 become 32.
        padded.resize((padded.size() + 16) / 16 * 16, '\0');
        const auto enciphered = ns::aes128EcbEncrypt(key, padded);
        if (!enciphered) return std::nullopt;
        if (enciphered->back() != '\0') return "ENCRY" + ns::base64Encode(*enciphered);
        text += ' ';
    }
}

}  // namespace storedtexts
