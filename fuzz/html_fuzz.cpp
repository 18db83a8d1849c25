// Web pages: parsed, their text, links and forms read, every form submitted.
#include "ui/web/HtmlDocument.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto page = ui::HtmlDocument::parse(std::string(reinterpret_cast<const char*>(data), size));
    (void)page.outerHtml();
    for (const auto& form : page.forms()) {
        (void)ui::HtmlDocument::submission(form);
        for (std::size_t i = 0; i < form.fields.size(); ++i) (void)ui::HtmlDocument::submission(form, i);
    }
    return 0;
}
