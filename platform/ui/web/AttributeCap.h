#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/web/ParsedPage.h"

namespace ui {

// A page as the HTML parser is given it. A start tag keeps at most `limit` attributes: the parser compares each
// attribute of a tag with all before it, so one tag with a hundred thousand holds it for a minute; the rest of the
// tag, up to where the parser ends it, is left out. A tag the page's end cuts off is left out too, as browsers drop
// it where the parser would make an element of it, and so is one a NUL cuts off, past which the parser reads nothing.
// So is an end tag that can close nothing the parser holds open, at which it would walk through all it holds for
// nothing (PageReader::Piece::closesNothing). Tags are found as the parser finds them (PageReader), so a page whose
// tags are all within the limit and which ends outside a tag reads as it does without the cap. Where only the parser
// can say how it reads the page, `questions` asks it; where a question gets no answer, the text ends before it.
class AttributeCap {
public:
    AttributeCap(std::string_view page, std::size_t limit, RawTextQuestions& questions);
    AttributeCap(std::string_view page, std::size_t limit, RawTextQuestions&& questions = RawTextQuestions())
        : AttributeCap(page, limit, questions) {}

    const std::string& text() const { return text_; }
    // Whether the text ends where a question got no answer, short of the page's end.
    bool cut() const { return cut_; }
    // Where a place in the text stands in the page.
    std::size_t placeInPage(std::size_t placeInText) const;

private:
    struct Anchor {
        std::size_t inText;
        std::size_t inPage;
    };

    std::string text_;
    bool cut_ = false;
    // Where the text and the page line up again after each change, in order.
    std::vector<Anchor> anchors_{{0, 0}};
};

}  // namespace ui
