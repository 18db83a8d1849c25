// Web pages: parsed, their text, links and forms read, every form submitted. And the attribute cap, with a limit
// small enough for pages to go past it: in what the cap gives the parser, the parser finds no start tag past the
// limit; and a page in which it finds none reads with the cap as it does without it.
#include "ui/testing/ParserReading.h"
#include "ui/web/AttributeCap.h"
#include "ui/web/HtmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kLimit = 3;
// Read without the cap, a tag of a page of attributes holds the parser for the square of their number.
constexpr std::size_t kLongestReadWithoutTheCap = 16384;

void compareWithAndWithoutTheCap(std::string_view page) {
    const ui::AttributeCap capped(page, kLimit);
    const ui::AttributeCap whole(page, std::string_view::npos);
    if (capped.unreadable() != whole.unreadable()) std::abort();
    if (capped.unreadable()) return;
    const auto reading = ui::testing::readByParser(capped.text());
    if (reading.mostAttributes > kLimit) std::abort();
    if (capped.text() == whole.text() || page.size() > kLongestReadWithoutTheCap) return;
    const auto without = ui::testing::readByParser(whole.text());
    if (without.mostAttributes <= kLimit && without.tree != reading.tree) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto page = ui::HtmlDocument::parse(text);
    (void)page.outerHtml();
    for (const auto& form : page.forms()) {
        (void)ui::HtmlDocument::submission(form);
        for (std::size_t i = 0; i < form.fields.size(); ++i) (void)ui::HtmlDocument::submission(form, i);
    }
    compareWithAndWithoutTheCap(text);
    return 0;
}
