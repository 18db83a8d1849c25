#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Digests, ciphers and randomness through OpenSSL. Byte strings are std::string holding raw bytes.
namespace ns {

// Readies OpenSSL with its state kept as long as the process lives, as the platform's other process-wide state is:
// OpenSSL would free it as the process exits, and a detached worker may still hash or speak TLS then. Every use of
// OpenSSL (these functions, the networking) comes after it, as only OpenSSL's first readying can keep its state;
// calling it again does nothing.
void readyCryptoLibrary();

std::string md5(std::string_view data);               // 16 raw bytes
std::string md5Hex(std::string_view data);            // 32 lower-case hex digits
std::string sha1(std::string_view data);              // 20 raw bytes
std::string sha1Hex(std::string_view data);           // 40 lower-case hex digits
std::string hmacSha1(std::string_view key, std::string_view data);  // 20 raw bytes (RFC 2104)
std::string hexString(std::string_view bytes);        // lower-case hex

// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks).
std::string base64Encode(std::string_view bytes);
// White space is skipped and the "=" fill may be missing; any other character outside the alphabet, or a
// lone final character, gives nothing.
std::optional<std::string> base64Decode(std::string_view text);

// Authenticated encryption for data at rest: a 32-byte key; the result is a fresh 12-byte nonce, the
// ciphertext and the 16-byte tag. Opening gives nothing for a wrong key or any changed byte.
std::string aes256GcmSeal(std::string_view key, std::string_view plaintext);
std::optional<std::string> aes256GcmOpen(std::string_view key, std::string_view sealed);

// AES-128 on each 16-byte block on its own (electronic codebook), no padding: a 16-byte key and a length
// that is a multiple of 16, else nothing.
std::optional<std::string> aes128EcbEncrypt(std::string_view key, std::string_view data);
std::optional<std::string> aes128EcbDecrypt(std::string_view key, std::string_view data);

// Bytes from the system's cryptographic generator (never a seeded process generator).
std::string randomBytes(std::size_t count);
// A uniformly chosen integer in [low, high] (inclusive), from randomBytes.
std::uint64_t randomInteger(std::uint64_t low, std::uint64_t high);
// A random (version 4) UUID as 36 upper-case characters: "8-4-4-4-12" hex digits.
std::string uuidString();

}  // namespace ns
