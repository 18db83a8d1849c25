#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace ns {

// Reads an XML or binary property list. Integers stay exact (signed and unsigned 64-bit),
// dictionaries keep the file's order, dates become date values and data bytes values.
// Anything that is not a whole, well-formed property list with UTF-8 texts gives nothing;
// `error` (may be null) then receives the reason.
std::optional<Value> parsePropertyList(std::string_view data, std::string* error = nullptr);

// Writes an XML property list. Property lists have no null, so null and absent members and
// items are left out; a value that is itself null or absent gives nothing.
std::optional<std::string> toPropertyListXml(const Value& value);

}  // namespace ns
