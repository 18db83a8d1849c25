#pragma once

#include "ui/web/PageEncoding.h"

#include <string_view>

namespace ui {

// The encoding of a page that names none, guessed from its bytes: UTF-8 when they read as UTF-8 but for a few stray
// bytes, or are ASCII that is no ISO-2022-JP; else, judged by the page's text rather than its markup, scripts and
// styles (see EncodingSample), weighing how it reads in the encodings of Chinese, Japanese and Korean (CjkReading)
// against how its words read in single-byte encodings (SingleByteReading): the encoding of Chinese, Japanese or Korean
// ICU's charset detector is sure of, or else the one the text reads in fluently as common characters, unless its
// words read fluently in a single-byte encoding and the text not in that one; else the single-byte encoding its words
// read best in; else the encoding of Chinese, Japanese or Korean it reads in at all; else the single-byte encoding the
// detector finds, its name read as a label; else, where the bytes do not tell, GB18030. KOI8 text is taken as KOI8-U,
// which reads every letter of KOI8-R alike and adds Ukrainian's, as browsers take it.
PageEncoding guessedEncoding(std::string_view bytes);

}  // namespace ui
