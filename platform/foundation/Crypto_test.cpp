/*
 * Checks the hashing, encoding, encryption and random functions, mostly by comparing them with
 * published test values. Where the output is random, as with sealing, random bytes and UUIDs, the
 * tests check properties instead: a round trip, two results that differ, a range or a format.
 * Malformed input to the decoding and opening functions is expected to give `std::nullopt`, which
 * the tests keep distinct from a valid empty result.
 */
#include "foundation/Crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Turns each pair of digits into one byte, so "69c4" becomes the two bytes 0x69 and 0xc4. An odd
// final digit is ignored, and `std::stoi` throws when a pair does not start with a hex digit.
std::string unhex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

TEST(Crypto, DigestKnownVectors) {
    EXPECT_EQ(ns::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ns::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(ns::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ns::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ns::md5(""), unhex("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Crypto, HmacSha1Rfc2202) {
    struct Case { std::string key, data, digest; };
    // The 80-byte keys are longer than SHA-1's 64-byte block, so they take the path where HMAC
    // hashes the key first.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) EXPECT_EQ(ns::hexString(ns::hmacSha1(c.key, c.data)), c.digest) << c.data;
}

TEST(Crypto, Base64Rfc4648AndDecodingRules) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(ns::base64Encode(plain), encoded);
        EXPECT_EQ(ns::base64Decode(encoded), plain) << encoded;
    }
    EXPECT_EQ(ns::base64Decode("Zm9v\r\nYmE"), "fooba");  // line breaks skipped, fill may be missing
    // Unlike a line break, a character outside the alphabet makes the whole text invalid.
    EXPECT_EQ(ns::base64Decode("Zm9v*mFy"), std::nullopt);
    // One character carries 6 bits, too few for a byte.
    EXPECT_EQ(ns::base64Decode("Zm9vY"), std::nullopt);  // a lone final character
    // Nothing may follow the padding, not even another valid group.
    EXPECT_EQ(ns::base64Decode("Zg==Zg=="), std::nullopt);
}

TEST(Crypto, Aes128EcbFips197AndBlockIndependence) {
    const std::string key = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = unhex("00112233445566778899aabbccddeeff");
    const std::string cipher = unhex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(ns::aes128EcbEncrypt(key, plain), cipher);
    EXPECT_EQ(ns::aes128EcbDecrypt(key, cipher + cipher), plain + plain);  // no chaining between blocks
    EXPECT_EQ(ns::aes128EcbDecrypt(key, ""), "");
    EXPECT_EQ(ns::aes128EcbDecrypt(key, cipher.substr(0, 15)), std::nullopt);
    EXPECT_EQ(ns::aes128EcbDecrypt("short", cipher), std::nullopt);
}

TEST(Crypto, Aes256GcmRoundTripAndTamperDetection) {
    const std::string key = ns::randomBytes(32);
    const std::string secret = "token=abc&secret=xyz";
    const std::string sealed = ns::aes256GcmSeal(key, secret);
    EXPECT_EQ(sealed.find(secret), std::string::npos);
    EXPECT_NE(sealed, ns::aes256GcmSeal(key, secret));  // fresh nonce every time
    EXPECT_EQ(ns::aes256GcmOpen(key, sealed), secret);
    // An empty secret opens to an empty string, not to the `std::nullopt` that means failure.
    EXPECT_EQ(ns::aes256GcmOpen(key, ns::aes256GcmSeal(key, "")), "");
    // Flipping one bit in every byte in turn covers the whole sealed text, whichever part a byte
    // belongs to.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] ^= 0x01;
        EXPECT_EQ(ns::aes256GcmOpen(key, changed), std::nullopt) << "byte " << i;
    }
    EXPECT_EQ(ns::aes256GcmOpen(ns::randomBytes(32), sealed), std::nullopt);
    EXPECT_EQ(ns::aes256GcmOpen(key, sealed.substr(0, 10)), std::nullopt);
}

TEST(Crypto, RandomnessUuidAndIntegerRange) {
    EXPECT_EQ(ns::randomBytes(0), "");
    EXPECT_NE(ns::randomBytes(16), ns::randomBytes(16));
    std::set<std::uint64_t> seen;
    // With 2000 draws from five values, missing one is practically impossible, so finding all five
    // shows that both bounds are included.
    for (int i = 0; i < 2000; ++i) {
        const auto v = ns::randomInteger(3, 7);
        ASSERT_GE(v, 3u);
        ASSERT_LE(v, 7u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(ns::randomInteger(9, 9), 9u);
    // The full range holds 2^64 values, a count that does not fit in 64 bits. Any result is valid,
    // so the call only has to return.
    ns::randomInteger(0, UINT64_MAX);

    const std::string uuid = ns::uuidString();
    // Asserted rather than expected, because the fixed index below needs the full length.
    ASSERT_EQ(uuid.size(), 36u);
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(uuid[i], '-');
        else
            EXPECT_TRUE(std::isdigit(uuid[i]) || (uuid[i] >= 'A' && uuid[i] <= 'F')) << uuid;
    }
    // The first digit of the third group is the version; 4 means a random UUID.
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(uuid, ns::uuidString());
}

}  // namespace
