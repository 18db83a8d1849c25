/*
 * Checks the text functions against literal inputs and expected results, leaning on edge cases:
 * surrogate pairs, broken UTF-8, empty input and positions past the end. The tests share no
 * fixture or state, so they can run in any order. Broken bytes are written as hexadecimal escapes,
 * and the tables print the failing input where its values alone would not tell which row it was.
 */
#include "foundation/Text.h"

#include <gtest/gtest.h>

using namespace ns;

TEST(Text, Utf16LengthsAndSubstrings) {
    struct Case {
        const char* text;
        std::size_t length;
    };
    // Units are counted, not visible characters: the family is three emoji of two units and two
    // joiners of one, 3 * 2 + 2 = 8. The composed "é" is one unit, while "e" with a combining
    // accent is two.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"微博", 2}, {"😀", 2}, {"a😀b", 4}, {"👨‍👩‍👧", 8}, {"é", 1}, {"e\xCC\x81", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.length) << c.text;

    // The date fills units 0 to 9, the hour starts at 11 and the minute at 14.
    const std::string stamp = "2013-05-07,14,30";
    EXPECT_EQ(utf16Substring(stamp, 0, 10), "2013-05-07");
    EXPECT_EQ(utf16Substring(stamp, 11, 2), "14");
    EXPECT_EQ(utf16Substring(stamp, 14, 2), "30");
    // "a" is unit 0 and the emoji units 1 and 2, so "微" starts at 3.
    EXPECT_EQ(utf16Substring("a😀微博", 1, 2), "😀");
    EXPECT_EQ(utf16Substring("a😀微博", 3), "微博");
    EXPECT_EQ(utf16Substring("a😀微博", 2, 1), "\xEF\xBF\xBD");  // half of a surrogate pair
    EXPECT_EQ(utf16Substring("abc", 2, 50), "c");
    EXPECT_EQ(utf16Substring("abc", 7, 1), "");
}

