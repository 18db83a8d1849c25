#pragma once

#include "foundation/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One link found in a plain text.
struct ScannedLink {
    std::string url;          // the address to open: "http://" added to www addresses, "mailto:" to mail ones
    ns::TextRange range;      // the characters of the text it covers, in UTF-16 units
    std::string text;         // those characters
    int validationStatus = 1;  // 1: written with its scheme, 2: completed by the scanner
};

// The plain-text link scanner: web addresses (with a scheme, or starting with "www."), mail addresses
// and other URIs with a scheme, in text order. Punctuation that closes a sentence is not part of a link,
// nor is a closing bracket that the link did not open. `strict` only accepts links written with their
// scheme.
std::vector<ScannedLink> scanLinks(std::string_view text, bool strict = false);

}  // namespace kit
