#include "ui/web/EncodingGuess.h"

#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/DetectorsAlone.h"
#include "ui/testing/Encoded.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui::PageEncoding;
using ui::testing::encoded;
using ui::testing::icuAlone;

constexpr std::size_t kCap = 1 << 20;

const std::string kHead = "<html><head><title>News</title></head><body><p>";
const std::string kTail = "</p></body></html>";

// Texts of a few sentences in each language, each longer than 200 characters.
const std::string kRussianLibrary =
    "Городская библиотека продлевает часы работы: с понедельника читальный зал будет открыт до десяти вечера, а по "
    "субботам с девяти утра. Директор библиотеки рассказала, что решение приняли после опроса читателей, которые "
    "жаловались на очереди и нехватку мест. Кроме того, в фонде появятся новые книги по истории края.";
const std::string kRussianWeather =
    "По прогнозу синоптиков, в ближайшие дни в столице ожидается похолодание и сильный ветер. Ночью температура "
    "опустится до минус пяти градусов, днём воздух прогреется не выше нуля. Водителей просят быть внимательнее на "
    "дорогах: местами возможен гололёд, а на мостах и эстакадах образуется наледь.";
const std::string kRussianError =
    "Ошибка сервера. Страница, которую вы ищете, временно недоступна или была удалена. Попробуйте обновить страницу "
    "через несколько минут или вернитесь на главную. Если проблема повторяется, напишите в службу поддержки и "
    "укажите адрес страницы и время, когда произошла ошибка.";
const std::string kUkrainian =
    "Сьогодні у нашому місті відкрився новий парк. Його створили на місці старого заводу, де ще п'ять років тому "
    "стояли порожні цехи. Тепер тут є велика галявина, дитячий майданчик і невеличке озеро з качками. Увечері на "
    "сцені біля ґанку старої їдальні грав оркестр, і всі погоджуються, що їхній район став привабливішим.";
const std::string kArabicWeather =
    "وحسب توقعات الأرصاد الجوية، ستشهد معظم المناطق ارتفاعا في درجات الحرارة خلال الأيام المقبلة، مع هبوب رياح "
    "نشطة على السواحل. ونصحت الهيئة المواطنين بتجنب التعرض المباشر لأشعة الشمس في ساعات الظهيرة، وشرب كميات كافية "
    "من الماء.";
const std::string kArabicSchools =
    "أعلنت وزارة التربية والتعليم عن بدء التسجيل في المدارس للعام الدراسي الجديد اعتبارا من الأسبوع القادم. ويمكن "
    "لأولياء الأمور تقديم الطلبات عبر الموقع الإلكتروني أو في مكاتب التعليم في المحافظات، وأكد المتحدث باسم الوزارة "
    "أن الكتب ستوزع في اليوم الأول.";
const std::string kGreek =
    "Άνοιξε σήμερα το πρωί η νέα δημοτική βιβλιοθήκη στο κέντρο της πόλης, που εγκαινίασε ο δήμαρχος. Το κτίριο "
    "διαθέτει μεγάλη αίθουσα ανάγνωσης, χώρο για παιδιά και υπολογιστές για το κοινό. Οι κάτοικοι υποδέχτηκαν με "
    "ενθουσιασμό το έργο, που ολοκληρώθηκε μετά από δύο χρόνια εργασιών.";
const std::string kHebrew =
    "הספרייה העירונית מאריכה את שעות הפתיחה שלה: מיום ראשון יהיה אולם הקריאה פתוח עד עשר בלילה. מנהלת הספרייה "
    "סיפרה שההחלטה התקבלה אחרי סקר בקרב הקוראים, שהתלוננו על תורים ועל מחסור במקומות ישיבה. בנוסף יגיעו ספרים "
    "חדשים על תולדות האזור.";
const std::string kGerman =
    "Über die Brücke gehen wir täglich zur Schule, weil der Weg durch den Wald schöner ist als die Straße. "
    "Morgens hören wir die Vögel, und abends genießen wir die Ruhe am Fluss. ";
const std::string kFrench =
    "Hier après-midi, nous avons visité le musée du château avec nos élèves ; ils ont découvert les tableaux "
    "préférés de la reine et goûté une crème brûlée à la pâtisserie. ";