TEST(Text, Utf8Validation) {
    EXPECT_EQ(validUtf8("微博 ok"), "微博 ok");
    // The length is given, as a plain C string would end at the zero byte.
    EXPECT_EQ(validUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    // In order: a byte UTF-8 never uses, a missing continuation byte, a wrong one, an overlong
    // "/", an encoded surrogate, and a value above U+10FFFF.
    const char* bad[] = {"\xff", "abc\xc3", "\xc3\x28", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const char* bytes : bad) EXPECT_EQ(validUtf8(bytes), std::nullopt) << bytes;
    // Where the first fault is: after the whole characters before it.
    EXPECT_EQ(ns::validUtf8Prefix("微博 ok"), std::string_view("微博 ok").size());
    EXPECT_EQ(ns::validUtf8Prefix("ab\xc3\x28"), 2u);
    // "微" takes three bytes; the encoded surrogate after it is the fault.
    EXPECT_EQ(ns::validUtf8Prefix("微\xed\xa0\x80"), 3u);
    EXPECT_EQ(ns::validUtf8Prefix("abc\xe5\xbe"), 3u);  // a character cut short at the end
    EXPECT_EQ(ns::validUtf8Prefix(""), 0u);
}

TEST(Text, FindsRangesInUtf16Units) {
    // The emoji takes units 0 and 1, "Hello" starts at 2, "微博" at 8 and the second "hello" at 12.
    const std::string text = "😀Hello 微博, hello again";
    EXPECT_EQ(findText(text, "Hello"), (TextRange{2, 5}));
    EXPECT_EQ(findText(text, "微博"), (TextRange{8, 2}));
    EXPECT_EQ(findText(text, "hello"), (TextRange{12, 5}));
    EXPECT_EQ(findText(text, "HELLO", {.caseInsensitive = true}), (TextRange{2, 5}));
    EXPECT_EQ(findText(text, "HELLO", {.caseInsensitive = true}, 3), (TextRange{12, 5}));
    EXPECT_EQ(findText(text, "hello", {.caseInsensitive = true, .backwards = true}), (TextRange{12, 5}));
    // `from` stays the lower bound when searching backwards: the only "Hello" starts at 2, before
    // 3.
    EXPECT_EQ(findText(text, "Hello", {.backwards = true}, 3), std::nullopt);
    EXPECT_EQ(findText(text, "absent"), std::nullopt);
    EXPECT_EQ(findText(text, ""), std::nullopt);
    EXPECT_EQ(findText(text, "a", {}, 1000), std::nullopt);
    // Both small sigmas, "σ" and the final "ς", fold to the same letter as "Σ".
    EXPECT_EQ(findText("ΣΊΣΥΦΟΣ", "σίσυφος", {.caseInsensitive = true}), (TextRange{0, 7}));
}

TEST(Text, Comparisons) {
    EXPECT_TRUE(equalsCaseInsensitive("HTTPS", "https"));
    EXPECT_FALSE(equalsCaseInsensitive("https", "http"));
    // Folding decides this one: by plain code units "B" would come before "a".
    EXPECT_LT(compareCaseInsensitive("apple", "Banana"), 0);
    // Plain code-unit order: digits, upper case, underscore, lower case, then CJK; a character
    // outside the BMP (a surrogate pair) sorts before U+FFxx although its code point is higher.
    EXPECT_LT(compareLiteral("1", "A"), 0);
    EXPECT_LT(compareLiteral("Z", "_"), 0);
    EXPECT_LT(compareLiteral("_", "a"), 0);
    EXPECT_LT(compareLiteral("zebra", "更多"), 0);
    // The emoji begins with the unit 0xD83D, which is below 0xFF41.
    EXPECT_LT(compareLiteral("😀", "\xEF\xBD\x81"), 0);
    EXPECT_EQ(compareLiteral("微博", "微博"), 0);
    EXPECT_EQ(uppercaseText("abc微é"), "ABC微É");
}

TEST(Text, TrimSplitReplace) {
    // U+3000 is the ideographic space, three bytes long, so trimming has to step by characters.
    EXPECT_EQ(trimWhitespace(" \t\n www.example.com \u3000\r\n"), "www.example.com");
    EXPECT_EQ(trimWhitespace("   "), "");
    EXPECT_EQ(trimWhitespace("a b"), "a b");
    EXPECT_EQ(splitText("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitText("", "#"), (std::vector<std::string>{""}));
    EXPECT_EQ(splitText("pic1'pic2", "'"), (std::vector<std::string>{"pic1", "pic2"}));
    EXPECT_EQ(replaceAll("<a1b2 c3>", "<", ""), "a1b2 c3>");
    // Each "a" of the source is replaced once, giving 3 * 2 letters.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("微博微博", "博", "X"), "微X微X");
    EXPECT_EQ(replaceAll("abc", "", "X"), "abc");
}

TEST(Text, PercentEscapingFlavours) {
    struct Case {
        const char* text;
        const char* lettersAndDigits;
        const char* unreserved;
    };
    // A character outside ASCII gives one escape for each of its bytes: three for "你", two for
    // "é".
    const Case cases[] = {
        {"a b-c.d_e~f", "a%20b%2Dc%2Ed%5Fe%7Ef", "a%20b-c.d_e~f"},
        {"1.5", "1%2E5", "1.5"},
        {"你好", "%E4%BD%A0%E5%A5%BD", "%E4%BD%A0%E5%A5%BD"},
        {" &=/é", "%20%26%3D%2F%C3%A9", "%20%26%3D%2F%C3%A9"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D",
         "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEscape(c.text, EscapeFlavour::LettersAndDigits), c.lettersAndDigits);
        EXPECT_EQ(percentEscape(c.text, EscapeFlavour::Unreserved), c.unreserved);
        // Decoding gives back the original, so escaping loses nothing.
        EXPECT_EQ(percentDecode(c.unreserved), c.text);
    }
    // Bytes of a text in another encoding are escaped byte by byte as well.
    EXPECT_EQ(percentEscape("\xD5\xC5 a\x80\xFF", EscapeFlavour::Unreserved), "%D5%C5%20a%80%FF");
    // A whole address keeps its structure; what it may not hold is escaped.
    EXPECT_EQ(percentEscape("http://a.cn/p?q=话 题&x=[1]#top\"<>{|}^`%", EscapeFlavour::UrlCharacters),
              "http://a.cn/p?q=%E8%AF%9D%20%E9%A2%98&x=[1]#top%22%3C%3E%7B%7C%7D%5E%60%25");
}

TEST(Text, Utf16UnitsAndEncodings) {
    // The emoji is U+1F600: less 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D and
    // lower ten 0x200 give 0xDE00.
    EXPECT_EQ(utf16Units("a张😀"), (std::u16string{u'a', u'张', 0xD83D, 0xDE00}));
    EXPECT_EQ(textFromUtf16(u"a张😀"), "a张😀");
    EXPECT_EQ(textFromUtf16(std::u16string{u'a', 0xD83D}), "a\uFFFD");
    // The literal is split so that "A" is not read as one more hexadecimal digit of the escape
    // before it.
    EXPECT_EQ(encodeUnits(u"张A", "gb18030"), "\xD5\xC5" "A");
    EXPECT_EQ(encodeUnits(u"愛", "gb18030"), "\x90\xDB");
    // Halves of a surrogate pair have no code of their own; the pair together has one.
    EXPECT_EQ(encodeUnits(std::u16string{0xD83D}, "gb18030"), std::nullopt);
    EXPECT_EQ(encodeUnits(std::u16string{0xDE00}, "gb18030"), std::nullopt);
    EXPECT_EQ(encodeUnits(u"😀", "gb18030")->size(), 4u);
    EXPECT_EQ(encodeUnits(u"a", "no-such-set"), std::nullopt);
    // What a set has no code for fails the whole, or is written as a reference to its code point.
    EXPECT_EQ(encodeUnits(u"é中", "windows-1252"), std::nullopt);
    // The surrogate pair makes one reference, not two: 128512 is 0x1F600, and 54620 is 0xD55C.
    EXPECT_EQ(encodeUnits(u"中😀한", "GBK", Unencodable::DecimalReference), "\xD6\xD0&#128512;&#54620;");
    // 800 bytes in all, more than the encoder's first buffer holds, so this covers its second
    // pass.
    std::string references;
    for (int i = 0; i < 100; ++i) references += "&#20013;";
    EXPECT_EQ(encodeUnits(std::u16string(100, u'中'), "windows-1252", Unencodable::DecimalReference), references);
}

TEST(Text, PercentDecodingFailsOnBrokenInput) {
    EXPECT_EQ(percentDecode("a+b%2fc"), "a+b/c");
    // The first two are cut short and the third has no hexadecimal digits. The rest are
    // well-formed escapes whose bytes are not valid UTF-8.
    const char* bad[] = {"%", "%4", "%zz", "abc%E4%BD", "%FF", "%C0%AF"};
    for (const char* text : bad) EXPECT_EQ(percentDecode(text), std::nullopt) << text;
}

TEST(Text, QueryStrings) {
    // The second oauth_token changes the value but keeps the first one's place. An empty value is
    // kept, while a value that does not decode drops its pair.
    const auto pairs = parseQueryString("oauth_token=ab%2Fcd&noequals&x=1=2&oauth_token_secret=s+t&bad=%FF&"
                                       "empty=&oauth_token=again");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"oauth_token", "again"}, {"oauth_token_secret", "s+t"}, {"empty", ""}};
    EXPECT_EQ(pairs, expected);
    // An empty query splits into one empty piece, which has no "=".
    EXPECT_TRUE(parseQueryString("").empty());
}

TEST(Text, SmartURLForStringAcceptsOnlyWebAddresses) {
    EXPECT_EQ(ns::smartURLForString("  t.cn/abc \n"), "http://t.cn/abc");
    // The scheme matches in any letter case and is returned as typed.
    EXPECT_EQ(ns::smartURLForString("HTTPS://h/p?q=1"), "HTTPS://h/p?q=1");
    EXPECT_EQ(ns::smartURLForString("http://127.0.0.1:18088/users/show.json"), "http://127.0.0.1:18088/users/show.json");
    EXPECT_EQ(ns::smartURLForString("ftp://h/file"), std::nullopt);
    EXPECT_EQ(ns::smartURLForString("javascript://x"), std::nullopt);
    EXPECT_EQ(ns::smartURLForString(" \t "), std::nullopt);
}
