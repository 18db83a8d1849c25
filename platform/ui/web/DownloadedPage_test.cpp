#include "ui/web/DownloadedPage.h"

#include "foundation/Text.h"
#include "ui/testing/Encoded.h"
#include "ui/testing/ParserReading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr std::size_t kCap = 1 << 20;

using ui::testing::encoded;
using ui::testing::repeated;

// A meta element past the first 1,024 bytes, behind a long comment, script or style, names the encoding of a page
// whose encoding was only guessed, and the page is read again in it, as the HTML standard changes the encoding. The
// meta is found as the parser reads the page: one in a comment or a script is none. An encoding the reply, a byte
// order mark or a meta in the first 1,024 bytes names stays.
TEST(DownloadedPage, IsReadAgainInTheEncodingALateMetaNames) {
    const std::string comment = "<!-- " + std::string(1100, '-') + " -->";
    const std::string script = "<script>" + std::string(1100, ' ') + "var meta = '<meta charset=koi8-r>';</script>";
    const std::string style = "<style>" + std::string(1100, ' ') + "p { margin: 0 }</style>";
    const std::string big5 = encoded("Big5", "繁體中文");
    const std::string gbk = encoded("GBK", "汉字");
    const struct {
        const char* name;
        std::string charset;
        std::string page;
        std::string_view encoding;
        std::string text;
    } cases[] = {
        {"a meta charset after a long comment", "",
         "<html><head>" + comment + "<meta charset=big5></head><body><p>" + big5 + "</p></body></html>", "Big5",
         "繁體中文"},
        {"an http-equiv after a long style", "",
         "<head>" + style + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head>" +
             encoded("Shift_JIS", "日本語"),
         "Shift_JIS", "日本語"},
        {"a meta in a script is none", "",
         "<head>" + script + "<meta charset=euc-kr></head><p>" + encoded("EUC-KR", "한국어"), "EUC-KR", "한국어"},
        {"a meta in a comment is none", "", "<!-- " + std::string(1100, '-') + " <meta charset=big5> -->" + gbk,
         "gb18030", "汉字"},
        {"a meta in the body", "", "<p>" + std::string(1100, 'x') + "</p><meta charset=big5><p>" + big5,
         "Big5", std::string(1100, 'x') + " 繁體中文"},
        {"the first meta naming an encoding counts, and only once", "",
         comment + "<meta charset=klingon><meta charset=big5><meta charset=gbk>" + big5, "Big5", "繁體中文"},
        {"a meta naming the encoding guessed", "", comment + "<meta charset=gb18030>" + gbk, "gb18030", "汉字"},
        {"a meta naming UTF-16 means UTF-8", "", comment + "<meta charset=utf-16>" + "汉字\xFF", "UTF-8",
         "汉字\uFFFD"},
        {"a meta naming x-user-defined means windows-1252", "", comment + "<meta charset=x-user-defined><p>caf\xE9",
         "windows-1252", "café"},
        {"the reply's charset stays", "gbk", comment + "<meta charset=big5>" + gbk, "GBK", "汉字"},
        {"an early meta stays", "", "<meta charset=gbk>" + comment + "<meta charset=big5>" + gbk, "GBK", "汉字"},
        {"a byte order mark stays", "", "\xEF\xBB\xBF" + comment + "<meta charset=big5>汉字", "UTF-8", "汉字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = ui::DownloadedPage::read(c.charset, c.page, kCap);
        EXPECT_EQ(page.encoding.name(), c.encoding);
        EXPECT_EQ(page.document.text(), c.text);
    }
}

// How often reading a page asks whether it was stopped: as often, each time it is read, as the parser reads on.
std::size_t askedWhileReading(std::string_view charset, const std::string& page) {
    std::size_t asked = 0;
    ui::DownloadedPage::read(charset, page, kCap, [&asked] {
        ++asked;
        return false;
    });
    return asked;
}

// A late meta that names an encoding reading the page's bytes into the text the guessed one read, as GBK and
// gb2312 read every byte as gb18030 does, four-byte sequences and byte 0x80 too, names the page's encoding, and
// the page is read once; where it reads them into another text, the page is read again in it.
TEST(DownloadedPage, IsReadOnceWhereALateMetaNamesAnEncodingThatReadsItsBytesAlike) {
    const std::string head = "<!-- " + std::string(1100, '-') + " -->";
    const struct {
        const char* name;
        std::string page;
        std::string_view guessed;
        std::string_view encoding;
        std::string text;
        bool readAgain;
    } cases[] = {
        {"GBK named gbk", head + "<meta charset=gbk><p>" + encoded("GBK", "汉字"), "gb18030", "GBK", "汉字", false},
        {"GBK named gb2312", head + "<meta http-equiv=content-type content='text/html; charset=GB2312'><p>" +
                                 encoded("GBK", "汉字") + "\x80",
         "gb18030", "GBK", "汉字€", false},
        {"gb18030's four bytes named gbk", head + "<meta charset=x-gbk><p>" + encoded("GB18030", "汉字😀"), "gb18030",
         "GBK", "汉字😀", false},
        {"ASCII named latin1", head + "<meta charset=iso-8859-1><p>cafe", "UTF-8", "windows-1252", "cafe", false},
        {"UTF-8 named latin1", head + "<meta charset=iso-8859-1><p>汉字", "UTF-8", "windows-1252",
         "æ±‰å\u00AD—", true},
        {"EUC-KR named euc-kr", head + "<meta charset=euc-kr><p>" + encoded("EUC-KR", "한국어"), "gb18030", "EUC-KR",
         "한국어", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ui::PageEncoding::ofPage("", c.page, kCap).encoding.name(), c.guessed);
        const auto page = ui::DownloadedPage::read("", c.page, kCap);
        EXPECT_EQ(page.encoding.name(), c.encoding);
        EXPECT_EQ(page.document.text(), c.text);
        // Each reading asks as often as a reading of the page in its encoding, named by its reply.
        const std::size_t once = askedWhileReading(c.encoding, c.page);
        EXPECT_EQ(askedWhileReading("", c.page),
                  c.readAgain ? askedWhileReading(c.guessed, c.page) + once : once);
    }
}

// However much text the bytes up to the cap make, they are read whole: a page whose text is longer than the cap shows
// its end, and a meta element near its end is seen.
TEST(DownloadedPage, ReadsEveryByteUpToTheCapWhateverTextTheyMake) {
    constexpr std::size_t kSmallCap = 4096;
    const std::string tail = "<p>the end</p>";
    const struct {
        const char* charset;
        std::string_view unit;
    } cases[] = {
        {"gbk", "\xBA\xBA"},             // 汉, three bytes of text
        {"windows-1252", "caf\xE9 "},    // é, two
        {"windows-1252", "\x80"},        // €, three
        {"x-user-defined", "\xFF"},      // U+F7FF, three
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        std::string page = "<p>";
        while (page.size() + c.unit.size() + tail.size() <= kSmallCap) page += c.unit;
        page += tail;
        const auto read = ui::DownloadedPage::read(c.charset, page, kSmallCap);
        EXPECT_GT(read.document.source().size(), kSmallCap);
        EXPECT_TRUE(read.document.text().ends_with("the end")) << read.document.text().size();
    }

    std::string chinese;
    for (int i = 0; i < 200; ++i) chinese += "今天天气很好，我们一起去公园散步吧。";
    const std::string gbk = "<p>" + encoded("GBK", chinese).substr(0, kSmallCap - 100) + "</p><meta charset=gbk>";
    ASSERT_EQ(ui::PageEncoding::ofPage("", gbk, kSmallCap).encoding.name(), "gb18030");
    EXPECT_EQ(ui::DownloadedPage::read("", gbk, kSmallCap).encoding.name(), "GBK");
}

// Both readings of a page are within one bound, the parses of their questions included: a second reading is made
// only where the bound has room for what the first cost once more, else the page keeps its first. The walks of end tags that close nothing at a depth of a thousand cost about a fiftieth of the bound
// for each thousand of them.
TEST(DownloadedPage, AllItsReadingsAreWithinOneBound) {
    // Text past ASCII, so that the page reads otherwise in the encoding its meta names.
    const std::string meta = std::string(1100, ' ') + "<p>\u00e9\u00e9<meta charset=koi8-r>";
    const std::string deep = "<q></q>" + meta + repeated("<b>", 1000);
    const std::string questions = "<script></b>x</script><style></b>x</style>";
    const struct {
        const char* name;
        std::string page;
        std::string_view encoding;
        bool whole;
    } cases[] = {
        {"read twice", meta + "<p>a" + repeated("</q>", 1000) + "<p>end", "KOI8-R", true},
        {"the first reading's walks leave no room for a second", deep + repeated("</q>", 63000) + "<p>end", "UTF-8",
         true},
        {"the first reading's walks leave room for a second", deep + repeated("</q>", 20000) + "<p>end", "KOI8-R",
         true},
        {"the first reading's walks leave no room for a second as costly", deep + repeated("</q>", 40000) + "<p>end",
         "UTF-8", true},
        {"the first reading's questions leave no room for a second",
         meta + "<b>" + std::string(900 << 10, 'x') + questions + "<p>end", "UTF-8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = ui::DownloadedPage::read("", c.page, kCap);
        EXPECT_EQ(page.encoding.name(), c.encoding);
        EXPECT_EQ(page.document.text().ends_with("end"), c.whole);
    }
}

// A page the bound has room to read twice is read again in the encoding its late meta names however much text that
// encoding makes of its bytes: a page in windows-874 at the cap, guessed from its first paragraphs (Russian, as
// windows-1251 reads them) and mostly Thai, which makes more than two bytes of text of each, plain or in a word
// processor's markup, is read again, whole, in Thai.
TEST(DownloadedPage, APageAtTheCapIsReadAgainWhateverTextItsEncodingMakes) {
    const std::string russian =
        "<p>" + encoded("windows-1251", "Сегодня в городе открылась новая библиотека, и все жители рады.") + "</p>\n";
    std::string head = "<html><head><script>" + std::string(1100, ' ') +
                       "</script><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-874\">"
                       "</head><body>";
    while (head.size() < (70 << 10)) head += russian;
    const std::string thai = "ภาษาไทยเป็นภาษาที่มีระดับเสียงของคำแน่นอน";
    const std::string pieces[] = {
        "<p>" + encoded("windows-874", thai) + "</p>\n",
        "<p class=MsoNormal><span lang=TH style='font-size:16.0pt;font-family:\"Angsana New\"'>" +
            encoded("windows-874", thai) + "<o:p></o:p></span></p>\n",
    };
    for (const auto& piece : pieces) {
        std::string page = head;
        while (page.size() + piece.size() + 20 <= kCap) page += piece;
        page += "<p>the end</p>";
        SCOPED_TRACE(piece.substr(0, 20));
        ASSERT_NE(ui::PageEncoding::ofPage("", page, kCap).encoding.name(), "windows-874");
        const auto read = ui::DownloadedPage::read("", page, kCap);
        EXPECT_EQ(read.encoding.name(), "windows-874");
        EXPECT_GT(read.document.source().size(), kCap * 3 / 2);
        EXPECT_NE(read.document.text().find(thai), std::string::npos);
        EXPECT_TRUE(read.document.text().ends_with("the end"));
    }
}

}  // namespace
