// Web pages as a worker reads them (HtmlDocument::parse, or DownloadedPage::read where a page is read more than once,
// on one core), up to the 1 MiB the web view reads: an ordinary page of posts, the baseline, beside hostile pages
// built to cost the reader its time. Each should be read or cut within half a second of a quiet core, all its readings
// together, and a page far past what is read should cost no more time or memory than one at it. The web view reads
// each page in a process of its own, whose time is counted apart (helper_ms) where a page is read so. End tags meant to
// close nothing name an element the page opened and closed before, as the reader leaves out one whose name nothing
// opened.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/testing/TestHttpServer.h"
#include "ui/testing/Encoded.h"
#include "ui/web/DownloadedPage.h"
#include "ui/web/HtmlDocument.h"
#include "foundation/Configuration.h"
#include "ui/web/PageEncoding.h"
#include "ui/web/PageReadingProcess.h"
#include "ui/web/WebPage.h"

namespace {

constexpr std::size_t kPage = ui::WebPage::kMaxPageBytes;

// `head`, then `piece` as often as the page has room for before `tail`.
std::string filled(const std::string& head, const std::string& piece, const std::string& tail = "") {
    std::string page = head;
    while (page.size() + piece.size() + tail.size() <= kPage) page += piece;
    return page + tail;
}

std::string attributes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += " a" + std::to_string(i);
    return out;
}

// Counted also in whether anything of the page is shown (1) or not (0).
void read(benchmark::State& state, const std::string& page) {
    bool shown = false;
    for (auto _ : state) {
        const auto doc = ui::HtmlDocument::parse(page);
        shown = !doc.text().empty() || !doc.blocks().empty();
    }
    state.counters["bytes"] = static_cast<double>(page.size());
    state.counters["shown"] = shown ? 1 : 0;
}

// Read as a download whose encoding is guessed, and whose late meta names another: read twice, within one bound.
void readTwice(benchmark::State& state, const std::string& page) {
    bool shown = false;
    for (auto _ : state) {
        const auto read = ui::DownloadedPage::read("", page, kPage);
        shown = !read.document.text().empty() || !read.document.blocks().empty();
    }
    state.counters["bytes"] = static_cast<double>(page.size());
    state.counters["shown"] = shown ? 1 : 0;
}

// The CPU time of this process's helpers that have ended, in seconds.
double helpersSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void findHelpers() {
    ns::Configuration configuration = ns::configuration();
    configuration.helpersFolder = HF_HELPERS_FOLDER;
    ns::configure(configuration);
}

// Read as the web view reads a download: in a process of its own, whose time is counted apart.
void readInItsOwnProcess(benchmark::State& state, const std::string& page) {
    findHelpers();
    bool shown = false;
    double helper = 0;
    for (auto _ : state) {
        const auto outcome = ui::PageReadingProcess::read({ui::PageTransfer::Request::Kind::Downloaded, "", page, kPage});
        if (!outcome.page) state.SkipWithError(outcome.failure.c_str());
        shown = outcome.page && (!outcome.page->document.text().empty() || !outcome.page->document.blocks().empty());
        helper += outcome.helperSeconds;
    }
    state.counters["bytes"] = static_cast<double>(page.size());
    state.counters["shown"] = shown ? 1 : 0;
    state.counters["helper_ms"] = benchmark::Counter(helper * 1e3, benchmark::Counter::kAvgIterations);
}

// A meta past the first 1,024 bytes naming another encoding than the one an ASCII page is guessed in.
const std::string kLateMeta = std::string(1100, ' ') + "<meta charset=koi8-r>";

const std::string kHead = "<html><head><title>t</title><script>var a = 1 < 2;</script></head><body>";
const std::string kPost =
    "<div class=\"post\"><p>今天天气真好 <a href=\"/u/12345\">user</a> and some text &amp; more</p>"
    "<img src=\"/x.png\" alt=\"pic\"></div>\n";

