#pragma once

#include "ui/web/PageEncoding.h"

#include <bitset>
#include <string>

namespace ui {

// The bytes past ASCII (0x80 on, by their offset from it) that a text holds as letters.
using LettersPastAscii = std::bitset<128>;

// How well the letters read in a single-byte encoding fit one language's alphabet, as ICU's locale data sets the
// alphabets out (case aside): of the languages whose alphabet holds every one of them, the largest share of its
// letters past ASCII they are; 0 where no alphabet holds them all, or there are none. Turkish read as windows-1254
// (ı ş ğ ç ö ü) fits Turkish, read as windows-1252 (ý þ ð beside ç and ü) no language; Norwegian read as windows-1252
// (ø) fits Norwegian's three letters better than ISO-8859-13's reading (ų) fits Lithuanian's nine.
double alphabetFit(PageEncoding encoding, const LettersPastAscii& letters);
// Whether the letters read in the encoding are all letters of the alphabet of the language ICU's locale data names
// `language` ("pt"); false where there are none.
bool readAsLanguage(PageEncoding encoding, const LettersPastAscii& letters, const std::string& language);

}  // namespace ui
