// JSON replies: the reader gives one whole value or nothing with a reason that quotes nothing of the text, and
// whatever it reads, written back, reads again as the same value.
#include "foundation/Json.h"
#include "foundation/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto value = ns::parseJson(text, &error);
    if (!value) {
        if (error.empty() || !ns::isValidUtf8(error)) std::abort();
        return 0;
    }
    const auto again = ns::parseJson(ns::toJson(*value));
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