const std::string kSpanish =
    "El niño pequeño comió una manzana en el jardín mientras su abuela leía el periódico. Después caminaron "
    "juntos hasta la estación, donde esperaron el tren de las ocho. ";
const std::string kPolish =
    "W środę wieczorem spotkaliśmy się z przyjaciółmi w małej kawiarni przy rynku. Rozmawialiśmy o książkach, "
    "pogodzie i wakacjach nad morzem, a potem poszliśmy na spacer wzdłuż rzeki. ";
const std::string kCzech =
    "Městská knihovna prodlužuje otevírací dobu: od pondělí bude studovna otevřena až do deseti hodin večer. "
    "Ředitelka knihovny řekla, že rozhodnutí padlo po průzkumu mezi čtenáři, kteří si stěžovali na fronty a "
    "nedostatek míst. ";
const std::string kTurkish =
    "Şehir kütüphanesi çalışma saatlerini uzatıyor: pazartesiden itibaren okuma salonu akşam saat ona kadar açık "
    "olacak. Kütüphane müdürü, kararın okuyucularla yapılan bir anketin ardından alındığını söyledi. ";
const std::string kChinese =
    "北京时间昨天晚上，中国队在世界杯预选赛中以三比一战胜了对手，提前一轮获得了出线资格。主教练在赛后的新闻发布会上表示，"
    "球员们在比赛中表现出了很强的斗志，但是防守方面还有不少问题需要解决。";
const std::string kTraditional =
    "今天天氣很好，我們一起去公園散步吧。晚上回來以後，大家在家裡吃飯，媽媽做了很多好吃的菜。爸爸說下個星期要帶我們去台南"
    "旅行，參觀古老的寺廟，還要吃當地有名的小吃。";
const std::string kJapanese =
    "今日はとても良い天気です。午後は友達と一緒に公園を散歩しました。桜の花がきれいに咲いていて、たくさんの人が写真を撮って"
    "いました。帰りに駅の近くの喫茶店でコーヒーを飲みながら、来月の旅行の計画について話し合いました。";
const std::string kKorean =
    "오늘은 날씨가 아주 좋습니다. 오후에는 친구들과 함께 공원을 산책했습니다. 벚꽃이 활짝 피어 있어서 많은 사람들이 사진을 "
    "찍고 있었습니다. 돌아오는 길에 역 근처의 카페에서 커피를 마시며 다음 달 여행 계획에 대해 이야기했습니다.";
const std::string kEnglish =
    "The city library is extending its opening hours: from Monday the reading room will stay open until ten in the "
    "evening, and on Saturdays it will open at nine in the morning. The director said the decision was taken after a "
    "survey of readers, who had complained about queues and a shortage of seats. ";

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
    std::string before = "";  // ASCII around the text in its piece of the page
    std::string after = "";
};

// Each page is `kHead`, the text in its charset (with the ASCII around it), `kTail`: it reads as its own encoding
// reads it (a guess of another encoding that reads the text alike is as good:
// ISO-8859-9 and windows-1254 read Turkish alike), and a form sends the text in its bytes.
void expectReadAsWritten(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = encoded(c.charset, c.text);
        ASSERT_FALSE(bytes.empty());
        const std::string page = kHead + c.before + bytes + c.after + kTail;
        const PageEncoding::Found found = PageEncoding::ofPage("", page, kCap);
        EXPECT_EQ(found.encoding.decode(page, kCap), kHead + c.before + c.text + c.after + kTail)
            << "read as " << found.encoding.name();
        EXPECT_EQ(found.encoding.encodeForForm(c.text), bytes);
    }
}

// As expectReadAsWritten, and the guess names the encoding.
void expectGuessed(const std::vector<Case>& cases) {
    const ns::test::DefaultLocale american("en_US");
    expectReadAsWritten(cases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = kHead + c.before + encoded(c.charset, c.text) + c.after + kTail;
        const PageEncoding::Found found = PageEncoding::ofPage("", page, kCap);
        EXPECT_EQ(found.encoding.name(), c.encoding);
        EXPECT_TRUE(found.guessed);
    }
}

// `text` from its `words`th word on.
std::string fromWord(const std::string& text, int words) {
    std::size_t at = 0;
    for (int word = 0; word < words; ++word) at = text.find(' ', at) + 1;
    return text.substr(at);
}

