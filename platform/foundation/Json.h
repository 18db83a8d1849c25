#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace ns {

// Reads a whole JSON text. Integers stay exact (signed and unsigned 64-bit), null is kept,
// objects keep their member order (a repeated key keeps its first place and last value).
// Anything but one well-formed value with valid UTF-8 gives nothing, never a partial value;
// `error` (may be null) then receives the reason.
std::optional<Value> parseJson(std::string_view text, std::string* error = nullptr);

// Writes compact JSON with dictionary members in their order. Absent members are left out;
// kinds JSON lacks (bytes, dates, absent items) and non-finite reals are written as null.
// Invalid UTF-8 in a text is written as U+FFFD, so the output is always valid JSON.
std::string toJson(const Value& value);

}  // namespace ns
