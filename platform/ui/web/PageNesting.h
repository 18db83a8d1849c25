#pragma once

#include <cstddef>
#include <string_view>

namespace ui {

// How deep a browser nests a page, found without parsing it: an HTML parser's time grows with the square of the
// nesting, so a page is measured before it is parsed. The standard's rules for start and end tags are followed
// closely enough to see what they leave open; where they are not followed exactly, the count errs on the deep side.
bool pageNestingWithin(std::string_view html, std::size_t limit);

// Where a tag whose name starts at `from` ends: at its first ">" outside a quoted attribute value; npos when the
// page ends first.
std::size_t tagEnd(std::string_view html, std::size_t from);

}  // namespace ui