std::string ordinaryPage() { return filled(kHead, kPost, "</body></html>"); }

void BM_OrdinaryPage(benchmark::State& state) { read(state, ordinaryPage()); }
BENCHMARK(BM_OrdinaryPage)->Unit(benchmark::kMillisecond);

// The page of posts in GBK as legacy Chinese sites write it, downloaded: its reply names no encoding and its meta
// comes past the first 1,024 bytes, behind a long script, so its encoding is guessed as gb18030 and then named GBK,
// which reads its bytes alike: it costs one reading, as the same page in UTF-8 does.
void BM_OrdinaryGbkPageNamedLate(benchmark::State& state) {
    const std::string head = "<html><head><script>" + std::string(2000, ' ') +
                             "</script><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                             "</head><body>";
    const std::string page = filled(head, ui::testing::encoded("GBK", kPost), "</body></html>");
    std::string_view encoding;
    for (auto _ : state) {
        const auto read = ui::DownloadedPage::read("", page, kPage);
        encoding = read.encoding.name();
        benchmark::DoNotOptimize(read.document.text().data());
    }
    if (encoding != "GBK") state.SkipWithError("the page was not read in GBK");
    state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_OrdinaryGbkPageNamedLate)->Unit(benchmark::kMillisecond);

// 80,000 empty comments.
void BM_EmptyComments(benchmark::State& state) {
    std::string page;
    for (int i = 0; i < 80000; ++i) page += "<!---->";
    read(state, page);
}
BENCHMARK(BM_EmptyComments)->Unit(benchmark::kMillisecond);

// A tag past the attribute limit whose last value holds a page of nested tags.
void BM_NestingInsideAnAttributeValue(benchmark::State& state) {
    read(state, filled("<p" + attributes(257) + " x=\"", "<b>", "\">"));
}
BENCHMARK(BM_NestingInsideAnAttributeValue)->Unit(benchmark::kMillisecond);

// One tag of a page of distinct attributes, and one of a single attribute written over and over.
void BM_EndlessAttributes(benchmark::State& state) {
    std::string page = "<div";
    for (int i = 0; page.size() < kPage - 1; ++i) page += " a" + std::to_string(i);
    read(state, page + ">");
}
BENCHMARK(BM_EndlessAttributes)->Unit(benchmark::kMillisecond);

void BM_OneAttributeRepeated(benchmark::State& state) { read(state, filled("<div", " a", ">")); }
BENCHMARK(BM_OneAttributeRepeated)->Unit(benchmark::kMillisecond);

// Nesting far past any page, plain and inside a title, whose text the parser reads as markup: read whole.
void BM_DeepNesting(benchmark::State& state) { read(state, filled("", "<div>")); }
BENCHMARK(BM_DeepNesting)->Unit(benchmark::kMillisecond);

void BM_DeepNestingInATitle(benchmark::State& state) { read(state, filled("<title>", "<div>")); }
BENCHMARK(BM_DeepNestingInATitle)->Unit(benchmark::kMillisecond);

// End tags where scripts start, which only the parser can say how it reads, after a page of posts: the parser is
// asked as often as the page's bound has room for, and each answer parses what comes before.
void BM_QuestionsToTheParser(benchmark::State& state) {
    read(state, filled(kHead, kPost, "<div><script></div><div><script></div>"));
}
BENCHMARK(BM_QuestionsToTheParser)->Unit(benchmark::kMillisecond);

// Deep nesting, then end tags that close nothing and an end tag where a script starts naming an open element, whose
// reading only the parser could say: the parser's answer ends at the bound, and the page reads as far as it came.
void BM_DeepNestingThenAQuestion(benchmark::State& state) {
    std::string page = "<q></q>";
    for (int i = 0; i < 150000; ++i) page += "<b>";
    for (int i = 0; i < 149000; ++i) page += "</q>";
    read(state, page + "<script></b>x");
}
BENCHMARK(BM_DeepNestingThenAQuestion)->Unit(benchmark::kMillisecond);

