// Web pages: parsed, their text, links and forms read, every form submitted. And the attribute cap, with a limit
// small enough for pages to go past it: in what the cap gives the parser, the parser finds no start tag past the
// limit; a page in which it finds none reads with the cap as it does without it; and the end tags the cap leaves out
// change nothing of the reading. The reader's own parse of a page makes the tree the parser makes by itself. And a
// page's reading ends within its bound: no page costs the reading thread much more time than the bound allows.
#include "ui/testing/ParserReading.h"
#include "ui/web/AttributeCap.h"
#include "ui/web/HtmlDocument.h"
#include "ui/web/ParsedPage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kLimit = 3;
// Read without the cap, a tag of a page of attributes holds the parser for the square of their number.
constexpr std::size_t kLongestReadWithoutTheCap = 16384;

// What a reading may overrun its bound's time by: the bound is asked between the parser's calls, a couple of
// milliseconds of the thread's time apart.
constexpr double kOverrun = 0.5;

void compareWithAndWithoutTheCap(std::string_view page) {
    const ui::AttributeCap capped(page, kLimit);
    const ui::AttributeCap whole(page, std::string_view::npos);
    if (capped.cut() != whole.cut()) std::abort();
    if (capped.cut()) return;
    const auto reading = ui::testing::readByParser(capped.text());
    if (reading.mostAttributes > kLimit) std::abort();
    if (page.size() > kLongestReadWithoutTheCap) return;
    // Without its end tags that close nothing, a page reads as with them, up to a tag its end or a NUL cuts off.
    const auto without = ui::testing::readByParser(whole.text());
    if (page.find('\0') == std::string_view::npos &&
        without.tree != ui::testing::readByParser(page.substr(0, whole.placeInPage(whole.text().size()))).tree)
        std::abort();
    if (capped.text() == whole.text()) return;
    if (without.mostAttributes <= kLimit && without.tree != reading.tree) std::abort();
}

// The parser's own reading of a page, bounded or not, is the tree it makes of the page by itself.
void compareWithThePlainParser(std::string_view page) {
    const std::string tree = ui::testing::readByParser(page).tree;
    const ui::ParsedPage unbounded(page);
    auto written = [](const ui::ParsedPage& parsed) { return parsed.doc() ? ui::testing::written(parsed.doc()) : ""; };
    if (written(unbounded) != tree) std::abort();
    ui::ParserBound bound;
    const ui::ParsedPage bounded(page, {}, &bound);
    if (!bounded.cut() && written(bounded) != tree) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ui::ParserBound bound;
    const auto page = ui::HtmlDocument::parse(text, {}, bound);
    if (bound.spent() > ui::ParserBound::kPageSeconds + kOverrun) std::abort();
    (void)page.outerHtml();
    for (const auto& form : page.forms()) {
        (void)ui::HtmlDocument::submission(form);
        for (std::size_t i = 0; i < form.fields.size(); ++i) (void)ui::HtmlDocument::submission(form, i);
    }
    compareWithAndWithoutTheCap(text);
    if (text.size() <= kLongestReadWithoutTheCap) compareWithThePlainParser(text);
    return 0;
}
