#include "ui/web/DownloadedPage.h"

namespace ui {

DownloadedPage DownloadedPage::read(std::string_view charset, std::string_view bytes, std::size_t cap,
                                    const std::function<bool()>& stopped) {
    const PageEncoding::Found found = PageEncoding::ofPage(charset, bytes, cap);
    DownloadedPage page{HtmlDocument::parse(found.encoding.decode(bytes, cap), stopped), found.encoding};
    const auto& declared = page.document.declaredEncoding();
    if (found.guessed && declared && *declared != found.encoding) {
        page.encoding = *declared;
        page.document = HtmlDocument::parse(page.encoding.decode(bytes, cap), stopped);
    }
    return page;
}

}  // namespace ui
