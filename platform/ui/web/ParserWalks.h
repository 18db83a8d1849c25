#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

// What libxml2's HTML parser spends walking through the elements it holds open, told from what it reports as it
// reads, in characters compared. It walks them at an end tag, comparing the tag's name with each open element's
// from the top down to one of that name: an end tag that closes nothing the parser holds walks them all, and one
// whose element a weightier element stands above walks down to it twice, the second time weighing each element it
// passes; it reports a fault for either. A second body start tag, which it drops with a fault, and a first one walk
// them all too. Any other walk ends at an element the tag then closes, so it is paid for by the element's own start
// tag and is not counted. Elements are started and ended as the parser reports them; where it drops one without a
// word, the count of elements it holds, given with everything it reports, says so.
class ParserWalks {
public:
    // Each returns what the parser's walks at that point cost.
    // The parser started an element, now the last of the `open` it holds.
    std::size_t started(std::string_view name, std::size_t open);
    // The parser ends the last of the `open` elements it holds.
    void ending(std::size_t open);
    // The parser found a fault of its `code` naming `name` (or none), at the `place` in its text it has read up to,
    // holding `open` elements. A tag may raise several faults at one place; its walks are counted once.
    std::size_t fault(int code, const char* name, std::size_t open, std::size_t place);

private:
    struct Element {
        std::string_view name;
        std::size_t longest;       // the longest name among it and those below it
        std::size_t sameNameBelow; // one past the index of the next element below it of its name; 0: none
    };

    // Drops what the parser no longer holds of the `open` elements it says it holds.
    void keep(std::size_t open);
    // One step of a walk comparing `name` with an open element's name.
    std::size_t step(std::string_view name) const;

    std::vector<Element> open_;
    std::unordered_map<std::string_view, std::size_t> topmost_;  // one past the index of the topmost of each name
    std::size_t lastFaultPlace_ = std::string_view::npos;
};

}  // namespace ui
