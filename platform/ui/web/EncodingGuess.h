#pragma once

#include "ui/web/PageEncoding.h"

#include <string_view>

namespace ui {

// The encoding of a page that names none, guessed from its bytes as browsers guess it: UTF-8 when they read as UTF-8
// but for a few stray bytes; else the one ICU's charset detector finds in them, its name read as a label; else, where
// they do not tell, GB18030.
PageEncoding guessedEncoding(std::string_view bytes);

}  // namespace ui