// Nested a little, end tags that close nothing, and two scripts that ask the parser: each such end tag costs the
// parser a walk through all it holds open, in each answer and in the reading itself. 500 deep, the page is cut once
// the walks add up past the bound; 18 deep, it costs three readings.
void endTagsClosingNothing(benchmark::State& state, int depth) {
    std::string head = "<q></q>";
    for (int i = 0; i < depth; ++i) head += "<b>";
    read(state, filled(head, "</q>", "<script></b>x</script><script></b>x"));
}

void BM_EndTagsClosingNothingAtTheBound(benchmark::State& state) { endTagsClosingNothing(state, 500); }
BENCHMARK(BM_EndTagsClosingNothingAtTheBound)->Unit(benchmark::kMillisecond);

void BM_EndTagsClosingNothingAsDeepAsRead(benchmark::State& state) { endTagsClosingNothing(state, 18); }
BENCHMARK(BM_EndTagsClosingNothingAsDeepAsRead)->Unit(benchmark::kMillisecond);

// Elements a browser closes or ignores but the parser keeps open, in half the page, then end tags that close nothing
// in the rest, with and without two scripts whose end tags name the element kept open: the parser holds them as deep
// as the page goes, so the walks pass the bound, and the page is read as far as that, also where a question to the
// parser passes it.
void BM_KeptOpen(benchmark::State& state, const std::string& before, const std::string& open,
                 const std::string& element, bool asking) {
    std::string page = "<x></x>" + before;
    while (page.size() + open.size() <= kPage / 2) page += open;
    const std::string questions = asking ? "<script></" + element + ">a</script><style></" + element + ">b</style>" : "";
    read(state, filled(page, "</x>", questions));
}
BENCHMARK_CAPTURE(BM_KeptOpen, Paragraphs, "", "<p><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, ListItems, "<ul>", "<li><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, Definitions, "<dl>", "<dd><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, Links, "", "<a><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, NoBreaks, "", "<nobr><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, Buttons, "", "<button><span>", "span", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, InAListBox, "<select>", "<i>", "i", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, ParagraphsThenQuestions, "", "<p><span>", "span", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeptOpen, InAListBoxThenQuestions, "<select>", "<i>", "i", true)->Unit(benchmark::kMillisecond);

// The same elements kept open 500 deep, then end tags that close nothing to the page's end and the two questions:
// cut once their walks add up past the bound.
void BM_ParagraphsKeptOpenWithinTheBoundThenQuestions(benchmark::State& state) {
    std::string page = "<x></x>";
    for (int i = 0; i < 250; ++i) page += "<p><span>";
    read(state, filled(page, "</x>", "<script></span>a</script><style></span>b</style>"));
}
BENCHMARK(BM_ParagraphsKeptOpenWithinTheBoundThenQuestions)->Unit(benchmark::kMillisecond);

// Pages written by hand that leave end tags out, which the parser nests unit in unit as deep as the page goes, to
// the cap: each is read whole.
void BM_TagSoup(benchmark::State& state, const std::string& before, const std::string& unit) {
    read(state, filled(before, unit, "<p>the end"));
}
BENCHMARK_CAPTURE(BM_TagSoup, Fonts, "", "<p><font face=\"Arial\" size=\"2\">text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoup, Cells, "<table>", "<tr><td><font size=\"2\">a<td><font size=\"2\">b")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoup, Anchors, "", "<a name=\"s\"><h3>Section</h3><p>text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoup, ListItems, "<ul>", "<li><font>item")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoup, Definitions, "<dl>", "<dd><font>term")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoup, Spans, "", "<p><span>text")->Unit(benchmark::kMillisecond);

// Half a page of the soup, then tags at which the parser walks through all it holds open: body start tags, which
// it drops, or end tags that close nothing. Read as far as the bound lets the parser come.
void BM_TagSoupThen(benchmark::State& state, const std::string& tag) {
    std::string page = "<x></x>";
    while (page.size() < kPage / 2) page += "<p><font face=\"Arial\" size=\"2\">text";
    read(state, filled(page, tag));
}
BENCHMARK_CAPTURE(BM_TagSoupThen, BodyTags, "<body>")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoupThen, EndTagsClosingNothing, "</x>")->Unit(benchmark::kMillisecond);

