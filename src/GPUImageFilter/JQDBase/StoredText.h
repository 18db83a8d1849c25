#pragma once

#include <optional>
#include <string>
#include <string_view>

// The editor's stored texts (filter programs, curve maps): "ENCRY" followed by base64 text of AES-128 blocks,
// each enciphered on its own. The cipher only keeps the texts from being read at a glance; it protects nothing.

// Whether a stored text carries the "ENCRY" prefix.
bool isEncodeShader(std::string_view text);

// The stored texts' own base64 reading: each complete group of four characters gives three bytes, characters
// outside the alphabet count as 0, a last incomplete group is ignored; with `trim`, zero bytes at the end are
// dropped. Nothing for a null text.
std::optional<std::string> base64Decode(const char* text, bool trim);

// Deciphers the text after the prefix with a 16-byte key. The bytes come back as deciphered, padding included.
// Nothing for an empty text, a missing key, or enciphered bytes that are not whole blocks.
std::optional<std::string> jqd_decode_buffer(std::string_view text, std::string_view key);
// The same read as a text: everything before the first zero byte.
std::optional<std::string> jqd_decode_text(std::string_view text, std::string_view key);

// The key the build enciphered its stored texts with.
std::string storedTextKey();
