#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A page as the HTML parser is given it, with no start tag holding more than `limit` attributes: the parser
// compares each attribute of a tag with all before it, so one tag with a hundred thousand holds it for a minute.
// Start tags are read as the parser reads them, wherever a "<" and a letter stand outside another tag (in scripts
// and comments too); a tag past the limit ends before its next attribute, and what follows up to its end or the
// next "<" is left out. A "<" inside a quoted value is written "&lt;", which the parser reads back as "<": a page
// the parser reads otherwise than this (a comment where this sees a tag) hides no tag from it inside a value.
class AttributeCap {
public:
    AttributeCap(std::string_view page, std::size_t limit);

    const std::string& text() const { return text_; }
    // Where a place in the text stands in the page.
    std::size_t placeInPage(std::size_t placeInText) const;

private:
    struct Anchor {
        std::size_t inText;
        std::size_t inPage;
    };

    std::string text_;
    // Where the text and the page line up again after each change, in order.
    std::vector<Anchor> anchors_{{0, 0}};
};

}  // namespace ui