// Hand-written soup with a stray end tag in each unit, of an element the page never opened: a font left open and a
// stray bold in each paragraph, and rows of cells each with a font closed twice and a stray span. Read whole. And the
// paragraphs where the page opened and closed a bold before, so that each stray end tag has the parser walk through
// all it holds: read as far as the bound lets the parser come.
void BM_TagSoupWithStrayEndTags(benchmark::State& state, const std::string& before, const std::string& unit) {
    std::string page = before;
    for (int i = 0; page.size() + unit.size() + 20 <= kPage; ++i) {
        std::string numbered = unit;
        numbered.replace(numbered.find('N'), 1, std::to_string(i));
        page += numbered;
    }
    read(state, page + "<p>the end");
}
BENCHMARK_CAPTURE(BM_TagSoupWithStrayEndTags, Paragraphs, "", "<p><font face=\"Arial\" size=\"2\">Paragraph N text</b>")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoupWithStrayEndTags, Rows, "<table>",
                  "<tr><td><font size=\"2\">cell N</font></font><td><font size=\"2\">cell</span>")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TagSoupWithStrayEndTags, ParagraphsAfterABold, "<b>bold</b>",
                  "<p><font face=\"Arial\" size=\"2\">Paragraph N text</b>")
    ->Unit(benchmark::kMillisecond);

// Processing instructions or comments before the first element of a page without a document type, then a body of
// runs of blanks before tags: at each run the parser looks for the document's type among them. With and without the
// two questions to the parser at its end, and read twice.
std::string instructionsThenBlanks(const std::string& instruction, const std::string& blanks, bool asking) {
    std::string page;
    for (int i = 0; i < 16000; ++i) page += instruction;
    const std::string questions = asking ? "<b><script></b>a</script><style></b>b</style>" : "";
    return filled(page + kLateMeta + "<body>", blanks + "<br>", questions);
}

void BM_InstructionsThenBlanks(benchmark::State& state, const std::string& instruction, bool asking) {
    read(state, instructionsThenBlanks(instruction, " ", asking));
}
BENCHMARK_CAPTURE(BM_InstructionsThenBlanks, Instructions, "<?a>", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstructionsThenBlanks, Comments, "<!--x-->", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstructionsThenBlanks, InstructionsThenQuestions, "<?a>", true)->Unit(benchmark::kMillisecond);

void BM_InstructionsThenBlanksReadTwice(benchmark::State& state) {
    readTwice(state, instructionsThenBlanks("<?a>", "\n", true));
}
BENCHMARK(BM_InstructionsThenBlanksReadTwice)->Unit(benchmark::kMillisecond);

// A page of a character the parser reports a fault at, each formatted, then the two questions, read twice.
void BM_FaultsReadTwice(benchmark::State& state, const std::string& character) {
    readTwice(state, filled("<b>" + character + kLateMeta, character, "<script></b>a</script><style></b>b</style>"));
}
BENCHMARK_CAPTURE(BM_FaultsReadTwice, Ampersands, "&")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FaultsReadTwice, VerticalTabs, "\x0b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FaultsReadTwice, UnknownEntities, "&a ")->Unit(benchmark::kMillisecond);

// Deep nesting, end tags that close nothing and the two questions, read twice: one bound for both readings.
void BM_EndTagsClosingNothingReadTwice(benchmark::State& state) {
    std::string head = "<q></q>" + kLateMeta;
    for (int i = 0; i < 500; ++i) head += "<b>";
    readTwice(state, filled(head, "</q>", "<script></b>x</script><style></b>x</style>"));
}
BENCHMARK(BM_EndTagsClosingNothingReadTwice)->Unit(benchmark::kMillisecond);

