#include "ui/web/EncodingGuess.h"

#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/Encoded.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using ui::PageEncoding;
using ui::testing::encoded;

constexpr std::size_t kCap = 1 << 20;

const std::string kHead = "<html><head><title>News</title></head><body><p>";
const std::string kTail = "</p></body></html>";

bool isPastAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// `text` (UTF-8) said over as often as it takes to its `count`th character, counting every character or only those
// past ASCII.
std::string firstCharacters(std::string_view text, std::size_t count, bool onlyPastAscii) {
    std::string out;
    for (std::size_t at = 0, counted = 0;; at = (at + 1) % text.size()) {
        const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts && (!onlyPastAscii || isPastAscii(text[at])) && counted++ == count) return out;
        out += text[at];
    }
}

struct Case {
    std::string name;
    const char* charset;  // the text's, as ICU names it
    std::string text;
    std::string_view encoding;
};

// Each page is `kHead`, the text in its charset, `kTail`: the guess names the encoding, the page reads back as it was
// written, and a form on it sends the text in the page's bytes.
void expectGuessed(const std::vector<Case>& cases) {
    const ns::test::DefaultLocale american("en_US");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = encoded(c.charset, c.text);
        ASSERT_FALSE(bytes.empty());
        const std::string page = kHead + bytes + kTail;
        const PageEncoding::Found found = PageEncoding::ofPage("", page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_TRUE(found.guessed);
        EXPECT_EQ(found.encoding.decode(page, kCap), kHead + c.text + kTail);
        EXPECT_EQ(found.encoding.encodeForForm(c.text), bytes);
    }
}

// Latin text with accented letters inside words reads in GB18030 too, as the rare ideographs of GBK's extensions
// (an accented letter and the letter after it): it is read in the single-byte encoding ICU's detector finds, as
// Greek and Hebrew are.
TEST(EncodingGuess, ReadsLatinTextInItsSingleByteEncoding) {
    const struct {
        const char* language;
        const char* charset;
        std::string_view encoding;
        std::string text;
    } texts[] = {
        {"German", "windows-1252", "windows-1252",
         "Über die Brücke gehen wir täglich zur Schule, weil der Weg durch den Wald schöner ist als die Straße. "
         "Morgens hören wir die Vögel, und abends genießen wir die Ruhe am Fluss. "},
        {"French", "windows-1252", "windows-1252",
         "Hier après-midi, nous avons visité le musée du château avec nos élèves ; ils ont découvert les tableaux "
         "préférés de la reine et goûté une crème brûlée à la pâtisserie. "},
        {"Spanish", "windows-1252", "windows-1252",
         "El niño pequeño comió una manzana en el jardín mientras su abuela leía el periódico. Después caminaron "
         "juntos hasta la estación, donde esperaron el tren de las ocho. "},
        {"Polish", "windows-1250", "windows-1250",
         "W środę wieczorem spotkaliśmy się z przyjaciółmi w małej kawiarni przy rynku. Rozmawialiśmy o książkach, "
         "pogodzie i wakacjach nad morzem, a potem poszliśmy na spacer wzdłuż rzeki. "},
        {"Polish", "ISO-8859-2", "ISO-8859-2",
         "W środę wieczorem spotkaliśmy się z przyjaciółmi w małej kawiarni przy rynku. Rozmawialiśmy o książkach, "
         "pogodzie i wakacjach nad morzem, a potem poszliśmy na spacer wzdłuż rzeki. "},
        {"Greek", "ISO-8859-7", "ISO-8859-7",
         "Σήμερα ο καιρός είναι πολύ ωραίος. Πήγαμε βόλτα στο πάρκο με τους φίλους μας και φάγαμε παγωτό. "},
        {"Hebrew", "ISO-8859-8", "ISO-8859-8-I", "היום מזג האוויר יפה מאוד. טיילנו בפארק עם חברים ובערב אכלנו בבית. "},
    };
    std::vector<Case> cases;
    for (const auto& t : texts)
        for (std::size_t length : {50, 200, 2000})
            cases.push_back({std::string(t.language) + " in " + t.charset + ", " + std::to_string(length), t.charset,
                             firstCharacters(t.text, length, false), t.encoding});
    expectGuessed(cases);
}

