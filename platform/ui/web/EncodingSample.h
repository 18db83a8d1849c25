#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The part of a page that its encoding is guessed from: its text, in its own bytes, without tags, comments, scripts
// and styles (each of them leaves a line break), from the piece of text that holds the first byte past ASCII on, up
// to `limit` bytes; of that piece, only the words that lead into its first byte past ASCII, however far into it that
// is. Empty where no text of the page has a byte past ASCII.
std::string encodingSample(std::string_view page, std::size_t limit);

}  // namespace ui
