/*
 * Wraps OpenSSL for digests, HMAC, AES and random bytes, and builds hex, Base64, uniform integers
 * and UUIDs on top in plain code. Each path to a digest, cipher or random call goes through
 * readyCryptoLibrary first, often by way of newCipherContext or randomBytes. Decoding, opening and
 * the ECB calls answer bad input with an empty optional, while digests, HMAC, sealing and random
 * bytes throw when they fail.
 */
#include "foundation/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace ns {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The smart pointer frees the context on every way out, so callers can return early or throw
// without cleaning up.
CipherContext newCipherContext() {
    readyCryptoLibrary();
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::bad_alloc();
    return context;
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// The buffer takes its size from the algorithm, 16 bytes for MD5 and 20 for SHA-1, and is then cut
// to the length OpenSSL reports.
std::string digest(const EVP_MD* kind, std::string_view data) {
    readyCryptoLibrary();
    std::string out(static_cast<std::size_t>(EVP_MD_get_size(kind)), '\0');
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), bytesOf(out), &length, kind, nullptr) != 1)
        throw std::runtime_error("digest failed");
    out.resize(length);
    return out;
}

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kBase64Alphabet: 'b' gives 27 and '9' gives 61. Everything else gives -1, also
// '=', which the decoder handles before it calls this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A fixed list, unlike std::isspace, doesn't depend on the locale and is well defined for negative
// char values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// These two sizes fix the sealed layout of nonce, ciphertext and tag. Changing either would make
// data that is already stored impossible to open.
constexpr std::size_t kGcmNonceSize = 12;
constexpr std::size_t kGcmTagSize = 16;

std::optional<std::string> aes128Ecb(std::string_view key, std::string_view data, bool encrypt) {
    if (key.size() != 16 || data.size() % 16 != 0) return std::nullopt;
    auto context = newCipherContext();
    // EVP_CipherUpdate may need room for one block more than its input; the spare 16 bytes are cut
    // off at the end.
    std::string out(data.size() + 16, '\0');
    int length = 0;
    int finalLength = 0;
    // Padding is switched off after the init and before any data. With it on, encrypting 16 bytes
    // would give 32, and decrypting would expect padding that isn't there.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, bytesOf(key), nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_CipherUpdate(context.get(), bytesOf(out), &length, bytesOf(data), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), bytesOf(out) + length, &finalLength) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length + finalLength));
    return out;
}

}  // namespace

void readyCryptoLibrary() {
    // A static local is initialised once, even when several threads arrive together. A failure is
    // remembered too, so every later call throws as well.
    static const bool ready = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    if (!ready) throw std::runtime_error("OpenSSL cannot be readied");
}

std::string md5(std::string_view data) { return digest(EVP_md5(), data); }
std::string md5Hex(std::string_view data) { return hexString(md5(data)); }
std::string sha1(std::string_view data) { return digest(EVP_sha1(), data); }
std::string sha1Hex(std::string_view data) { return hexString(sha1(data)); }

std::string hmacSha1(std::string_view key, std::string_view data) {
    readyCryptoLibrary();
    // EVP_MAX_MD_SIZE has room for the largest digest; the string is cut to the 20 bytes of SHA-1
    // below.
    std::string out(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), bytesOf(data), data.size(), bytesOf(out),
              &length))
        throw std::runtime_error("HMAC-SHA1 failed");
    out.resize(length);
    return out;
}

std::string hexString(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes must be unsigned: with a signed char, a byte from 0x80 up would shift to a
    // negative index. The high half comes first, so 0xAF becomes "af".
    for (const unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

// Three bytes make 24 bits, which are read as four 6-bit indexes: "Man" is 0x4D616E and becomes
// "TWFu".
std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for each group, also one that is only begun: 4 bytes give (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kBase64Alphabet[(group >> shift) & 0x3f];
    }
    // One byte left over gives two characters and "==", two give three and "=": "M" becomes "TQ=="
    // and "Ma" becomes "TWE=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(group >> 18) & 0x3f];
        out += kBase64Alphabet[(group >> 12) & 0x3f];
        out += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=';
        out += '=';
    }
    return out;
}

