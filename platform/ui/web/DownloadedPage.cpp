#include "ui/web/DownloadedPage.h"

#include "ui/web/ParsedPage.h"

namespace ui {

DownloadedPage DownloadedPage::read(std::string_view charset, std::string_view bytes, std::size_t cap,
                                    const std::function<bool()>& stopped) {
    const PageEncoding::Found found = PageEncoding::ofPage(charset, bytes, cap);
    // All readings of the page within one bound, which is to have room for the second: else the first stays.
    ParserBound bound;
    DownloadedPage page{HtmlDocument::parse(found.encoding.decode(bytes, cap), stopped, bound), found.encoding};
    const std::size_t firstWork = bound.taken();
    const double firstSeconds = bound.spent();
    const auto& declared = page.document.declaredEncoding();
    if (found.guessed && declared && *declared != found.encoding) {
        // Where the declared encoding reads the bytes as the guessed one did (a GBK page guessed as gb18030, an ASCII
        // one as UTF-8), browsers change the encoding in place, and so the page as read stands.
        const std::string text = declared->decode(bytes, cap);
        if (text == page.document.source()) {
            page.encoding = *declared;
            return page;
        }
        // The second reading reads the markup the first read, and costs what the first did, its walks, faults and
        // questions, and its time: however much text the other encoding makes of the bytes, it is made wherever the
        // bound has room for the first's cost once more, and counts against the bound as it goes.
        if (!bound.hasRoomFor(firstWork, firstSeconds)) return page;
        page.encoding = *declared;
        page.document = HtmlDocument::parse(text, stopped, bound);
    }
    return page;
}

}  // namespace ui
