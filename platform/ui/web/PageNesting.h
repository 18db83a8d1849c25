#pragma once

#include <cstddef>
#include <string_view>

namespace ui {

// How deep the HTML parser will nest a page, found without parsing it: the parser's time grows with the square of
// the nesting, so a page is measured before it is parsed. The parser's rules for start and end tags are followed
// closely enough to see what it leaves open; where they are not followed exactly, the count errs on the deep side.
bool pageNestingWithin(std::string_view html, std::size_t limit);

}  // namespace ui
