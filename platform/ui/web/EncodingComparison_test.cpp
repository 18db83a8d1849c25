#include "ui/web/PageEncoding.h"

#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/DetectorsAlone.h"
#include "ui/testing/Encoded.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui::PageEncoding;
using ui::testing::encoded;
using ui::testing::icuAlone;
using ui::testing::uchardetAlone;

constexpr std::size_t kCap = 1 << 20;

// A few sentences in each language. The second set was written after the guess was settled, to check it on texts it
// was not shaped by.
struct Language {
    const char* name;
    std::vector<const char*> charsets;  // as ICU names them
    std::string text;
    std::string heldOut;
};

const Language kLanguages[] = {
    {"German", {"windows-1252"},
     "Am Wochenende fährt die Bahn zwischen Köln und Düsseldorf nur stündlich, weil Gleise erneuert werden. Fahrgäste "
     "sollen früher losfahren und mit längeren Wartezeiten rechnen. Für Pendler gibt es Ersatzbusse, die an allen "
     "größeren Haltestellen halten.",
     ""},
    {"French", {"windows-1252"},
     "Le marché de Noël ouvrira ses portes vendredi sur la place de l'Hôtel de Ville. Une quarantaine d'artisans y "
     "présenteront leurs créations, et les enfants pourront rencontrer le Père Noël chaque après-midi. L'entrée est "
     "gratuite, mais il faudra être patient le week-end.",
     ""},
    {"Spanish", {"windows-1252"},
     "La biblioteca municipal amplía su horario a partir del próximo lunes. Según la directora, la decisión se tomó "
     "después de una encuesta en la que muchos lectores pidieron más tiempo para estudiar. También habrá talleres de "
     "lectura para niños los sábados por la mañana.",
     ""},
    {"Portuguese", {"windows-1252"},
     "A câmara municipal anunciou ontem que as obras na estação de comboios vão terminar em março. Os passageiros "
     "terão de usar autocarros de substituição durante mais algumas semanas, o que não agradou a ninguém. A "
     "informação está disponível no sítio da empresa.",
     ""},
    {"Norwegian", {"windows-1252"},
     "I helgen blir det kaldt og klart vær i hele Nord-Norge, og i Tromsø kan temperaturen falle til minus femten "
     "grader. Mange gleder seg likevel over nordlyset, som ofte er sterkest på slike netter. Husk varme klær og sjekk "
     "føret før du kjører.",
     ""},
    {"Danish", {"windows-1252"},
     "Bibliotekerne i København får længere åbningstider fra næste måned. Kommunen har afsat penge til flere "
     "medarbejdere, så borgerne også kan låne bøger om søndagen. Især børnefamilier har efterspurgt muligheden, siger "
     "en talsmand.",
     ""},
    {"Icelandic", {"windows-1252"},
     "Veðrið í Reykjavík verður milt um helgina, en búist er við hvassviðri á Vestfjörðum. Ferðamenn eru beðnir um að "
     "fylgjast með færð á vegum áður en þeir leggja af stað. Þjóðvegurinn um Öxnadalsheiði gæti lokast á sunnudag.",
     ""},
    {"Swedish", {"windows-1252"},
     "Under sommaren stänger simhallen för renovering, och öppnar igen först i slutet av augusti. Kommunen lovar att "
     "de nya bassängerna blir större och att omklädningsrummen får bättre ventilation. Till dess hänvisas besökarna "
     "till friluftsbadet vid sjön.",
     ""},
    {"Turkish", {"windows-1254", "ISO-8859-9"},
     "Kışın bu köyde hayat çok yavaş akar. Sınıfta kırk öğrenci var, ama öğretmen yalnızca bir kişi. Çocuklar "
     "sabahları karlı yollardan yürüyerek okula gidiyor ve akşam ışıklar erkenden sönüyor. Yaşlılar kahvede oturup "
     "eski günleri anlatıyor.",
     ""},
    {"Polish", {"windows-1250", "ISO-8859-2"},
     "Na dworcu głównym trwa remont peronów, dlatego pociągi do Gdańska odjeżdżają z innego toru. Podróżni skarżą się "
     "na brak informacji i długie kolejki do kas. Kolej obiecuje, że prace zakończą się przed świętami, a nowe "
     "tablice pokażą opóźnienia.",
     ""},
    {"Czech", {"windows-1250", "ISO-8859-2"},
     "Na jaře se v našem městě otevře nové koupaliště s venkovním bazénem a dětským hřištěm. Radnice slíbila, že "
     "vstupné bude levnější pro studenty a důchodce. Stavba trvala téměř dva roky a stála víc, než se původně "
     "čekalo.",
     ""},
    {"Hungarian", {"windows-1250", "ISO-8859-2"},
     "A városi könyvtár jövő héttől hosszabb nyitvatartással várja az olvasókat. Az igazgató szerint a döntés egy "
     "felmérés után született, amelyben sokan panaszkodtak a zsúfoltságra. Szombatonként gyerekeknek szóló "
     "foglalkozásokat is tartanak.",
     ""},
    {"Croatian", {"windows-1250", "ISO-8859-2"},
     "Gradska knjižnica od ponedjeljka produžuje radno vrijeme, pa će čitaonica biti otvorena do deset sati navečer. "
     "Ravnateljica je rekla da su odluku donijeli nakon ankete među čitateljima, koji su se žalili na gužve. Uskoro "
     "stižu i nove knjige o povijesti kraja.",
     ""},
    {"Lithuanian", {"windows-1257", "ISO-8859-13"},
     "Šį savaitgalį Vilniuje vyks didžiausia metų mugė, į kurią atvyks amatininkai iš visos šalies. Lankytojai galės "
     "paragauti tradicinių patiekalų ir įsigyti rankų darbo dirbinių. Renginio organizatoriai žada, kad oras bus "
     "šiltas ir saulėtas.",
     ""},
    {"Latvian", {"windows-1257", "ISO-8859-13"},
     "Rīgas centrā šonedēļ atvērta jauna bibliotēka, kurā ir plaša lasītava un telpa bērniem. Pilsētas dome solīja, "
     "ka ieeja būs bez maksas visiem iedzīvotājiem. Grāmatu krājumā ir vairāk nekā divdesmit tūkstoši izdevumu "
     "latviešu un angļu valodā.",
     ""},
    {"Greek", {"windows-1253", "ISO-8859-7"},
     "Η κυκλοφορία στο κέντρο της Αθήνας θα διακοπεί την Κυριακή λόγω του μαραθωνίου. Οι οδηγοί καλούνται να "
     "χρησιμοποιήσουν εναλλακτικές διαδρομές, ενώ το μετρό θα λειτουργεί με αυξημένα δρομολόγια. Ο δήμος ευχαριστεί "
     "τους πολίτες για την κατανόηση.",
     ""},
    {"Hebrew", {"windows-1255", "ISO-8859-8"},
     "מחר בבוקר תיפתח התערוכה החדשה במוזיאון העיר, ובה צילומים של רחובות ירושלים מלפני מאה שנה. הכניסה חופשית "
     "לתלמידים ולחיילים. פרטים נוספים באתר המוזיאון, עמ' הבית, או בטלפון.",
     ""},
    {"Russian", {"windows-1251", "KOI8-R", "ISO-8859-5"},
     "В субботу в парке пройдёт городской праздник с концертом и ярмаркой. Организаторы обещают конкурсы для детей, "
     "выставку цветов и фейерверк в конце вечера. Вход свободный, но на парковке у главных ворот мест будет мало, "
     "поэтому лучше приехать на автобусе.",
     ""},
    {"Ukrainian", {"windows-1251", "KOI8-U"},
     "Цього тижня в Києві відкрилася виставка сучасного мистецтва, на яку приїхали художники з усієї країни. "
     "Організатори кажуть, що їхня мета показати, як змінилося життя людей за останні роки. Вхід вільний, а в "
     "неділю буде екскурсія для школярів.",
     ""},
    {"Bulgarian", {"windows-1251"},
     "Общината обяви, че от понеделник започва ремонт на главната улица в центъра на града. Движението ще бъде "
     "пренасочено по съседните улици, а автобусите ще спират на временни спирки. Ремонтът трябва да приключи до края "
     "на лятото.",
     ""},
    {"Arabic", {"windows-1256", "ISO-8859-6"},
     "افتتح المتحف الوطني صباح اليوم معرضا جديدا يضم قطعا أثرية نادرة من مختلف العصور. وقال مدير المتحف إن المعرض "
     "سيستمر ثلاثة أشهر، وإن الدخول مجاني للطلاب وكبار السن. ويأمل المنظمون أن يجذب المعرض آلاف الزوار.",
     ""},
    {"Persian", {"windows-1256"},
     "امروز صبح نمايشگاه کتاب تهران با حضور ناشران داخلي و خارجي آغاز به کار کرد. بازديدکنندگان تا ساعت نه شب "
     "فرصت دارند از غرفه ها ديدن کنند و بسياري از کتاب ها با تخفيف فروخته مي شود.",
     ""},
    {"Thai", {"windows-874"},
     "วันนี้อากาศดีมาก พวกเราจึงไปเดินเล่นที่สวนสาธารณะใกล้บ้าน เด็ก ๆ วิ่งเล่นกันอย่างสนุกสนาน "
     "ส่วนผู้ใหญ่นั่งคุยกันใต้ต้นไม้ ตอนเย็นเราแวะกินข้าวที่ร้านอาหารริมแม่น้ำ",
     ""},
    {"Vietnamese", {"windows-1258"},
     "Hôm nay trời đẹp nên chúng tôi đi dạo trong công viên gần nhà. Bọn trẻ chạy nhảy vui vẻ, còn người lớn ngồi nói "
     "chuyện dưới bóng cây. Buổi tối, cả nhà ăn cơm ở một quán nhỏ bên bờ sông.",
     ""},
};

