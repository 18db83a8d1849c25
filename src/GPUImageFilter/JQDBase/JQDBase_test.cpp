#include "GPUImageFilter/JQDBase/StoredText.h"
#include "GPUImageFilter/JQDBase/_Image.h"
#include "foundation/Crypto.h"

#include <gtest/gtest.h>

namespace {

const std::string kKey = "throwaway-key-16";

// "ENCRY"-less stored text of `plain` padded with zero bytes to whole blocks.
std::string encipher(std::string plain) {
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    return ns::base64Encode(*ns::aes128EcbEncrypt(kKey, plain));
}

TEST(StoredTextBase64, DecodesWholeGroupsAndTrimsTrailingZeros) {
    struct Case {
        const char* text;
        bool trim;
        std::string expected;
    } cases[] = {
        {"TWFu", false, "Man"},
        {"TWFuTW", false, "Man"},          // a last incomplete group is ignored
        {"TWE=", false, std::string("Ma\0", 3)},
        {"TWE=", true, "Ma"},              // the fill's zero byte goes with trimming
        {"TQ==", true, "M"},
        {"AAAA", true, ""},                // so do zero bytes of the data itself
        {"TQAA", true, "M"},
        {"T*Fu", false, "L\x01n"},         // '*' counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Decode(c.text, c.trim), c.expected);
    }
    EXPECT_FALSE(base64Decode(nullptr, true));
}

TEST(StoredText, DecodesWhatTheBuildEnciphered) {
    const std::string program = "void main() { gl_FragColor = vec4(1.0); }";
    const std::string stored = "ENCRY" + encipher(program);
    ASSERT_TRUE(isEncodeShader(stored));
    EXPECT_FALSE(isEncodeShader("ENCR"));
    EXPECT_FALSE(isEncodeShader("void main() {}"));
    EXPECT_EQ(jqd_decode_text(std::string_view(stored).substr(5), kKey), program);
    const auto buffer = jqd_decode_buffer(std::string_view(stored).substr(5), kKey);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->size(), 48u);  // nothing is stripped from the end
}

TEST(StoredText, GivesNoResultForWhatItCannotDecode) {
    EXPECT_FALSE(jqd_decode_buffer("", kKey));
    EXPECT_FALSE(jqd_decode_buffer(encipher("text"), ""));
    EXPECT_FALSE(jqd_decode_buffer(encipher("text"), "wrong-length"));
    EXPECT_FALSE(jqd_decode_buffer("TWFu", kKey));  // 3 bytes: not whole blocks
    EXPECT_FALSE(jqd_decode_buffer("@@@@@@@@", kKey));  // all zero: trimmed to nothing
    // Enciphered bytes ending in zero lose it to the trimming: no result rather than a stop.
    std::string blocks = *ns::aes128EcbEncrypt(kKey, std::string(16, 'x'));
    blocks.back() = '\0';
    EXPECT_FALSE(jqd_decode_buffer(ns::base64Encode(blocks), kKey));
}

TEST(RawImage, RowsArePaddedToFourBytes) {
    struct Case {
        int width, height, depth, channels, pixelStep, widthStep;
    } cases[] = {
        {3, 2, 8, 4, 4, 12},
        {5, 1, 8, 3, 3, 16},
        {5, 2, 8, 1, 1, 8},
        {3, 1, 8, 0, 1, 4},  // fewer than one channel counts as one
        {1, 1, 16, 3, 6, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.depth << "/" << c.channels);
        auto header = cv_create_image_header(c.width, c.height, c.depth, c.channels);
        EXPECT_EQ(header->pixelStep, c.pixelStep);
        EXPECT_EQ(header->widthStep, c.widthStep);
        EXPECT_TRUE(header->imageData.empty());
        auto image = cv_create_image(c.width, c.height, c.depth, c.channels);
        EXPECT_EQ(image->imageData.size(), static_cast<std::size_t>(c.height * c.widthStep));
        EXPECT_EQ(image->orientation, 0);
    }
}

TEST(RawImage, ReleaseFreesMarkersAndClearsThePointer) {
    std::unique_ptr<_Image> none;
    cv_release_image(none);
    EXPECT_FALSE(none);
    auto image = cv_create_image(2, 2, 8, 4);
    for (int i = 0; i < 3; ++i)
        image->markers = std::make_unique<_ImageMarker>(_ImageMarker{{1, 2, 3}, std::move(image->markers)});
    cv_release_image(image);
    EXPECT_FALSE(image);
}

}  // namespace
