/*
 * Checks the property list reader and writer against each other and against fixed inputs. The
 * first test sends one sample dictionary through the writer and back through the reader, so a
 * mistake both sides share could pass there. The second test therefore reads an XML text and a
 * binary list that the writer did not produce. The last one covers what is dropped on writing and
 * what is refused on reading.
 */
#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <limits>

using ns::parsePropertyList;
using ns::toPropertyListXml;
using ns::Value;

namespace {

// Built anew on each call, so the tests can compare a parsed copy with a fresh one. The integers
// sit at the edges of the 64-bit ranges: `above` is 2^63, one more than the signed maximum.
Value sample() {
    return Value::dictionary({
        {"zeta", "微博 <&> \"quoted\""},
        {"fondsize", "17"},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"max", std::numeric_limits<std::int64_t>::max()},
        {"umax", std::numeric_limits<std::uint64_t>::max()},
        {"above", std::uint64_t{9223372036854775808ULL}},
        {"negative", -5},
        {"real", 0.1},
        {"flag", true},
        {"when", Value::date(1367913600)},
        {"before1970", Value::date(-86400)},
        {"data", Value::bytes({0, 1, 2, 0xff})},
        {"empty", ""},
        {"menus", Value::array({Value::array({"新闻", 1}), Value::array({"更多", 2})})},
        {"downloads", Value::array({Value::dictionary({{"url", "http://a/b.jpg"}, {"size", 1048576}})})},
    });
}

}  // namespace

TEST(PropertyList, XmlRoundTripKeepsKindsOrderAndExactIntegers) {
    const auto xml = toPropertyListXml(sample());
    ASSERT_TRUE(xml);
    const auto back = parsePropertyList(*xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
    // Key order gets its own check, so the test does not depend on whether equality looks at it.
    EXPECT_EQ(back->keys(), sample().keys());
    // 2^64-1 does not fit a signed 64-bit integer, so the kind has to come back as unsigned.
    EXPECT_EQ((*back)["umax"].kind(), Value::Kind::Unsigned);
    EXPECT_EQ((*back)["negative"].asInt64(), -5);
    EXPECT_EQ((*back)["fondsize"].intValue(), 17);
    EXPECT_TRUE((*back)["when"].isDate());
}

TEST(PropertyList, ReadsXmlWrittenElsewhereAndBinary) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
	<dict>
		<key>theme</key><string>夜间</string>
		<key>count</key><integer>-3</integer>
		<key>on</key><false/>
		<key>at</key><date>2013-05-07T08:00:00Z</date>
		<key>blob</key><data>AAEC/w==</data>
	</dict>
</array>
</plist>)";
    const auto v = parsePropertyList(xml);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Value::array({Value::dictionary({{"theme", "夜间"},
                                                   {"count", -3},
                                                   {"on", false},
                                                   {"at", Value::date(1367913600)},
                                                   {"blob", Value::bytes({0, 1, 2, 0xff})}})}));

    // A binary list holding [1, "a", 2^64-1, -1]; the unsigned maximum takes the 16-byte integer form.
    const unsigned char binary[] = {
        'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xa4, 0x01, 0x02, 0x03, 0x04, 0x10, 0x01, 0x51, 'a',
        0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0x08, 0x0d, 0x0f, 0x11, 0x22,
        0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2b};
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    const auto fromBinary =
        parsePropertyList(std::string_view(reinterpret_cast<const char*>(binary), sizeof binary));
    ASSERT_TRUE(fromBinary);
    // The last two numbers share the same low 64 bits, so this fails if the reader confuses
    // unsigned with negative.
    EXPECT_EQ(*fromBinary, Value::array({1, "a", std::numeric_limits<std::uint64_t>::max(), -1}));
}

TEST(PropertyList, NullsAreLeftOutAndGarbageIsRefused) {
    const auto xml = toPropertyListXml(Value::dictionary({{"a", nullptr}, {"b", Value::array({nullptr, 1})}}));
    ASSERT_TRUE(xml);
    EXPECT_EQ(parsePropertyList(*xml), Value::dictionary({{"b", Value::array({1})}}));
    EXPECT_FALSE(toPropertyListXml(Value(nullptr)));
    EXPECT_FALSE(toPropertyListXml(Value()));

    const char* bad[] = {"", "garbage", "<plist version=\"1.0\"><array><string>x</array></plist>",
                         "<plist version=\"1.0\"><dict><key>a</key></plist>", "bplist00\x01\x02",
                         "<plist version=\"1.0\"><string>\xff</string></plist>"};
    for (const char* data : bad) {
        // Declared inside the loop so that each case starts with an empty text; a reason left by
        // an earlier case would otherwise satisfy the check.
        std::string error;
        EXPECT_FALSE(parsePropertyList(data, &error)) << data;
        EXPECT_FALSE(error.empty());
    }
}
