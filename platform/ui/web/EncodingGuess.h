#pragma once

#include "ui/web/PageEncoding.h"

#include <string_view>

namespace ui {

// The encoding of a page that names none, guessed from its bytes: UTF-8 when they read as UTF-8 but for a few stray
// bytes, or are ASCII that is no ISO-2022-JP; else, judged by the page's text rather than its markup, scripts and
// styles: the encoding of Chinese, Japanese or Korean ICU's charset detector is sure of; else the one the text reads
// in fluently as common characters (see CjkReading), unless its words read fluently in a single-byte encoding too
// (see SingleByteReading); else the single-byte encoding its words read best in, the detector's choice among those
// that read alike; else the encoding of Chinese, Japanese or Korean it reads in at all; else the single-byte encoding
// the detector finds; else, where the bytes do not tell, GB18030. KOI8 is taken as KOI8-U, as browsers take it.
PageEncoding guessedEncoding(std::string_view bytes);

}  // namespace ui