const std::string kEnglish =
    "The city library is extending its opening hours: from Monday the reading room will stay open until ten in the "
    "evening, and on Saturdays it will open at nine in the morning. The director said the decision was taken after a "
    "survey of readers, who had complained about queues and a shortage of seats.";

// Vietnamese as windows-1258 writes it: a letter with its shape (ê, ơ, ă) in one code, its tone mark after it.
std::string asWindows1258Writes(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    icu::UnicodeString written, letter, tone;
    const auto flush = [&] {
        written += nfc->normalize(letter, status);
        written += tone;
        letter.remove();
        tone.remove();
    };
    for (int32_t at = 0; at < decomposed.length(); ++at) {
        const char16_t unit = decomposed[at];
        const bool isTone = unit == 0x300 || unit == 0x301 || unit == 0x303 || unit == 0x309 || unit == 0x323;
        const bool isMark = isTone || unit == 0x302 || unit == 0x306 || unit == 0x31B;
        if (!isMark) flush();
        (isTone ? tone : letter) += unit;
    }
    flush();
    std::string out;
    return written.toUTF8String(out);
}

// `text` (UTF-8) from its `word`th word on, to its `count`th character at most.
std::string slice(std::string_view text, int word, std::size_t count) {
    std::size_t at = 0;
    for (int w = 0; w < word && at != std::string_view::npos; ++w) at = text.find(' ', at + 1);
    text = at == std::string_view::npos ? text : text.substr(at == 0 ? 0 : at + 1);
    std::size_t end = 0;
    for (std::size_t counted = 0; end < text.size() && counted < count; ++counted)
        for (++end; end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;) ++end;
    return std::string(text.substr(0, end));
}