// From six characters on, a text in Big5, Shift_JIS, EUC-JP or EUC-KR is read in its encoding, where ICU's detector
// has no evidence yet: what reads in it as common characters reads in the others as kana, Cyrillic, box drawing,
// extensions or codes of no character. Texts in GB18030 stay so at these lengths too.
TEST(EncodingGuess, ReadsShortChineseJapaneseAndKoreanTextInItsEncoding) {
    const struct {
        const char* charset;
        std::string_view encoding;
        std::vector<std::string> texts;
    } languages[] = {
        {"Big5", "Big5", {"今天天氣很好，我們一起去公園散步", "帳號或密碼錯誤，請重新登入"}},
        {"Shift_JIS", "Shift_JIS", {"今日はとても良い天気ですね", "パスワードが正しくありません"}},
        {"EUC-JP", "EUC-JP", {"今日はとても良い天気ですね", "パスワードが正しくありません"}},
        {"EUC-KR", "EUC-KR", {"오늘은 날씨가 아주 좋습니다", "비밀번호가 일치하지 않습니다"}},
        {"GB18030", "gb18030", {"北京时间昨天晚上，中国队在比赛中获胜", "用户名或密码错误，请重新登录"}},
    };
    std::vector<Case> cases;
    for (const auto& l : languages)
        for (const std::string& text : l.texts)
            for (std::size_t length : {6, 8, 10, 12}) {
                const std::string shown = firstCharacters(text, length, true);
                cases.push_back({std::string(l.charset) + " " + shown, l.charset, shown, l.encoding});
            }
    expectGuessed(cases);
}

// A page is judged by its text, not its scripts, styles and comments, however long they are and whatever bytes past
// ASCII come before them; nor do a Latin-1 sign or a UTF-8 widget in a page of a few Chinese characters tell.
TEST(EncodingGuess, JudgesAPageByItsText) {
    const std::string script = "<script>var ad = '" + std::string(70000, 'x') + "';</script>";
    const std::string styled =
        "<style>" + std::string(35000, ' ') + "p { color: red }</style><!-- " + std::string(35000, '-') + " -->";
    const std::string traditional = "今天天氣很好，我們一起去公園散步吧。晚上回來以後，大家在家裡吃飯。";
    const std::string russian =
        "Сегодня очень хорошая погода. Днём мы гуляли с друзьями в парке, а вечером ужинали дома.";
    const struct {
        const char* name;
        std::string page;
        std::string_view encoding;
        std::string text;  // of the page, read in it
    } cases[] = {
        {"a Big5 title, then a long script",
         "<html><head><title>" + encoded("Big5", "台灣新聞網站首頁") + "</title>" + script + "</head><body>" +
             encoded("Big5", traditional) + "</body></html>",
         "Big5", "台灣新聞網站首頁"},
        {"a Big5 title, then a long script and ASCII",
         "<title>" + encoded("Big5", "帳號或密碼錯誤") + "</title>" + script + "<p>Error 403", "Big5",
         "帳號或密碼錯誤"},
        {"an early ©, a long script, then Big5", "<p>\xA9 2024</p>" + script + "<p>" + encoded("Big5", traditional),
         "Big5", traditional},
        {"an early ©, a long script, then Russian",
         "<p>\xA9 2024</p>" + script + "<p>" + encoded("windows-1251", russian), "windows-1251", russian},
        {"long styles and comments, then Russian", styled + "<p>" + encoded("KOI8-R", russian), "KOI8-U", russian},
        {"a GB18030 title and a Latin-1 footer",
         "<title>" + encoded("GB18030", "用户登录失败") + "</title><p>Copyright \xA9 2024 Soci\xE9t\xE9 G\xE9n\xE9rale",
         "gb18030", "用户登录失败"},
        {"a GB18030 title and a UTF-8 widget",
         "<title>" + encoded("GB18030", "用户登录失败") + "</title><div class=share>★ 分享到微博</div>", "gb18030",
         "用户登录失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageEncoding::Found found = PageEncoding::ofPage("", c.page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_THAT(found.encoding.decode(c.page, kCap), testing::HasSubstr(c.text));
    }
}

// A page with no byte past ASCII is UTF-8, unless its escapes switch to Japanese as ISO-2022-JP does.
TEST(EncodingGuess, FindsIso2022Jp) {
    const std::string japanese = "今日はとても良い天気です。午後は友達と公園を散歩しました。";
    const struct {
        const char* name;
        std::string page;
        std::string_view encoding;
        std::string text;
    } cases[] = {
        {"ISO-2022-JP", kHead + encoded("ISO-2022-JP", japanese) + kTail, "ISO-2022-JP", kHead + japanese + kTail},
        {"a word of ISO-2022-JP", "<p>" + encoded("ISO-2022-JP", "お知らせ"), "ISO-2022-JP", "<p>お知らせ"},
        {"ASCII", kHead + "plain" + kTail, "UTF-8", kHead + "plain" + kTail},
        {"ASCII with a terminal's escapes", "<pre>\x1B[1mbold\x1B[0m</pre>", "UTF-8", "<pre>\x1B[1mbold\x1B[0m</pre>"},
        {"an escape to Japanese and no Japanese", "<pre>\x1B$B\n\x1B(B</pre>", "UTF-8", "<pre>\x1B$B\n\x1B(B</pre>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageEncoding::Found found = PageEncoding::ofPage("", c.page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_EQ(found.encoding.decode(c.page, kCap), c.text);
    }
}

}  // namespace
