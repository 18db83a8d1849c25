/*
 * Checks the stored form by deciphering it again, over many short shader texts, and checks that a
 * short key is refused.
 */
#include "StoredTextEncoder.h"

#include "foundation/Crypto.h"

#include <gtest/gtest.h>

namespace {

const std::string kKey = "throwaway-key-16";

// Skips the five letters of "ENCRY"; going through c_str() cuts the text at its first zero byte,
// which drops the padding.
std::string decipher(const std::string& stored) {
    const auto bytes = ns::base64Decode(std::string_view(stored).substr(5));
    const auto plain = bytes ? ns::aes128EcbDecrypt(kKey, *bytes) : std::nullopt;
    return plain ? std::string(plain->c_str()) : "<none>";
}

TEST(StoredTextEncoder, EnciphersWholeBlocksThatEndInANonZeroByte) {
    // Enough texts that some first come out with a zero last byte and must be padded again.
    int repadded = 0;
    // About one last byte in 256 comes out zero, so 1500 texts should give some six retries.
    for (int i = 0; i < 1500; ++i) {
        const std::string text = "void main() { gl_FragColor = vec4(" + std::to_string(i) + ".0); }";
        const auto stored = storedtexts::encipher(text, kKey);
        ASSERT_TRUE(stored);
        ASSERT_TRUE(stored->starts_with("ENCRY"));
        const auto bytes = ns::base64Decode(std::string_view(*stored).substr(5));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size() % 16, 0u);
        EXPECT_NE(bytes->back(), '\0');
        const std::string plain = decipher(*stored);
        EXPECT_TRUE(plain.starts_with(text));
        if (plain != text) {
            ++repadded;
            // Whatever follows the original text may only be blanks added by retries.
            EXPECT_EQ(plain.find_first_not_of(' ', text.size()), std::string::npos);
        }
    }
    EXPECT_GT(repadded, 0);
}

TEST(StoredTextEncoder, RefusesAKeyOfTheWrongLength) {
    EXPECT_FALSE(storedtexts::encipher("text", "short"));
}

}  // namespace