// Collects 6 bits per character and writes three bytes after every fourth. The fill only marks the
// end, so "TQ", "TQ=" and "TQ==" all give "M".
std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;
    bool fillSeen = false;
    for (const char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            fillSeen = true;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || fillSeen) return std::nullopt;  // nothing may follow the "=" fill
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            // Each cast keeps the low 8 bits, so the bits above them drop out without a mask.
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8);
            out += static_cast<char>(group);
            group = 0;
            count = 0;
        }
    }
    // A single character left over holds 6 bits, too few for a byte. Two hold 12 bits, of which
    // the low 4 are spare; three hold 18, of which the low 2 are spare. The shifts below drop
    // those bits without checking them.
    if (count == 1) return std::nullopt;
    if (count == 2) out += static_cast<char>(group >> 4);
    if (count == 3) {
        out += static_cast<char>(group >> 10);
        out += static_cast<char>(group >> 2);
    }
    return out;
}

std::string aes256GcmSeal(std::string_view key, std::string_view plaintext) {
    if (key.size() != 32) throw std::invalid_argument("AES-256-GCM needs a 32-byte key");
    // The nonce is drawn anew for each call, because GCM loses its protection when a nonce is used
    // twice with one key. It sits at the front of the result, and the string then grows to take
    // the rest: 5 bytes of plain text give 12 + 5 + 16 = 33.
    std::string sealed = randomBytes(kGcmNonceSize);
    sealed.resize(kGcmNonceSize + plaintext.size() + kGcmTagSize);
    auto context = newCipherContext();
    unsigned char* out = bytesOf(sealed) + kGcmNonceSize;
    int length = 0;
    int finalLength = 0;
    // The tag exists only after the final step, so it is fetched last. GCM adds no padding, which
    // is why the tag starts exactly plaintext.size() bytes after the ciphertext begins.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length, bytesOf(plaintext), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, out + plaintext.size()) != 1)
        throw std::runtime_error("AES-256-GCM encryption failed");
    return sealed;
}

std::optional<std::string> aes256GcmOpen(std::string_view key, std::string_view sealed) {
    // Shorter input can't hold a nonce and a tag, and the subtraction below would wrap. Exactly 28
    // bytes is the seal of an empty text.
    if (key.size() != 32 || sealed.size() < kGcmNonceSize + kGcmTagSize) return std::nullopt;
    const std::string_view nonce = sealed.substr(0, kGcmNonceSize);
    const std::string_view body = sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
    // A copy, since the control call takes a pointer to non-const data.
    std::string tag(sealed.substr(sealed.size() - kGcmTagSize));
    std::string plaintext(body.size(), '\0');
    auto context = newCipherContext();
    int length = 0;
    int finalLength = 0;
    // The tag must be set before the final step, which is what compares it. The update has already
    // written plain text that isn't verified yet, so a failure there returns nothing at all.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plaintext), &length, bytesOf(body), static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(plaintext) + length, &finalLength) != 1)
        return std::nullopt;
    return plaintext;
}

std::optional<std::string> aes128EcbEncrypt(std::string_view key, std::string_view data) {
    return aes128Ecb(key, data, true);
}

std::optional<std::string> aes128EcbDecrypt(std::string_view key, std::string_view data) {
    return aes128Ecb(key, data, false);
}

std::string randomBytes(std::size_t count) {
    readyCryptoLibrary();
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(bytesOf(out), static_cast<int>(count)) != 1)
        throw std::runtime_error("the system's random generator failed");
    return out;
}

std::uint64_t randomInteger(std::uint64_t low, std::uint64_t high) {
    // The ends may come in either order.
    if (high < low) std::swap(low, high);
    auto randomWord = [] {
        std::uint64_t value = 0;
        // Joins eight random bytes into one word, the first byte ending up highest.
        for (const unsigned char b : randomBytes(sizeof value)) value = value << 8 | b;
        return value;
    };
    const std::uint64_t span = high - low;
    // For the full 64-bit range, span + 1 would wrap to 0 and the remainder below would divide by
    // zero.
    if (span == UINT64_MAX) return randomWord();
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t range = span + 1;
    // The limit is a multiple of the range, so each remainder occurs equally often below it. For 1
    // to 10 the range is 10 and UINT64_MAX % 10 is 5, so the top six words are drawn again;
    // without that, low results would be slightly more likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    for (;;) {
        const std::uint64_t value = randomWord();
        if (value < limit) return low + value % range;
    }
}

std::string uuidString() {
    std::string bytes = randomBytes(16);
    // The upper half of byte 6 becomes the digit 4, and the top two bits of byte 8 become 10, so
    // its first digit is 8, 9, A or B. The other 122 bits stay random.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 split the 32 digits into 8-4-4-4-12, which makes 36
        // characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

}  // namespace ns