// A document type after text, then an end tag and a NUL, then one tag of a page of attributes: the parser reads the
// end tag as text, and the tag as one. Read in the program and in a process of its own.
std::string documentTypeWithinTheContent() { return filled("x<!DOCTYPE html></b>" + std::string(1, '\0') + "<p", " a", ">ZQXEND"); }

void BM_ADocumentTypeWithinTheContent(benchmark::State& state) { read(state, documentTypeWithinTheContent()); }
BENCHMARK(BM_ADocumentTypeWithinTheContent)->Unit(benchmark::kMillisecond);

void BM_ADocumentTypeWithinTheContentInItsOwnProcess(benchmark::State& state) {
    readInItsOwnProcess(state, documentTypeWithinTheContent());
}
BENCHMARK(BM_ADocumentTypeWithinTheContentInItsOwnProcess)->Unit(benchmark::kMillisecond);

// A page in windows-874 to the cap whose meta comes late, guessed from its first paragraphs (Russian, as windows-1251
// reads them) and mostly Thai: read again in Thai, the second reading making more than two bytes of text of each byte.
// Read in the program and in a process of its own.
std::string thaiNamedLate() {
    const std::string russian =
        "<p>" + ui::testing::encoded("windows-1251", "Сегодня в городе открылась новая библиотека, и все жители рады.") +
        "</p>\n";
    std::string head = "<html><head><script>" + std::string(1100, ' ') +
                       "</script><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-874\">"
                       "</head><body>";
    while (head.size() < (70 << 10)) head += russian;
    return filled(head, "<p>" + ui::testing::encoded("windows-874", "ภาษาไทยเป็นภาษาที่มีระดับเสียงของคำแน่นอน") + "</p>\n",
                  "</body></html>");
}

void BM_ThaiNamedLate(benchmark::State& state) { readTwice(state, thaiNamedLate()); }
BENCHMARK(BM_ThaiNamedLate)->Unit(benchmark::kMillisecond);

void BM_ThaiNamedLateInItsOwnProcess(benchmark::State& state) { readInItsOwnProcess(state, thaiNamedLate()); }
BENCHMARK(BM_ThaiNamedLateInItsOwnProcess)->Unit(benchmark::kMillisecond);

// Tags each with as many attributes as the reader keeps, to the cap: the parser compares each with all before it.
void BM_TagsOfManyAttributes(benchmark::State& state) { read(state, filled("", "<p" + attributes(256) + ">x")); }
BENCHMARK(BM_TagsOfManyAttributes)->Unit(benchmark::kMillisecond);

// Elements of long names that share all but their last character, then end tags of another such name, each of which
// has the parser compare the names along everything it holds, then the two questions naming the open element.
void BM_LongNamedEndTags(benchmark::State& state) {
    const std::string shared(99, 'n');
    std::string page = "<" + shared + "b></" + shared + "b>";
    for (int i = 0; i < 507; ++i) page += "<" + shared + "a>";
    const std::string open = shared + "a";
    read(state, filled(page, "</" + shared + "b>",
                       "<script></" + open + ">a</script><style></" + open + ">b</style>"));
}
BENCHMARK(BM_LongNamedEndTags)->Unit(benchmark::kMillisecond);

// The encoding of a page of the cap that names none, guessed from its bytes (on one core), which should take no more
// than 20 ms: ordinary pages in the encodings the guess tells apart, pages of one long script, and bytes past ASCII
// with no markup at all. Counted also in whether the guess is right (1) or not (0).
std::string inCharset(const std::string& text, const char* charset) {
    return ns::encodeUnits(ns::utf16Units(text), charset).value_or("");
}

