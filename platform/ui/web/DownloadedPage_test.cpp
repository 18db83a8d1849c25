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

// Both readings of a page are within one bound, the parses of their questions included: a second reading is made
// only where the bound has room for it, else the page keeps its first, and one made is cut where the two together
// pass the bound. The walks of end tags that close nothing at a depth of a thousand cost about a fiftieth of the bound
// for each thousand of them.
TEST(DownloadedPage, AllItsReadingsAreWithinOneBound) {
    const std::string meta = std::string(1100, ' ') + "<meta charset=koi8-r>";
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
        {"the second reading's walks pass the bound", deep + repeated("</q>", 40000) + "<p>end", "KOI8-R", false},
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

}  // namespace
