#pragma once

#include "ui/web/PageEncoding.h"

#include <string_view>

namespace ui {

// The encoding of a page that names none, guessed from its bytes: UTF-8 when they read as UTF-8 but for a few stray
// bytes, or are ASCII that is no ISO-2022-JP; else, judged by the page's text rather than its markup, scripts and
// styles (see EncodingSample), from what ICU's charset detector and libuchardet find, which the project's own readings
// (SingleByteReading, LanguageWords, CjkReading) overrule only on strong evidence. Text whose bytes past ASCII are all
// signs (€ £ © ° µ …) reads in windows-1252, or in the detector's single-byte encoding where they are signs in that, as
// no sign is evidence for an encoding, unless libuchardet reads them as letters of words throughout, several or of one
// language. Else the encoding of Chinese, Japanese or Korean the detector is sure of, unless the text reads as words
// throughout in a single-byte encoding and not fluently in that, or as words of one language. Else the single-byte
// encoding the guess starts from: the detector's, or libuchardet's where it reads the text's words better (more of them
// as words, or, reading them alike, as clearly cheaper words of a language: see LanguageWords; where the words do not
// tell them apart, windows-1252 for Latin unless either reads more of them as words); overruled by the
// single-byte encoding the words read best in where several of them read as words in it and as none or as signs in the
// other, and by an encoding of Latin that reads the same letters as words of a language half a bit a letter pair
// cheaper. Words are weighed as words of a language with the words around them in their sentence, which tell it where
// their own few letters do not. Then a text that reads fluently, from six characters, in an encoding of Chinese,
// Japanese or Korean and as words throughout in no single-byte one is read in that; a text that reads as words in the
// single-byte encoding, or as words of one language, in that; else in an encoding of Chinese, Japanese or Korean it
// reads in at all, where too few characters tell them apart GB18030. KOI8 text is taken as KOI8-U, which reads every
// letter of KOI8-R alike and adds Ukrainian's, as browsers take it; Hebrew as windows-1255, which reads every letter of
// ISO-8859-8 alike and adds the shekel sign.
PageEncoding guessedEncoding(std::string_view bytes);

}  // namespace ui
