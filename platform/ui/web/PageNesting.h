#pragma once

#include <cstddef>
#include <string_view>

namespace ui {

// How deep a browser nests a page, found without parsing it: an HTML parser's time grows with the square of the
// nesting, so a page is measured before it is parsed. Its tags are read as the parser reads them (PageReader); the
// standard's rules for start and end tags are followed closely enough to see what they leave open, and where they
// are not followed exactly, the count errs on the deep side. A page whose reading cannot be followed is not within.
bool pageNestingWithin(std::string_view html, std::size_t limit);

}  // namespace ui
