#include "ui/web/DownloadedPage.h"

#include "ui/web/ParsedPage.h"

namespace ui {

DownloadedPage DownloadedPage::read(std::string_view charset, std::string_view bytes, std::size_t cap,
                                    const std::function<bool()>& stopped) {
    const PageEncoding::Found found = PageEncoding::ofPage(charset, bytes, cap);
    // All readings of the page within one bound, which is to have room for the second: else the first stays.
    ParserBound bound;
    DownloadedPage page{HtmlDocument::parse(found.encoding.decode(bytes, cap), stopped, bound), found.encoding};
    const auto& declared = page.document.declaredEncoding();
    if (found.guessed && declared && *declared != found.encoding) {
        const std::string text = declared->decode(bytes, cap);
        if (!bound.takeIfRoom(ParserBound::parseCost(text.size()))) return page;
        page.encoding = *declared;
        page.document = HtmlDocument::parse(text, stopped, bound);
    }
    return page;
}

}  // namespace ui
