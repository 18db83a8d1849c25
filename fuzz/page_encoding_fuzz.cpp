// Web pages in any encoding: the first line is the charset of the reply, the rest the page. Its encoding is found
// (named or guessed from its bytes) and the page read with a cap small enough for pages to go past it: the text is
// UTF-8 within the most the bytes up to the cap make, reads as itself, and is written for a form. Read as a browser
// reads it, the page keeps an encoding its reply or its start names, and is otherwise read in the one it ends in, a
// late meta's included. The label is read as a form's accept-charset as well. Every page has its encoding guessed too,
// whatever it names: the guess is an encoding a page can be shown in, and the page reads in it.
#include "foundation/Text.h"
#include "ui/web/DownloadedPage.h"
#include "ui/web/EncodingGuess.h"
#include "ui/web/PageEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kCap = 4096;

void read(const ui::PageEncoding& encoding, std::string_view page) {
    const std::string text = encoding.decode(page, kCap);
    constexpr std::size_t kTextCap = kCap * ui::PageEncoding::kMostTextPerByte;
    if (text.size() > kTextCap || !ns::isValidUtf8(text)) std::abort();
    // Read again as UTF-8, the text is itself, but for a byte order mark at its start.
    if (!text.starts_with("\xEF\xBB\xBF") && ui::PageEncoding::utf8().decode(text, kTextCap) != text) std::abort();
    (void)encoding.encodeForForm(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view charset = input.substr(0, newline);
    const std::string_view page = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const ui::PageEncoding guessed = ui::guessedEncoding(page);
    for (const std::string_view unshown : {"UTF-16BE", "UTF-16LE", "replacement", "x-user-defined"})
        if (guessed.name() == unshown) std::abort();
    read(guessed, page);
    const ui::PageEncoding::Found found = ui::PageEncoding::ofPage(charset, page, kCap);
    read(found.encoding, page);
    const ui::DownloadedPage downloaded = ui::DownloadedPage::read(charset, page, kCap);
    if (!found.guessed && downloaded.encoding != found.encoding) std::abort();
    if (downloaded.document.source() != downloaded.encoding.decode(page, kCap)) std::abort();
    read(downloaded.encoding.forForm(charset), page);
    if (const auto labelled = ui::PageEncoding::forLabel(charset)) read(*labelled, page);
    return 0;
}