// The text's words in rows of a table, each row with a few figures.
std::string inTableOfNumbers(const std::string& bytes) {
    std::string table = "<table>";
    std::size_t at = 0;
    for (int row = 0; at < bytes.size(); ++row) {
        std::size_t end = at;
        for (int word = 0; word < 4 && end != std::string::npos; ++word) end = bytes.find(' ', end + 1);
        end = std::min(end, bytes.size());
        table += "<tr><td>" + bytes.substr(at, end - at) + "</td><td>" + std::to_string(1200 + row * 37) +
                 "</td><td>" + std::to_string(row * 3) + ",50</td><td>2024-0" + std::to_string(row % 9 + 1) +
                 "-1" + std::to_string(row % 10) + "</td></tr>\n";
        at = end + 1;
    }
    return table + "</table>";
}

std::string longLog() {
    std::string log;
    for (int line = 0; log.size() < (70 << 10); ++line) log += "line " + std::to_string(line) + ": request served\n";
    return log;
}

struct Placing {
    const char* name;
    std::string (*page)(const std::string& bytes);
};

const Placing kPlacings[] = {
    {"alone", [](const std::string& bytes) { return "<html><body><p>" + bytes + "</p></body></html>"; }},
    {"after English in one paragraph",
     [](const std::string& bytes) { return "<html><body><p>" + kEnglish + " " + bytes + "</p></body></html>"; }},
    {"title only",
     [](const std::string& bytes) {
         return "<html><head><title>" + bytes + "</title></head><body><p>" + kEnglish + "</p></body></html>";
     }},
    {"attribute only",
     [](const std::string& bytes) {
         return "<html><body><p><img src=\"photo.jpg\" alt=\"" + bytes + "\">" + kEnglish + "</p></body></html>";
     }},
    {"in a table of numbers",
     [](const std::string& bytes) { return "<html><body>" + inTableOfNumbers(bytes) + "</body></html>"; }},
    {"past 70 KB in pre",
     [](const std::string& bytes) {
         static const std::string log = longLog();
         return "<html><body><pre>" + log + bytes + "</pre></body></html>";
     }},
};