void guess(benchmark::State& state, const std::string& page, std::string_view encoding) {
    bool right = false;
    for (auto _ : state) right = ui::PageEncoding::ofPage("", page, kPage).encoding.name() == encoding;
    state.counters["bytes"] = static_cast<double>(page.size());
    state.counters["right"] = right ? 1 : 0;
}

void BM_GuessChinesePosts(benchmark::State& state) {
    guess(state, filled(kHead, inCharset(kPost, "GB18030"), "</body></html>"), "gb18030");
}
BENCHMARK(BM_GuessChinesePosts)->Unit(benchmark::kMillisecond);

void BM_GuessGermanText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Über die Brücke gehen wir täglich zur Schule, weil der Weg schöner ist.", "windows-1252") +
        "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "windows-1252");
}
BENCHMARK(BM_GuessGermanText)->Unit(benchmark::kMillisecond);

void BM_GuessRussianText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Сегодня очень хорошая погода, мы гуляли в парке.", "KOI8-R") + "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "KOI8-U");
}
BENCHMARK(BM_GuessRussianText)->Unit(benchmark::kMillisecond);

void BM_GuessArabicText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("وحسب توقعات الأرصاد الجوية، ستشهد معظم المناطق ارتفاعا في درجات الحرارة.", "windows-1256") +
        "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "windows-1256");
}
BENCHMARK(BM_GuessArabicText)->Unit(benchmark::kMillisecond);

// One piece of text of the cap: English, then a line of Russian at its end.
void BM_GuessRussianAfterEnglishInOneText(benchmark::State& state) {
    const std::string russian = inCharset("Сегодня очень хорошая погода, мы гуляли в парке.", "windows-1251");
    guess(state, filled("<pre>", "The weather was fine today and we walked in the park. ", russian),
          "windows-1251");
}
BENCHMARK(BM_GuessRussianAfterEnglishInOneText)->Unit(benchmark::kMillisecond);

// English with a sign of windows-1252 in each paragraph, which is a letter in other encodings: no evidence for them.
void BM_GuessEnglishWithSigns(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Tickets cost €20, or £18 online; it is 21°C today.", "windows-1252") + "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "windows-1252");
}
BENCHMARK(BM_GuessEnglishWithSigns)->Unit(benchmark::kMillisecond);

void BM_GuessTurkishText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Kışın sınıfta kırk kişi vardı, ama ışıklar yanmıyordu.", "windows-1254") + "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "windows-1254");
}
BENCHMARK(BM_GuessTurkishText)->Unit(benchmark::kMillisecond);

void BM_GuessLithuanianText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Šį savaitgalį Vilniuje vyks didžiausia metų mugė, į kurią atvyks amatininkai.", "windows-1257") +
        "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "ISO-8859-13");
}
BENCHMARK(BM_GuessLithuanianText)->Unit(benchmark::kMillisecond);

// Icelandic whose letters both detectors read as Turkish: every reading of Latin is weighed as words of each language.
void BM_GuessIcelandicText(benchmark::State& state) {
    const std::string paragraph =
        "<p>" + inCharset("Börnin borðuðu ýsu og kartöflur með smjöri.", "windows-1252") + "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "windows-1252");
}
BENCHMARK(BM_GuessIcelandicText)->Unit(benchmark::kMillisecond);

void BM_GuessBig5TitleThenAScript(benchmark::State& state) {
    const std::string title = "<title>" + inCharset("台灣新聞網站首頁", "Big5") + "</title><script>";
    guess(state, filled(title, "var a = b < c; ", "</script>"), "Big5");
}
BENCHMARK(BM_GuessBig5TitleThenAScript)->Unit(benchmark::kMillisecond);

void BM_GuessIso2022Jp(benchmark::State& state) {
    const std::string paragraph = "<p>" + inCharset("今日はとても良い天気です。", "ISO-2022-JP") + "</p>\n";
    guess(state, filled(kHead, paragraph, "</body></html>"), "ISO-2022-JP");
}
BENCHMARK(BM_GuessIso2022Jp)->Unit(benchmark::kMillisecond);

