#include "ui/web/PageEncoding.h"

#include "foundation/Text.h"
#include "ui/testing/Encoded.h"
#include "foundation/testing/DefaultLocale.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

using ui::PageEncoding;
using namespace std::string_literals;

constexpr std::size_t kCap = 1 << 20;

std::string utf16(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

PageEncoding labelled(std::string_view label) {
    const auto encoding = PageEncoding::forLabel(label);
    EXPECT_TRUE(encoding) << label;
    return encoding.value_or(PageEncoding::utf8());
}

const std::string kGbk = "\xBA\xBA\xD7\xD6";  // 汉字
const std::string kBig5 = "\xC1" "c\xC5\xE9";  // 繁體
const std::string kShiftJis = "\x93\xFA\x96{\x8C\xEA";  // 日本語

using ui::testing::encoded;

// Each encoding, each way of naming it, and the order browsers follow when several name one: byte order mark, then
// the reply's charset, then a meta element in the first 1,024 bytes; else the encoding is guessed from the bytes (see
// GuessesTheEncodingOfAPageThatNamesNone), here GB18030 for texts too short to tell.
TEST(PageEncoding, FindsAndReadsThePagesEncoding) {
    const struct {
        const char* name;
        std::string charset;
        std::string page;
        std::string_view encoding;
        std::string text;
        bool guessed = false;
    } cases[] = {
        {"GBK by the reply", "gbk", "<p>" + kGbk + "</p>", "GBK", "<p>汉字</p>"},
        {"GBK by its GB2312 label in a meta charset", "", "<meta charset=\"gb2312\"><p>" + kGbk, "GBK",
         "<meta charset=\"gb2312\"><p>汉字"},
        {"GB18030, its four-byte sequences too, by http-equiv", "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">\xD6\xD0\xCE\xC4\x94" "9\xFC" "6",
         "gb18030", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">中文😀"},
        {"Big5 by the reply", "big5", kBig5, "Big5", "繁體"},
        {"Shift_JIS by an upper-case http-equiv with unquoted and single-quoted values", "",
         "<META HTTP-EQUIV=Content-Type CONTENT='text/html;charset=Shift_JIS'>" + kShiftJis, "Shift_JIS",
         "<META HTTP-EQUIV=Content-Type CONTENT='text/html;charset=Shift_JIS'>日本語"},
        {"Latin-1 read as windows-1252", "ISO-8859-1", "caf\xE9 \x80", "windows-1252", "café €"},
        {"UTF-16LE by its byte order mark", "", "\xFF\xFE" + utf16(u"<p>汉字</p>", false), "UTF-16LE", "<p>汉字</p>"},
        {"UTF-16BE by its byte order mark", "", "\xFE\xFF" + utf16(u"<p>汉字</p>", true), "UTF-16BE", "<p>汉字</p>"},
        {"UTF-16 without a mark by the reply", "utf-16", utf16(u"汉字", false), "UTF-16LE", "汉字"},
        {"UTF-16BE by the reply", "UTF-16BE", utf16(u"汉字", true), "UTF-16BE", "汉字"},
        {"UTF-8 by its byte order mark, over the reply", "gbk", "\xEF\xBB\xBF汉字", "UTF-8", "汉字"},
        {"UTF-8 named by nothing", "", "<p>汉字</p>", "UTF-8", "<p>汉字</p>", true},
        {"GBK named by nothing, too short to tell", "", "<p>" + kGbk + "</p>", "gb18030", "<p>汉字</p>", true},
        {"the reply over a meta that disagrees", "gbk", "<meta charset=big5>" + kGbk, "GBK",
         "<meta charset=big5>汉字"},
        {"an unknown label in the reply leaves it to the meta", "x-no-such", "<meta charset=big5>" + kBig5, "Big5",
         "<meta charset=big5>繁體"},
        {"an unknown label in the meta leaves it to the bytes", "", "<meta charset=klingon>" + kGbk, "gb18030",
         "<meta charset=klingon>汉字", true},
        {"a meta past the first 1,024 bytes is not looked at", "",
         "<p>" + std::string(1100, 'x') + "</p><meta charset=\"big5\">" + kBig5, "gb18030", "", true},
        {"a meta in a comment is not one", "", "<!-- <meta charset=big5> --><meta charset=gbk>" + kGbk, "GBK",
         "<!-- <meta charset=big5> --><meta charset=gbk>汉字"},
        {"a charset in an attribute of another tag is not one", "",
         "<p title='<meta charset=big5>'><meta charset=gbk>" + kGbk, "GBK",
         "<p title='<meta charset=big5>'><meta charset=gbk>汉字"},
        {"a content charset needs http-equiv", "", "<meta content=\"text/html; charset=big5\">" + kGbk, "gb18030",
         "<meta content=\"text/html; charset=big5\">汉字", true},
        {"only the first attribute of a name counts", "", "<meta charset=gbk charset=big5>" + kGbk, "GBK",
         "<meta charset=gbk charset=big5>汉字"},
        {"a quoted charset in the content", "",
         "<meta http-equiv=content-type content=\"text/html; charset='big5'\">" + kBig5, "Big5",
         "<meta http-equiv=content-type content=\"text/html; charset='big5'\">繁體"},
        {"a meta saying UTF-16 means UTF-8", "", "<meta charset=utf-16>汉字", "UTF-8", "<meta charset=utf-16>汉字"},
        {"a meta saying x-user-defined means windows-1252", "", "<meta charset=x-user-defined>\xE9",
         "windows-1252", "<meta charset=x-user-defined>é"},
        {"a meta cut short by the end of the page finds nothing", "", "<meta charset=gbk", "UTF-8",
         "<meta charset=gbk", true},
        {"a stray byte in a page said to be UTF-8", "utf-8", "<p>汉\xFF字</p>", "UTF-8", "<p>汉\uFFFD字</p>"},
        {"a stray byte in a page that names nothing", "", "<p>汉\xFF字</p>", "UTF-8", "<p>汉\uFFFD字</p>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageEncoding::Found found = PageEncoding::ofPage(c.charset, c.page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_EQ(found.guessed, c.guessed);
        if (!c.text.empty()) {
            EXPECT_EQ(found.encoding.decode(c.page, kCap), c.text);
        }
    }
}

TEST(PageEncoding, ReadsLabelsAsBrowsersDo) {
    const struct {
        const char* label;
        const char* encoding;
    } known[] = {
        {"gbk", "GBK"},           {"GB2312", "GBK"},          {" x-gbk\t", "GBK"},     {"chinese", "GBK"},
        {"csgb2312", "GBK"},      {"iso-ir-58", "GBK"},       {"gb18030", "gb18030"},  {"big5", "Big5"},
        {"big5-hkscs", "Big5"},   {"cn-big5", "Big5"},        {"x-x-big5", "Big5"},    {"shift_jis", "Shift_JIS"},
        {"SJIS", "Shift_JIS"},    {"ms_kanji", "Shift_JIS"},  {"windows-31j", "Shift_JIS"},
        {"iso-8859-1", "windows-1252"}, {"latin1", "windows-1252"}, {"ascii", "windows-1252"},
        {"US-ASCII", "windows-1252"},   {"utf-8", "UTF-8"},          {"utf8", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"}, {"utf-16", "UTF-16LE"},      {"utf-16le", "UTF-16LE"},
        {"utf-16be", "UTF-16BE"},       {"euc-kr", "EUC-KR"},        {"euc-jp", "EUC-JP"},
        {"iso-2022-jp", "ISO-2022-JP"}, {"koi8-r", "KOI8-R"},        {"koi8-u", "KOI8-U"},
        {"iso-8859-9", "windows-1254"}, {"tis-620", "windows-874"},  {"hz-gb-2312", "replacement"},
        {"ISO-8859-16", "ISO-8859-16"},
    };
    for (const auto& k : known) EXPECT_EQ(labelled(k.label).name(), k.encoding) << k.label;
    for (const char* unknown : {"", "x-no-such", "gb 2312", "utf-7", "\"gbk\"", "ＧＢＫ"})
        EXPECT_FALSE(PageEncoding::forLabel(unknown)) << unknown;
}

// Every encoding a page can name opens in ICU and reads and writes ASCII as it is (those that are not UTF-16).
TEST(PageEncoding, EveryAsciiCompatibleEncodingReadsAndWritesAscii) {
    const char* labels[] = {
        "utf-8",        "ibm866",       "iso-8859-2",   "iso-8859-3",   "iso-8859-4",   "iso-8859-5",
        "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-8-i", "iso-8859-10",  "iso-8859-13",
        "iso-8859-14",  "iso-8859-15",  "koi8-r",       "koi8-u",       "macintosh",    "windows-874",
        "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk",        "gb18030",
        "big5",         "euc-jp",       "iso-2022-jp",  "shift_jis",    "euc-kr",       "x-user-defined",
        "iso-8859-16",
    };
    const std::string ascii = "<form action='/a?b=c&d'>1 + 1 = 2; \"x\" ~</form>\n";
    for (const char* label : labels) {
        EXPECT_EQ(labelled(label).decode(ascii, kCap), ascii) << label;
        EXPECT_EQ(labelled(label).encodeForForm(ascii), ascii) << label;
    }
}

// A byte that does not read becomes U+FFFD, in every encoding (ICU itself writes U+001A in some), and what follows
// it is read.
TEST(PageEncoding, AByteThatDoesNotReadBecomesAReplacementCharacter) {
    const struct {
        const char* label;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"utf-8", "a\xFF" "b", "a\uFFFDb"},
        {"utf-8", "a\xE6\xB1", "a\uFFFD"},
        {"gbk", "a\x81<b>", "a\uFFFD<b>"},
        {"gbk", "\xBA\xBA\xFF\xBA\xBA", "汉\uFFFD汉"},
        {"gbk", "\x80", "€"},
        {"gbk", "\xBA\xBA\x80" "5\x80", "汉€5€"},
        {"gb18030", "a\x80" "b", "a€b"},
        {"big5", "a\x80" "b", "a\uFFFDb"},
        {"shift_jis", "a\xFF" "b", "a\uFFFDb"},
        {"shift_jis", "a\x82", "a\uFFFD"},
        {"euc-jp", "a\xFF" "b", "a\uFFFDb"},
        {"euc-kr", "a\x81<b>", "a\uFFFD<b>"},
        {"utf-16le", "a\0b"s, "a\uFFFD"},
        {"utf-16be", "\xD8\x3D\x00\x61"s, "\uFFFDa"},
        {"hz-gb-2312", "~{<:Ky2;S{#,NpJ)l6HK!#~}", "\uFFFD"},
        {"hz-gb-2312", "", ""},
        {"x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(labelled(c.label).decode(c.bytes, kCap), c.text) << c.label;
}

// The bytes up to the cap are read, however much text they make: the text ends on a whole character, and of bytes
// that go on past the cap, a character the cap cuts is left out rather than read as a fault.
TEST(PageEncoding, ReadsTheBytesUpToTheCapWhateverTextTheyMake) {
    const auto times = [](int count, std::string_view text) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    };
    const std::string han = times(333, "汉");
    const struct {
        const char* name;
        const char* label;
        std::string bytes;
        std::size_t cap;
        std::string text;
    } cases[] = {
        // 汉, two bytes here and three in the text
        {"a text longer than its bytes", "gbk", times(600, "\xBA\xBA"), 1000, times(500, "汉")},
        {"UTF-8 cut in a character", "utf-8", han + "汉汉", 1000, han},
        {"UTF-16 cut in a unit", "utf-16le", utf16(std::u16string(600, u'a'), false), 1001, std::string(500, 'a')},
        {"UTF-16 ending in half a unit", "utf-16le", utf16(std::u16string(500, u'a'), false) + "a", 1001,
         std::string(500, 'a') + "\uFFFD"},
        {"GBK cut in a character", "gbk", std::string(999, 'a') + "\xBA\xBA", 1000, std::string(999, 'a')},
        {"three bytes of text a byte", "windows-1252", std::string(600, '\x80') + "abc", 600, times(600, "€")},
        {"x-user-defined", "x-user-defined", std::string(600, '\x80'), 1000, times(600, "\uF780")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelled(c.label).decode(c.bytes, c.cap), c.text);
    }
    // The character the cap cuts is no stray byte in a page that reads as UTF-8 (a single character, here, which
    // with a stray byte would not be enough to tell); half a character the page ends in is one.
    EXPECT_EQ(PageEncoding::ofPage("", "汉\xE6\xB1", 4).encoding.name(), "UTF-8");
    EXPECT_NE(PageEncoding::ofPage("", "汉\xE6\xB1", 5).encoding.name(), "UTF-8");
}

// A page that names no encoding and is not UTF-8 has it guessed from its bytes, whatever the reader's locale: a
// sentence or two in each encoding is enough. Where the bytes do not tell, as of a word or two, it is GB18030.
TEST(PageEncoding, GuessesTheEncodingOfAPageThatNamesNone) {
    const std::string chinese = "北京时间昨天晚上，中国队在比赛中以三比一战胜了对手，获得了冠军。";
    const std::string traditional = "今天天氣很好，我們一起去公園散步吧。晚上回來以後，大家在家裡吃飯。";
    const std::string japanese = "今日はとても良い天気です。午後は友達と一緒に公園を散歩しました。";
    const std::string korean = "오늘은 날씨가 아주 좋습니다. 오후에는 친구들과 함께 공원을 산책했습니다.";
    const std::string russian =
        "Сегодня очень хорошая погода. Днём мы гуляли с друзьями в парке, а вечером ужинали дома.";
    const std::string french = "Nous avons visité le musée hier après-midi avec nos élèves.";
    const std::string head = "<html><head><title>News</title></head><body><p>";
    const std::string tail = "</p></body></html>";
    const std::string script = "<script>" + std::string(10000, ' ') + "</script>";
    const struct {
        const char* name;
        const char* charset;  // the text's, as ICU names it
        std::string text;
        std::string_view encoding;
        bool readsBack = true;
    } cases[] = {
        {"GB2312", "GB2312", chinese, "gb18030"},
        {"GBK", "GBK", "張三說：" + chinese, "gb18030"},
        {"Big5", "Big5", traditional, "Big5"},
        {"Shift_JIS", "Shift_JIS", japanese, "Shift_JIS"},
        {"EUC-JP", "EUC-JP", japanese, "EUC-JP"},
        {"EUC-KR", "EUC-KR", korean, "EUC-KR"},
        {"KOI8-R", "KOI8-R", russian, "KOI8-U"},
        {"windows-1251", "windows-1251", russian, "windows-1251"},
        {"Latin-1", "ISO-8859-1", french, "windows-1252"},
        {"KOI8-R after a script longer than the detector reads", "KOI8-R", script + russian, "KOI8-U"},
        {"UTF-8 with one stray byte", "UTF-8", chinese.substr(0, 30) + "\xFF" + chinese.substr(30), "UTF-8", false},
        {"two words of GBK", "GBK", "汉字", "gb18030"},
        {"two words of Big5 do not tell", "Big5", "繁體", "gb18030", false},
    };
    const ns::test::DefaultLocale american("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = head + (c.charset == std::string_view("UTF-8") ? c.text : encoded(c.charset, c.text)) +
                                 tail;
        const PageEncoding::Found found = PageEncoding::ofPage("", page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_TRUE(found.guessed);
        if (c.readsBack) {
            EXPECT_EQ(found.encoding.decode(page, kCap), head + c.text + tail);
        }
    }
}

// A meta element names an encoding by its charset, else by the charset of its content with http-equiv
// "Content-Type"; as for a page read this far as ASCII, UTF-16 means UTF-8 and x-user-defined windows-1252.
TEST(PageEncoding, ReadsTheEncodingAMetaElementNames) {
    const struct {
        const char* charset;
        const char* httpEquiv;
        const char* content;
        const char* encoding;  // none: nullptr
    } cases[] = {
        {"gb2312", "", "", "GBK"},
        {" Big5 ", "", "", "Big5"},
        {"", "Content-Type", "text/html; charset=Shift_JIS", "Shift_JIS"},
        {"", "CONTENT-TYPE", "text/html;CHARSET='euc-kr'", "EUC-KR"},
        {"klingon", "content-type", "text/html; charset=koi8-r", "KOI8-R"},
        {"big5", "content-type", "text/html; charset=koi8-r", "Big5"},
        {"", "", "text/html; charset=big5", nullptr},
        {"", "refresh", "0; url=/charset=big5", nullptr},
        {"", "content-type", "text/html", nullptr},
        {"klingon", "", "", nullptr},
        {"utf-16", "", "", "UTF-8"},
        {"", "content-type", "text/html; charset=utf-16be", "UTF-8"},
        {"x-user-defined", "", "", "windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + "|" + c.httpEquiv + "|" + c.content);
        const auto encoding = PageEncoding::forMeta(c.charset, c.httpEquiv, c.content);
        EXPECT_EQ(encoding.has_value(), c.encoding != nullptr);
        if (encoding && c.encoding) {
            EXPECT_EQ(encoding->name(), c.encoding);
        }
    }
}

// A form is sent in its page's encoding: a character the encoding has no code for as a reference to it, and in
// UTF-8 from a page in UTF-16.
TEST(PageEncoding, WritesAFormInThePagesEncoding) {
    const struct {
        const char* label;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"gbk", "张三 a&b", "\xD5\xC5\xC8\xFD a&b"},
        {"gbk", "中😀한", "\xD6\xD0&#128512;&#54620;"},
        {"gbk", "€", "\x80"},
        {"gb18030", "中😀", "\xD6\xD0\x94" "9\xFC" "6"},
        {"gb18030", "€", "\xA2\xE3"},
        {"big5", "繁體", kBig5},
        {"shift_jis", "日本語", kShiftJis},
        {"iso-2022-jp", "あ", "\x1B$B$\"\x1B(B"},
        {"latin1", "café €", "caf\xE9 \x80"},
        {"windows-1252", "中", "&#20013;"},
        {"utf-8", "张😀", "张😀"},
        {"utf-16le", "张😀", "张😀"},
        {"utf-16be", "张", "张"},
        {"hz-gb-2312", "张", "张"},
        {"x-user-defined", "a\uF780中", "a\x80&#20013;"},
    };
    for (const auto& c : cases) EXPECT_EQ(labelled(c.label).encodeForForm(c.text), c.bytes) << c.label;
}

// Bytes converted by glibc's converters, which know ISO-8859-16 where ICU's do not; empty where they fail.
std::string convertedByIconv(const char* to, const char* from, std::string bytes) {
    const std::unique_ptr<void, decltype(&iconv_close)> converter(iconv_open(to, from), iconv_close);
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(bytes.size() * 4, '\0');
    char* in = bytes.data();
    char* at = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    if (iconv(converter.get(), &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1)) return "";
    out.resize(out.size() - outLeft);
    return out;
}

// A page that declares ISO-8859-16, which ICU has no converter for, reads as glibc's converter reads it, byte for byte,
// and sends its forms in it: Romanian's letters with a comma below, and the euro sign.
TEST(PageEncoding, ReadsAndWritesIso885916) {
    const std::string romanian = "Științele și țara: 25 € pe oră, în toată Țara Românească.";
    const std::string bytes = convertedByIconv("ISO-8859-16", "UTF-8", romanian);
    ASSERT_FALSE(bytes.empty());
    for (const std::string& page : {bytes, "<meta charset=\"iso-8859-16\">" + bytes}) {
        const PageEncoding::Found found = PageEncoding::ofPage(page == bytes ? "iso-8859-16" : "", page, kCap);
        EXPECT_EQ(found.encoding.name(), "ISO-8859-16");
        EXPECT_FALSE(found.guessed);
    }
    const PageEncoding latin10 = labelled("iso-8859-16");
    EXPECT_EQ(latin10.decode(bytes, kCap), romanian);
    EXPECT_EQ(latin10.encodeForForm(romanian + " 中"), bytes + " &#20013;");
    std::string everyByte;
    for (int byte = 0x80; byte <= 0xFF; ++byte) everyByte += static_cast<char>(byte);
    EXPECT_EQ(latin10.decode(everyByte, kCap), convertedByIconv("UTF-8", "ISO-8859-16", everyByte));
}

// A form is sent in the first encoding its accept-charset names that browsers know, labels parted by blanks or
// commas, else in its page's: here a GBK page's. UTF-16 is sent as UTF-8, as ever.
TEST(PageEncoding, SendsAFormInTheEncodingItAccepts) {
    const struct {
        const char* acceptCharset;
        const char* encoding;
        std::string bytes;  // of 汉字
    } cases[] = {
        {"utf-8", "UTF-8", "汉字"},
        {"UTF-8", "UTF-8", "汉字"},
        {"x-no-such big5", "Big5", "&#27721;\xA6r"},
        {"x-no-such,  Shift_JIS, utf-8", "Shift_JIS", "&#27721;\x8E\x9A"},
        {"\tGB2312\n", "GBK", kGbk},
        {"utf-16", "UTF-16LE", "汉字"},
        {"", "GBK", kGbk},
        {" , ", "GBK", kGbk},
        {"klingon", "GBK", kGbk},
        {"utf-8;q=1", "GBK", kGbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceptCharset);
        const PageEncoding encoding = labelled("gbk").forForm(c.acceptCharset);
        EXPECT_EQ(encoding.name(), c.encoding);
        EXPECT_EQ(encoding.encodeForForm("汉字"), c.bytes);
    }
}

}  // namespace
