#pragma once

#include "ui/web/PageEncoding.h"

#include <bitset>
#include <string>

namespace ui {

// The bytes past ASCII (0x80 on, by their offset from it) that a text holds as letters.
using LettersPastAscii = std::bitset<128>;

// Whether the letters read in the encoding are all letters of the alphabet of the language ICU's locale data names
// `language` ("pt"); false where there are none.
bool readAsLanguage(PageEncoding encoding, const LettersPastAscii& letters, const std::string& language);

}  // namespace ui
