// Query strings and form replies ("a=b&c=d", as token replies and redirect addresses carry them): every value
// read escapes and decodes back to itself.
#include "foundation/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, value] : ns::parseQueryString(text)) {
        if (ns::percentDecode(ns::percentEscape(value, ns::EscapeFlavour::Unreserved)) != value) std::abort();
    }
    (void)ns::percentDecode(text);
    return 0;
}
