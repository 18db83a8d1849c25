#pragma once

#include "ui/web/PageEncoding.h"

#include <string_view>

namespace ui {

// The encoding of a page that names none, guessed from its bytes: UTF-8 when they read as UTF-8 but for a few stray
// bytes, or are ASCII that is no ISO-2022-JP; else, judged by the page's text rather than its markup, scripts and
// styles: the encoding of Chinese, Japanese or Korean ICU's charset detector is sure of; else the one the text reads
// in as common characters (see CjkReading); else the single-byte encoding the detector finds, its name read as a
// label; else, where the bytes do not tell, GB18030.
PageEncoding guessedEncoding(std::string_view bytes);

}  // namespace ui