// Bytes 0x80-0xFF in a fixed scramble, as a binary file served as a page, or parted into words by blanks: no guess is
// right, it only has to be quick.
std::string scrambled(std::size_t wordLength) {
    std::string page(kPage, '\0');
    unsigned value = 1;
    for (std::size_t at = 0; at < page.size(); ++at) {
        value = value * 1103515245u + 12345u;
        page[at] = wordLength && at % wordLength == 0 ? ' ' : static_cast<char>(0x80 | (value >> 16));
    }
    return page;
}

void BM_GuessBytesPastAsciiInWords(benchmark::State& state) { guess(state, scrambled(7), ""); }
BENCHMARK(BM_GuessBytesPastAsciiInWords)->Unit(benchmark::kMillisecond);

void BM_GuessBytesPastAsciiOnly(benchmark::State& state) { guess(state, scrambled(0), ""); }
BENCHMARK(BM_GuessBytesPastAsciiOnly)->Unit(benchmark::kMillisecond);

// `loads` loads into a web page, a few milliseconds apart, as a person tapping link after link, until the workers
// are done: the reading of a page that a later load replaces stops, so four cost the workers little more than one.
// Counted in the time of the whole process, its workers' included, and that of the processes reading the pages.
void loadInARow(benchmark::State& state, int loads, const std::function<void(ui::WebPage&)>& load) {
    findHelpers();
    const auto web = ui::WebPage::create();
    const double helpersBefore = helpersSeconds();
    for (auto _ : state) {
        for (int i = 0; i < loads; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            load(*web);
        }
        ns::RunLoop::main().runUntil([&] { return !web->isLoading() && ns::runningWorkers() == 0; }, 60);
        if (web->document().text().empty()) state.SkipWithError("the page was not read");
    }
    state.counters["helper_ms"] =
        benchmark::Counter((helpersSeconds() - helpersBefore) * 1e3, benchmark::Counter::kAvgIterations);
}

void loadOrdinaryInARow(benchmark::State& state, int loads) {
    const std::string page = ordinaryPage();
    loadInARow(state, loads, [&](ui::WebPage& web) { web.loadHTMLString(page, ""); });
}

void BM_OneLoad(benchmark::State& state) { loadOrdinaryInARow(state, 1); }
BENCHMARK(BM_OneLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FourLoadsInARow(benchmark::State& state) { loadOrdinaryInARow(state, 4); }
BENCHMARK(BM_FourLoadsInARow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A page of 60 MB from a loopback server: no more of it is downloaded than is read, so it costs the time and memory
// of a page at the cap. Counted also in the process's resident size at its most (of the whole run: run these alone to
// see their own) and after the loads.
void loadHugeInARow(benchmark::State& state, int loads) {
    ::setenv("HF_SOURCE_ROOT", HF_SOURCE_ROOT, 0);
    ns::test::TestHttpServer server;
    const std::string piece = "<p>" + std::string(64u << 10, 'x') + "</p>";
    constexpr int kCopies = 960;
    server.script("/huge", {.body = piece, .repeat = true, .copies = kCopies});
    loadInARow(state, loads, [&](ui::WebPage& web) { web.loadRequest({.url = server.url("/huge")}); });
    state.counters["page_mb"] = double(piece.size()) * kCopies / 1e6;
    state.counters["peak_resident_mb"] = double(ns::peakResidentBytes()) / 1e6;
    state.counters["resident_mb"] = double(ns::residentBytes()) / 1e6;
}

void BM_AHugePage(benchmark::State& state) { loadHugeInARow(state, 1); }
BENCHMARK(BM_AHugePage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FourHugePagesInARow(benchmark::State& state) { loadHugeInARow(state, 4); }
BENCHMARK(BM_FourHugePagesInARow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
