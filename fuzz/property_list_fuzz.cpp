// Property lists (the defaults, the drafts, every stored list), XML or binary: the reader gives a value or
// nothing, and what it reads, written back, reads again.
#include "foundation/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = ns::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    const auto xml = ns::toPropertyListXml(*value);
    if (xml && !ns::parsePropertyList(*xml)) std::abort();
    return 0;
}
