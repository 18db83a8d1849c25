#pragma once

#include "ui/web/PageReader.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace ui {

// How deep a browser nests a page, found without parsing it: an HTML parser's time grows with the square of the
// nesting, so a page is measured before it is parsed. Its tags are read as the parser reads them (PageReader); the
// standard's rules for start and end tags are followed closely enough to see what they leave open, and where they
// are not followed exactly, the count errs on the deep side. As the parser looks through what it holds open for most
// tags, the open elements at each tag are counted up too. The page is measured piece by piece as it is read, so that
// a reading can end where it goes past the limit, before anything further of it is parsed.
class PageNesting {
public:
    explicit PageNesting(std::size_t limit);
    ~PageNesting();
    PageNesting(const PageNesting&) = delete;
    PageNesting& operator=(const PageNesting&) = delete;

    // Takes the next piece of the page, with a start tag's attributes as the parser is given them; false once a
    // start tag takes the page past the limit, or its tags have had more open elements to look through than so many
    // tags at the limit.
    bool take(const PageReader::Piece& piece, std::string_view attributes);
    // Whether the page, read to its end, stays within the limit.
    bool withinAtEnd();

private:
    class OpenElements;

    std::size_t limit_;
    std::size_t mostLookedThrough_;
    std::size_t lookedThrough_ = 0;
    std::unique_ptr<OpenElements> open_;
};

}  // namespace ui