struct Tally {
    int guess = 0, icu = 0, uchardet = 0, pages = 0;
};

// Each reader is right on a page when the encoding it names reads the page as its own encoding does.
void weigh(Tally& tally, const std::string& page, PageEncoding written) {
    const std::string text = written.decode(page, kCap);
    const auto readsRight = [&](std::optional<PageEncoding> named) { return named && named->decode(page, kCap) == text; };
    ++tally.pages;
    tally.guess += readsRight(PageEncoding::ofPage("", page, kCap).encoding);
    tally.icu += readsRight(icuAlone(page));
    tally.uchardet += readsRight(uchardetAlone(page));
}

// In every language and encoding, in every placing on a page, the guess reads at least as many pages right as either
// detector alone.
TEST(EncodingComparison, ReadsAtLeastAsManyPagesRightAsEitherDetectorAlone) {
    const ns::test::DefaultLocale american("en_US");
    for (const Language& language : kLanguages)
        for (const char* charset : language.charsets) {
            const PageEncoding written = *PageEncoding::forLabel(charset);
            for (const std::string* source : {&language.text, &language.heldOut}) {
                if (source->empty()) continue;
                const std::string text =
                    std::string_view(charset) == "windows-1258" ? asWindows1258Writes(*source) : *source;
                Tally tally;
                for (const Placing& placing : kPlacings)
                    for (int word : {0, 12})
                        for (std::size_t length : {40, 100, 250}) {
                            const std::string bytes = encoded(charset, slice(text, word, length));
                            ASSERT_FALSE(bytes.empty());
                            weigh(tally, placing.page(bytes), written);
                        }
                SCOPED_TRACE(std::string(language.name) + " in " + charset +
                             (source == &language.text ? "" : ", held out") + ": the guess reads " +
                             std::to_string(tally.guess) + " of " + std::to_string(tally.pages) + " pages right, ICU's " +
                             "detector " + std::to_string(tally.icu) + ", libuchardet " +
                             std::to_string(tally.uchardet));
                EXPECT_GE(tally.guess, tally.icu);
                EXPECT_GE(tally.guess, tally.uchardet);
            }
        }
}

}  // namespace