// Latin text with accented letters inside words reads in GB18030 too, as the rare ideographs of GBK's extensions
// (an accented letter and the letter after it): it is read in its single-byte encoding, as Greek and Hebrew are.
TEST(EncodingGuess, ReadsLatinTextInItsSingleByteEncoding) {
    const struct {
        const char* language;
        const char* charset;
        std::string_view encoding;
        std::string text;
    } texts[] = {
        {"German", "windows-1252", "windows-1252", kGerman},
        {"French", "windows-1252", "windows-1252", kFrench},
        {"Spanish", "windows-1252", "windows-1252", kSpanish},
        {"Polish", "windows-1250", "windows-1250", kPolish},
        {"Polish", "ISO-8859-2", "ISO-8859-2", kPolish},
        {"Greek", "ISO-8859-7", "ISO-8859-7",
         "Σήμερα ο καιρός είναι πολύ ωραίος. Πήγαμε βόλτα στο πάρκο με τους φίλους μας και φάγαμε παγωτό. "},
        {"Hebrew", "ISO-8859-8", "windows-1255", "היום מזג האוויר יפה מאוד. טיילנו בפארק עם חברים ובערב אכלנו בבית. "},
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

// A short text in Cyrillic or Arabic reads in its own script, from a title and a line to a short post, not as the
// Chinese its letters pair into (KOI8-R's small letters, windows-1256's Arabic and ISO-8859-5's Cyrillic fall in
// GB 2312's rows of common hanzi). KOI8 is read as KOI8-U, which reads Russian alike.
TEST(EncodingGuess, ReadsShortCyrillicAndArabicTextInItsOwnScript) {
    const struct {
        const char* language;
        const char* charset;
        std::string_view encoding;
        std::vector<std::string> texts;
    } languages[] = {
        {"Russian", "KOI8-R", "KOI8-U", {kRussianLibrary, kRussianWeather, kRussianError}},
        {"Russian", "windows-1251", "windows-1251", {kRussianLibrary, kRussianWeather, kRussianError}},
        {"Russian", "ISO-8859-5", "ISO-8859-5", {kRussianLibrary, kRussianWeather, kRussianError}},
        {"Arabic", "windows-1256", "windows-1256", {kArabicWeather, kArabicSchools}},
    };
    std::vector<Case> cases;
    for (const auto& l : languages)
        for (const std::string& text : l.texts)
            for (std::size_t length : {20, 35, 50, 80, 120, 200}) {
                const std::string shown = firstCharacters(text, length, false);
                cases.push_back({std::string(l.language) + " in " + l.charset + ": " + shown, l.charset, shown,
                                 l.encoding});
            }
    expectGuessed(cases);
}

// Text in Cyrillic, Greek or Arabic that shares its piece of the page with English is judged by its own words, which
// the English would outweigh: a paragraph of English and then of it, or one word of it among English.
TEST(EncodingGuess, ReadsTextAmidEnglishInItsOwnScript) {
    const struct {
        const char* language;
        const char* charset;
        std::string text;
        std::string word;
    } languages[] = {
        {"Russian", "windows-1251", kRussianWeather, "библиотека"},
        {"Greek", "windows-1253", kGreek, "Άνοιξη"},
        {"Arabic", "windows-1256", kArabicSchools, "المكتبة"},
    };
    std::vector<Case> cases;
    for (const auto& l : languages) {
        for (std::size_t length : {300, 1000, 2000}) {
            cases.push_back({std::to_string(length) + " characters of English, then " + l.language, l.charset,
                             firstCharacters(l.text, 200, false), l.charset,
                             firstCharacters(kEnglish, length, false) + " "});
        }
        cases.push_back({std::string("a word of ") + l.language + " among English", l.charset, l.word, l.charset,
                         "The city library is extending its opening hours, and ",
                         " readers may stay until ten in the evening from Monday on."});
    }
    expectGuessed(cases);
}

// Text after more ASCII than the guess samples, in the same piece of text (a long log in a paragraph), is found
// wherever it starts: Chinese, Japanese and Russian after 70 KB of ASCII, and Russian after 4 KB and 66 KB of
// English.
TEST(EncodingGuess, FindsTextAfterLongAsciiInItsPieceOfText) {
    std::string log;
    for (int line = 0; log.size() < (70 << 10); ++line) log += "line " + std::to_string(line) + ": request served\n";
    const struct {
        const char* charset;
        std::string_view encoding;
        const std::string& text;
    } texts[] = {
        {"GBK", "gb18030", kChinese},          {"Big5", "Big5", kTraditional},
        {"Shift_JIS", "Shift_JIS", kJapanese}, {"windows-1251", "windows-1251", kRussianLibrary},
        {"KOI8-R", "KOI8-U", kRussianWeather},
    };
    std::vector<Case> cases;
    for (const auto& t : texts)
        cases.push_back({std::string("70 KB of ASCII, then ") + t.charset, t.charset, firstCharacters(t.text, 60, false),
                         t.encoding, log});
    for (std::size_t length : {4 << 10, 66 << 10})
        cases.push_back({std::to_string(length) + " bytes of English, then Russian", "windows-1251",
                         firstCharacters(kRussianError, 120, false), "windows-1251",
                         firstCharacters(kEnglish, length, false)});
    expectGuessed(cases);
}

// Ukrainian in KOI8-U reads with its і, ї, є and ґ, which KOI8-R writes as box drawing, and a form sends them in
// their bytes: KOI8 text is read as KOI8-U.
TEST(EncodingGuess, ReadsUkrainianInKoi8U) {
    std::vector<Case> cases;
    for (std::size_t length : {20, 50, 120, 200}) {
        const std::string shown = firstCharacters(fromWord(kUkrainian, 40), length, false);
        cases.push_back({"Ukrainian: " + shown, "KOI8-U", shown, "KOI8-U"});
    }
    expectGuessed(cases);
    EXPECT_EQ(PageEncoding::forLabel("koi8-u")->encodeForForm("їжак"), "\xA7\xD6\xC1\xCB");
}

// Where a sign of windows-1252 stands on a page: in a sentence, in a footer of figures, in the title, in an attribute.
struct SignPlacing {
    const char* name;
    std::string (*page)(const std::string& bytes);
};

const SignPlacing kSignPlacings[] = {
    {"in a sentence",
     [](const std::string& bytes) { return "<html><body><p>Welcome to our shop. " + bytes + "</p></body></html>"; }},
    {"in a footer of figures",
     [](const std::string& bytes) {
         return "<html><body><p>Opening hours</p><footer><table><tr><td>10</td><td>2019</td><td>" + bytes +
                "</td><td>2024</td><td>0.5</td></tr></table></footer></body></html>";
     }},
    {"in the title",
     [](const std::string& bytes) {
         return "<html><head><title>" + bytes + "</title></head><body><p>Welcome to our shop.</p></body></html>";
     }},
    {"in an attribute",
     [](const std::string& bytes) {
         return "<html><body><img src=\"a.png\" alt=\"" + bytes + "\"><p>Welcome to our shop.</p></body></html>";
     }},
};

// A page whose only bytes past ASCII are signs of windows-1252 reads in it, one sign or three, in a sentence, a
// footer of figures, the title or an attribute: a sign is no evidence for an encoding in which it happens to be a
// letter (€ is Ђ in windows-1251, ° and C a hanzi in GB18030). A form on the page sends what is typed in its bytes.
TEST(EncodingGuess, ReadsAPageOfEnglishAndSignsInWindows1252) {
    const struct {
        const char* sign;
        std::string once;
        std::string thrice;
    } signs[] = {
        {"euro", "Tickets cost €20 each.", "Tickets cost €20 for adults, €12 for children and €5 for dogs."},
        {"pound", "The book costs £12 in our shop.", "The book costs £12 in our shop, £10 online and £8 for members."},
        {"copyright", "© 2025 Example Ltd", "© 2025 Example Ltd. Photos © Jane Doe, maps © City Council."},
        {"degree", "Today it is 21°C in London.", "Today it is 21°C in London, 18°C in Paris and 25°C in Rome."},
        {"half", "Add ½ cup of milk.", "Add ½ cup of milk, ½ cup of water and ½ teaspoon of salt."},
        {"times", "The room is 3×4 m.", "Rooms of 3×4 m, 4×5 m and 5×6 m are free."},
        {"middle dot", "Home · News", "Home · News · Sport · Weather"},
        {"left quote", "He said “yes.", "“One, “two, “three, they counted."},
        {"right quote", "That was the end.” Then", "Yes.” No.” Maybe.” she wrote."},
        {"en dash", "Open 9–17 daily.", "Open 9–17 on weekdays, 10–16 on Saturdays and 11–15 on Sundays."},
        {"guillemets", "Our «best» offer.", "«Fast», «cheap» and «good»: pick two."},
        {"registered", "Built with Lego® bricks.", "Lego®, Duplo® and Technic® are trademarks."},
        {"no-break space", "10\u00A0km from the centre", "10\u00A0km, 20\u00A0km and 30\u00A0km away"},
    };
    const PageEncoding western = *PageEncoding::forLabel("windows-1252");
    for (const auto& sign : signs)
        for (const std::string* text : {&sign.once, &sign.thrice})
            for (const SignPlacing& placing : kSignPlacings) {
                SCOPED_TRACE(std::string(sign.sign) + " " + placing.name + ": " + *text);
                const std::string bytes = encoded("windows-1252", *text);
                ASSERT_FALSE(bytes.empty());
                const std::string page = placing.page(bytes);
                const PageEncoding::Found found = PageEncoding::ofPage("", page, kCap);
                EXPECT_EQ(found.encoding.name(), "windows-1252");
                EXPECT_EQ(found.encoding.decode(page, kCap), western.decode(page, kCap));
                EXPECT_EQ(found.encoding.encodeForForm("café"), "caf\xE9");
            }
}

// Letters that are letters of one language only read as that language's: Turkish words whose only vowel is a dotless
// ı, Hebrew with an abbreviation (עמ') whose every letter is a small letter of windows-1251, Greek in capitals,
// Norwegian, Danish and Icelandic letters (ø, æ, å, ð, þ), Western text with one to three accents.
TEST(EncodingGuess, ReadsLettersOfOneLanguageInItsEncoding) {
    const std::string turkish = "Kışın sınıfta kırk kişi vardı, ama ışıklar yanmıyordu.";
    const std::string hebrew = "ראו עמ' 12 בספר, ובו פרטים על שעות הפתיחה של הספרייה.";
    const std::string greek = "ΑΝΑΚΟΙΝΩΣΗ ΓΙΑ ΤΙΣ ΕΞΕΤΑΣΕΙΣ ΤΟΥ ΙΟΥΝΙΟΥ";
    const std::string polish = "Lekarze przypominają, że jesienią warto";
    const std::vector<Case> cases = {
        {"Turkish in windows-1254", "windows-1254", turkish, ""},
        {"Turkish in ISO-8859-9", "ISO-8859-9", turkish, ""},
        {"Turkish after English", "windows-1254", turkish, "", firstCharacters(kEnglish, 300, false) + " "},
        {"Hebrew in windows-1255", "windows-1255", hebrew, ""},
        {"Hebrew in ISO-8859-8", "ISO-8859-8", hebrew, ""},
        {"a Hebrew abbreviation and a word", "windows-1255", "עמ' הבית", ""},
        {"a Greek heading in windows-1253", "windows-1253", greek, ""},
        {"a Greek heading in ISO-8859-7", "ISO-8859-7", greek, ""},
        {"a Greek heading and a line", "windows-1253", greek + ". Οι εξετάσεις αρχίζουν τη Δευτέρα.", ""},
        {"Norwegian", "windows-1252", "Tromsø like før", ""},
        {"Norwegian in a sentence", "windows-1252", "Været i Tromsø blir like kaldt som før, med snø i hele fylket.", ""},
        {"Danish", "windows-1252", "Søndag åbner biblioteket i Århus igen efter ombygningen.", ""},
        {"Icelandic", "windows-1252", "Þjóðvegurinn er lokaður vegna veðurs á Öxnadalsheiði.", ""},
        {"Icelandic, a few words", "windows-1252", "Veðrið í dag", ""},
        {"one accent", "windows-1252", "Meet us at the café on Friday.", ""},
        {"two accents", "windows-1252", "The café serves crème caramel every day.", ""},
        {"three accents", "windows-1252", "Our café on the façade side serves crème brûlée.", ""},
        {"an accent in a name", "windows-1252", "Written by José Saramago and translated.", ""},
        // ą and ż of windows-1250 are ¹ and ¿ of windows-1252: signs that stand where no sign does.
        {"Polish whose letters are signs elsewhere", "windows-1250", polish, ""},
        {"Polish after English", "windows-1250", polish, "", firstCharacters(kEnglish, 300, false) + " "},
        {"Polish in ISO-8859-2", "ISO-8859-2", polish, ""},
        {"Portuguese with a lone à", "windows-1252", "Fomos até à praia no domingo.", ""},
    };
    expectReadAsWritten(cases);
}

// Where two encodings both read the words as words, the one that reads them as words of a language decides, not how
// many of an alphabet's letters they use: Icelandic (þ ð æ ö ý), Lithuanian and Esperanto headlines, Croatian with Š
// alone, Italian with one à, Azerbaijani. Signs are signs however often they come (µ, « »); a reading of Chinese,
// Japanese or Korean does not overrule words of one language (a Thai headline, a KOI8-R word in English); and one
// Ukrainian word in English reads as Ukrainian.
TEST(EncodingGuess, ReadsWordsAsWordsOfTheirLanguage) {
    const std::string english = firstCharacters(kEnglish, 300, false) + " ";
    const std::vector<Case> cases = {
        {"Icelandic with þ ð æ", "windows-1252", "Það verður hægur vindur og þurrt veður næstu daga.", ""},
        {"Icelandic with ð ö ý", "windows-1252", "Börnin borðuðu ýsu og kartöflur með smjöri.", ""},
        {"Icelandic after English", "windows-1252", "Það verður hægur vindur og þurrt veður næstu daga.", "",
         english},
        {"a Lithuanian headline", "windows-1257", "Vilniaus mugėje rekordinis lankytojų skaičius", ""},
        {"a Lithuanian headline in ISO-8859-13", "ISO-8859-13", "Vilniaus mugėje rekordinis lankytojų skaičius",
         ""},
        {"an Esperanto headline", "ISO-8859-3", "Nova legoĉambro malfermiĝos en la urba biblioteko", ""},
        {"Croatian with Š alone", "windows-1250", "Koncert u Šibeniku", ""},
        {"Croatian with Š alone in ISO-8859-2", "ISO-8859-2", "Veliki koncert u Šibeniku", ""},
        {"Italian with one à", "windows-1252", "La città si prepara per il festival", ""},
        {"Azerbaijani", "windows-1254", "Bakıda yeni uşaq parkı açıldı, bazar günü çoxlu qonaq var.", ""},
        {"µ twice", "windows-1252", "The filter holds particles of 5 µm and 10 µm.", "", english},
        {"« » twice", "windows-1252", "«Open day» at the school and «Science fair» on Friday", ""},
        {"a Thai headline", "windows-874", "ตลาดน้ำดำเนินสะดวกคึกคักช่วงวันหยุดยาว", ""},
        {"a KOI8-R word in English", "KOI8-R", "For lunch we had борщ with bread.", "", english},
        {"a Ukrainian word in English, windows-1251", "windows-1251", "Photos from our weekend in Чернігові", "",
         english},
        {"a Ukrainian word in English, KOI8-U", "KOI8-U", "Photos from our weekend in Чернігові", "", english},
    };
    expectReadAsWritten(cases);
}

// Quotation marks and inverted marks touching words read as signs, not as the letters other encodings of Latin have at
// their bytes (« » ¿ ¡ „ of windows-1252 are Ť ť ż Ą of ISO-8859-2, “ ” ‘ of ISO-8859-4 and -13), in windows-1252
// and, where the text has no sign it lacks, in ISO-8859-1.
TEST(EncodingGuess, ReadsSignsTouchingWordsAsSigns) {
    const struct {
        const char* name;
        std::string text;
        bool latin1;  // whether ISO-8859-1 holds it
    } texts[] = {
        {"guillemets in Spanish", "Si el modo es «auto» o «manual», la aplicación decide.", true},
        {"inverted marks in Spanish", "¿Puede usted repetir la opción? ¡Claro que sí, señor!", true},
        {"German quotation marks", "Er sagte „später“ und ‚vielleicht‘, dann ging er über die Straße.", false},
        {"English quotation marks", "The label reads “ready” and the café’s ‘open’ sign is lit.", false},
        {"Portuguese guillemets", "O comando «ls» mostra os ficheiros e «cd» muda de diretório, não é?", true},
        {"Catalan guillemets", "Premeu «Següent» per continuar o «Cancel·la» per sortir.", true},
    };
    std::vector<Case> cases;
    for (const auto& t : texts) {
        cases.push_back({std::string(t.name) + " in windows-1252", "windows-1252", t.text, "windows-1252"});
        if (t.latin1) cases.push_back({std::string(t.name) + " in ISO-8859-1", "ISO-8859-1", t.text, "windows-1252"});
    }
    expectGuessed(cases);
}

// Languages no dictionary here speaks, whose words cost alike in every reading of Latin, read in windows-1252, as
// browsers take Latin text, where the detectors name it and another encoding of Latin: Breton, Scottish Gaelic,
// Friulian, Occitan, Sardinian.
TEST(EncodingGuess, ReadsLatinTextNoDictionaryTellsInWindows1252) {
    const std::string texts[] = {
        "Demat, penaos emañ kont? Ur bugel bihan a c'hoari er porzh gant e vreur.",
        "Tha an t-sìde brèagha an-diugh agus tha a' ghrian a' deàrrsadh.",
        "La citât e je biele e o vin mangjât ben vuê.",
        "Lo temps es bèl e anam a la vila per crompar de pan.",
        "Su tempus est bellu, andamus a sa bidda cun sos amigos pròpiu como.",
    };
    std::vector<Case> cases;
    for (const std::string& text : texts) cases.push_back({text, "windows-1252", text, "windows-1252"});
    expectGuessed(cases);
}

// Western text is named windows-1252 where another encoding of Latin reads its letters alike: ISO-8859-10 and -15
// hold Icelandic's, Norwegian's and Finnish's letters too, but not windows-1252's quotation marks, dashes and €.
TEST(EncodingGuess, NamesWindows1252WhereOtherEncodingsOfLatinReadTheLettersAlike) {
    expectGuessed({
        {"Icelandic with ð ö ý", "windows-1252", "Börnin borðuðu ýsu og kartöflur með smjöri.", "windows-1252"},
        {"Icelandic with þ ð æ", "windows-1252", "Það verður hægur vindur og þurrt veður næstu daga.",
         "windows-1252"},
        {"Norwegian with ø å", "windows-1252", "I Tromsø kan temperaturen falle til minus femten grader på fredag.",
         "windows-1252"},
        {"Finnish with ä ö", "windows-1252", "Huomenna sää on pilvinen ja päivällä sataa lunta etelässä.",
         "windows-1252"},
    });
}

// Hebrew is guessed windows-1255 (see ReadsLatinTextInItsSingleByteEncoding for ISO-8859-8's text), which reads the
// shekel sign where ISO-8859-8 has ¤.
TEST(EncodingGuess, GuessesHebrewAsWindows1255) {
    const std::string prices = "הכרטיס עולה 45 ₪ למבוגר ו-30 ₪ לילד, והחניה בחינם.";
    expectGuessed({
        {"Hebrew with the shekel sign", "windows-1255", prices, "windows-1255"},
        {"Hebrew with the shekel sign after English", "windows-1255", prices, "windows-1255",
         firstCharacters(kEnglish, 300, false) + " "},
    });
}

// A KOI8-R page with a table drawn in box characters reads in KOI8: the box characters Ukrainian letters take in
// KOI8-U part no words, and the Russian in the table reads in it.
TEST(EncodingGuess, ReadsKoi8RWithBoxDrawing) {
    const std::string single = "┌────────┬───────┐\n│ Город  │ Цена  │\n├────────┼───────┤\n│ Москва │ 120   │\n"
                               "│ Казань │ 95    │\n└────────┴───────┘\n";
    const std::string twofold = "╔════════╦═══════╗\n║ Город  ║ Цена  ║\n╠════════╬═══════╣\n║ Москва ║ 120   ║\n"
                                "║ Казань ║ 95    ║\n╚════════╩═══════╝\n";
    const std::vector<Case> cases = {
        {"a table in single lines", "KOI8-R", single, ""},
        {"a table in double lines", "KOI8-R", twofold, ""},
        {"a table and a line of Russian", "KOI8-R", "Цены на билеты в этом году:\n" + twofold, ""},
    };
    expectReadAsWritten(cases);
}

// In every encoding ICU's detector knows, the guess reads at least as many pages right (as they were written) as the
// detector alone does: texts of each language from several places, 20 to 200 characters long, in a paragraph of
// their own, after one of English, and after English in theirs.
TEST(EncodingGuess, ReadsAtLeastAsManyPagesRightAsIcusDetectorAlone) {
    const std::vector<std::string> russian = {kRussianLibrary, kRussianWeather, kRussianError};
    const std::vector<std::string> arabic = {kArabicWeather, kArabicSchools};
    const struct {
        const char* charset;
        std::vector<std::string> texts;
    } encodings[] = {
        {"KOI8-R", russian},
        {"windows-1251", {kRussianLibrary, kRussianWeather, kUkrainian}},
        {"ISO-8859-5", russian},
        {"windows-1256", arabic},
        {"ISO-8859-6", arabic},
        {"windows-1253", {kGreek}},
        {"ISO-8859-7", {kGreek}},
        {"windows-1255", {kHebrew}},
        {"ISO-8859-8", {kHebrew}},
        {"windows-1252", {kGerman, kFrench, kSpanish, kEnglish}},
        {"windows-1250", {kPolish, kCzech}},
        {"ISO-8859-2", {kPolish, kCzech}},
        {"windows-1254", {kTurkish}},
        {"GB18030", {kChinese}},
        {"Big5", {kTraditional}},
        {"Shift_JIS", {kJapanese}},
        {"EUC-JP", {kJapanese}},
        {"EUC-KR", {kKorean}},
        {"UTF-8", {kRussianLibrary, kArabicWeather, kGreek, kChinese}},
    };
    const struct {
        const char* name;
        std::string before;
    } placings[] = {
        {"alone", ""},
        {"after a paragraph of English", firstCharacters(kEnglish, 300, false) + "</p><p>"},
        {"after English in its paragraph", firstCharacters(kEnglish, 300, false) + " "},
    };
    for (const auto& e : encodings)
        for (const auto& placing : placings) {
            SCOPED_TRACE(std::string(e.charset) + ", " + placing.name);
            int guessedRight = 0, detectedRight = 0;
            for (const std::string& text : e.texts)
                for (int word : {0, 9, 21})
                    for (std::size_t length : {20, 35, 50, 80, 120, 200}) {
                        const std::string shown = firstCharacters(fromWord(text, word), length, false);
                        const std::string page = kHead + placing.before + encoded(e.charset, shown) + kTail;
                        const std::string written = kHead + placing.before + shown + kTail;
                        guessedRight += PageEncoding::ofPage("", page, kCap).encoding.decode(page, kCap) == written;
                        const auto alone = icuAlone(page);
                        detectedRight += alone && alone->decode(page, kCap) == written;
                    }
            EXPECT_GE(guessedRight, detectedRight);
        }
}

// Signs beside words and figures, as English writes them, read as windows-1252's signs: none of them is evidence for
// an encoding in which it is a letter, nor a character of Chinese, Japanese or Korean with the letter after it (µm of
// windows-1252 is a hanzi of Big5, —w a kanji of Shift_JIS).
TEST(EncodingGuess, ReadsSignsBesideWordsAndFiguresInWindows1252) {
    const char* texts[] = {
        "It’s a dog’s life, isn’t it?",
        "Brand™, Other™ and Third™",
        "Flats of 50 m² and tanks of 3 m³.",
        "As Smith¹ and Jones² wrote³.",
        "Wait for it… and then… nothing…",
        "word—word—word",
        "Milk • Eggs • Bread",
        "Died 1901†",
        "Rates of 5‰ and 7‰",
        "Only 99¢ today",
        "Price ¥500 or ¥300",
        "See § 5 and §§ 7–9.",
        "±5 volts, ±3 amps",
        "A 5µm filter",
        "¼ of it, ¾ of that",
        "6 ÷ 3 = 2",
        "‹single› and ‹another›",
        "„Quoted“ text in German style",
        "“One,” “two,” “three,” they said.",
        "Temperatures of –5° to –10°",
        "The ‘best’ and the ‘worst’",
        "x² + y² = z²",
        "Rock ’n’ roll",
        "¶ New paragraph",
    };
    const PageEncoding western = *PageEncoding::forLabel("windows-1252");
    for (const char* text : texts)
        for (const SignPlacing& placing : kSignPlacings) {
            SCOPED_TRACE(std::string(placing.name) + ": " + text);
            const std::string bytes = encoded("windows-1252", text);
            ASSERT_FALSE(bytes.empty());
            const std::string page = placing.page(bytes);
            EXPECT_EQ(PageEncoding::ofPage("", page, kCap).encoding.decode(page, kCap), western.decode(page, kCap));
        }
}

}  // namespace
