#include "ui/web/ParserWalks.h"

#include <libxml/xmlerror.h>

#include <algorithm>

namespace ui {

namespace {

// A comparison of two names costs the parser about as much as comparing six characters, then one for each character
// the names share; at most the shorter name.
constexpr std::size_t kComparison = 6;
// Weighing an element compares its name with eleven short names.
constexpr std::size_t kWeighing = 11 * (kComparison + 5);

constexpr std::string_view kBody = "body";

}  // namespace

std::size_t ParserWalks::started(std::string_view name, std::size_t open) {
    if (open == 0) return 0;
    keep(open - 1);
    // Before it starts a body, the parser looks for one among all it holds.
    const std::size_t walked = name == kBody ? open_.size() * step(kBody) : 0;
    const auto top = topmost_.find(name);
    const std::size_t below = top == topmost_.end() ? 0 : top->second;
    open_.push_back({name, std::max(name.size(), open_.empty() ? 0 : open_.back().longest), below});
    topmost_[name] = open_.size();
    return walked;
}

void ParserWalks::ending(std::size_t open) {
    keep(open > 0 ? open - 1 : 0);
}

std::size_t ParserWalks::fault(int code, const char* name, std::size_t open, std::size_t place) {
    keep(open);
    if (!name || place == lastFaultPlace_) return 0;
    const std::string_view named(name);
    if (code == XML_ERR_TAG_NAME_MISMATCH) {
        const auto top = topmost_.find(named);
        // The element of the name on top: the parser is in a script's text, which holds an end tag, and walks nothing.
        if (top != topmost_.end() && top->second == open_.size()) return 0;
        lastFaultPlace_ = place;
        if (top == topmost_.end()) return open_.size() * step(named);
        // Down to the element of the name, and again weighing each; where the walks end in closing elements
        // instead, those elements pay for them.
        return (open_.size() - top->second + 1) * (2 * step(named) + kWeighing);
    }
    if (code == XML_HTML_STRUCURE_ERROR && named == kBody) {
        lastFaultPlace_ = place;
        return open_.size() * step(kBody);
    }
    return 0;
}

void ParserWalks::keep(std::size_t open) {
    while (open_.size() > open) {
        const Element& element = open_.back();
        if (element.sameNameBelow == 0)
            topmost_.erase(element.name);
        else
            topmost_[element.name] = element.sameNameBelow;
        open_.pop_back();
    }
}

std::size_t ParserWalks::step(std::string_view name) const {
    return kComparison + std::min(name.size(), open_.empty() ? 0 : open_.back().longest);
}

}  // namespace ui
