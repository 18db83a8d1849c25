/*
 * Turns a stored text back into readable form in steps: the prefix is recognised, the base64
 * characters become enciphered bytes, the key deciphers them, and the text variant cuts the
 * padding. Callers strip the five prefix characters themselves before decoding. Failure at a step
 * travels on as an empty optional, not as an exception from these checks.
 */
#include "GPUImageFilter/JQDBase/StoredText.h"

#include "Settings/BuildSettings.h"
#include "foundation/Crypto.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 16;

const std::array<std::uint8_t, 256>& base64DecodeTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;  // '=' and every byte outside the alphabet count as 0
    }();
    return table;
}

}  // namespace

bool isEncodeShader(std::string_view text) { return text.starts_with("ENCRY"); }

std::optional<std::string> base64Decode(const char* text, bool trim) {
    if (!text) return std::nullopt;
    const auto& table = base64DecodeTable();
    const std::size_t length = std::strlen(text);
    std::string out;
    out.reserve(length / 4 * 3);
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        std::uint32_t group = 0;
        // Six bits per character: "TWFu" gives 19, 22, 5, 46, which join to 0x4D616E, the bytes of
        // "Man".
        for (std::size_t k = 0; k < 4; ++k) group = group << 6 | table[static_cast<unsigned char>(text[i + k])];
        out.push_back(static_cast<char>(group >> 16));
        out.push_back(static_cast<char>(group >> 8 & 0xFF));
        out.push_back(static_cast<char>(group & 0xFF));
    }
    if (trim)
        while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

std::optional<std::string> jqd_decode_buffer(std::string_view text, std::string_view key) {
    if (text.empty() || key.empty()) return std::nullopt;
    // Sixteen enciphered bytes arrive as 24 characters ending in "==" and decode to 18; trimming
    // the two fill zeros restores the whole block.
    const auto enciphered = base64Decode(std::string(text).c_str(), true);
    // Whole blocks only: anything else is damaged data, which gives no result rather than a stop.
    if (!enciphered || enciphered->size() % kBlock != 0 || enciphered->empty()) return std::nullopt;
    return ns::aes128EcbDecrypt(key, *enciphered);
}

std::optional<std::string> jqd_decode_text(std::string_view text, std::string_view key) {
    auto bytes = jqd_decode_buffer(text, key);
    // A 41-character program padded to 48 bytes comes back as 41.
    if (bytes) bytes->resize(std::strlen(bytes->c_str()));
    return bytes;
}

std::string storedTextKey() { return BuildSettings::shared().string("cipher_key"); }
