#pragma once

#include "ui/web/HtmlDocument.h"
#include "ui/web/PageEncoding.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace ui {

// A downloaded page read as a browser reads it: in the encoding found for it (see PageEncoding::ofPage), and, when
// that was only guessed and the first meta element that names an encoding names another, in that one: once more
// where it reads the page's bytes into another text, and the page's bound has room for what the first reading cost.
struct DownloadedPage {
    // `charset` is the reply's; no more than `cap` bytes of the page are read. `stopped` as for HtmlDocument::parse.
    static DownloadedPage read(std::string_view charset, std::string_view bytes, std::size_t cap,
                               const std::function<bool()>& stopped = {});

    HtmlDocument document;
    PageEncoding encoding;
};

}  // namespace ui
