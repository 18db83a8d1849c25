#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct _xmlDoc;

namespace ui::testing {

// What libxml2's HTML parser, with the options every page is parsed with, makes of a text: its tree written out,
// and the most attributes it read in one start tag of an element, an attribute written twice counted twice. Two
// texts whose readings are alike read alike.
struct ParserReading {
    std::string tree;
    std::size_t mostAttributes = 0;
};

ParserReading readByParser(std::string_view text);

// A parsed document's tree written out, every node with its kind, name, attributes and content, as a reading has it.
std::string written(const _xmlDoc* doc);

// `piece` written `times` times over: the markup of pages made to cost the parser.
std::string repeated(std::string_view piece, int times);

}  // namespace ui::testing
