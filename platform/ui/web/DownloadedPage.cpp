#include "ui/web/DownloadedPage.h"

namespace ui {

DownloadedPage DownloadedPage::read(std::string_view charset, std::string_view bytes, std::size_t cap,
                                    const std::function<bool()>& stopped) {
    const PageEncoding::Found found = PageEncoding::ofPage(charset, bytes, cap);
    DownloadedPage page{HtmlDocument::parse(found.encoding.decode(bytes, cap), stopped), found.encoding};
    const auto& declared = page.document.declaredEncoding();
    if (found.guessed && declared && *declared != found.encoding) {
        page.encoding = *declared;
        // Where the declared encoding reads the bytes as the guessed one did (a GBK page guessed as gb18030, an ASCII
        // one as UTF-8), browsers change the encoding in place, and so the page as read stands.
        const std::string text = page.encoding.decode(bytes, cap);
        if (text != page.document.source()) page.document = HtmlDocument::parse(text, stopped);
    }
    return page;
}

}  // namespace ui
