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
// Tags are found as the parser finds them (PageReader), so a page whose tags are all within the limit and which ends
// outside a tag is given to the parser byte for byte as it came. Where only the parser can say how it reads the page,
// `questions` asks it.
class AttributeCap {
public:
    AttributeCap(std::string_view page, std::size_t limit, RawTextQuestions& questions);
    AttributeCap(std::string_view page, std::size_t limit, RawTextQuestions&& questions = RawTextQuestions())
        : AttributeCap(page, limit, questions) {}

    const std::string& text() const { return text_; }
    // Where the parser's reading of the page could not be followed, as a question got no answer: nothing of it is to
    // be read.
    bool unreadable() const { return unreadable_; }
    // Where a place in the text stands in the page.
    std::size_t placeInPage(std::size_t placeInText) const;

private:
    struct Anchor {
        std::size_t inText;
        std::size_t inPage;
    };

    std::string text_;
    bool unreadable_ = false;
    // Where the text and the page line up again after each change, in order.
    std::vector<Anchor> anchors_{{0, 0}};
};

}  // namespace ui
