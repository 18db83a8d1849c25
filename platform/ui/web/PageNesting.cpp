#include "ui/web/PageNesting.h"

#include "foundation/Text.h"
#include "ui/web/PageReader.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ui {
namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold anything, and the page's own frame, which a browser opens once however often it is
// written.
bool opensLevel(std::string_view name) {
    return !isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                          "input", "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr", "html",
                          "head", "body"});
}

// Elements an end tag of another name does not close through.
bool isScopeBoundary(std::string_view name) {
    return isOneOf(name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "frameset",
                          "mi", "mo", "mn", "ms", "mtext", "annotation", "foreignobject", "desc", "title"});
}

bool isSpecial(std::string_view name) {
    return isScopeBoundary(name) ||
           isOneOf(name, {"address", "article", "aside", "blockquote", "body", "button", "center", "colgroup", "dd",
                          "details", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                          "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "iframe", "li", "listing", "main",
                          "menu", "nav", "noembed", "noframes", "noscript", "ol", "p", "plaintext", "pre", "script",
                          "section", "select", "style", "summary", "tbody", "textarea", "tfoot", "thead", "tr", "ul",
                          "xmp"});
}

bool isHeading(std::string_view name) { return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

// End tags that close their element wherever it is open in scope; any other stops at a special element.
bool closesInScope(std::string_view name) {
    return isHeading(name) ||
           isOneOf(name, {"address", "article", "aside", "blockquote", "button", "center", "details", "dialog", "dir",
                          "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "listing",
                          "main", "menu", "nav", "ol", "pre", "section", "summary", "ul", "p", "li", "dd", "dt",
                          "applet", "marquee", "object", "table", "tbody", "thead", "tfoot", "tr", "td", "th",
                          "caption", "colgroup", "select", "template"});
}

// Start tags that close an open paragraph first.
bool closesParagraph(std::string_view name) {
    return isHeading(name) ||
           isOneOf(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                          "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol",
                          "p", "section", "summary", "ul", "pre", "listing", "form", "li", "dd", "dt", "plaintext",
                          "table", "hr", "xmp", "isindex"});
}

// Formatting elements: a browser remembers them, and opens them again where something else closed them.
bool isFormatting(std::string_view name) {
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
                          "u"});
}

// Elements that formatting opened before them does not come back into.
bool isMarkerElement(std::string_view name) {
    return isOneOf(name, {"applet", "caption", "marquee", "object", "template", "td", "th"});
}

// Start tags before which a browser does not open closed formatting again.
bool keepsFormattingClosed(std::string_view name) {
    return name != "xmp" &&
           (closesParagraph(name) ||
            isOneOf(name, {"base", "basefont", "bgsound", "body", "caption", "col", "colgroup", "frame", "frameset", "head",
                           "html", "iframe", "link", "meta", "noembed", "noscript", "param", "rb", "rp", "rt", "rtc",
                           "script", "source", "style", "tbody", "td", "template", "textarea", "tfoot", "th", "thead",
                           "title", "tr", "track"}));
}

// Whether a tag's attributes, as written, name `wanted`.
bool hasAttribute(std::string_view attributes, std::string_view wanted) {
    constexpr std::string_view kBlank = " \t\n\f\r/";
    std::size_t at = 0;
    while ((at = attributes.find_first_not_of(kBlank, at)) != std::string_view::npos) {
        const std::size_t nameEnd = std::min(attributes.find_first_of(" \t\n\f\r/=", at + 1), attributes.size());
        if (ns::lowercaseAscii(attributes.substr(at, nameEnd - at)) == wanted) return true;
        at = attributes.find_first_not_of(" \t\n\f\r", nameEnd);
        if (at == std::string_view::npos || attributes[at] != '=') continue;
        at = attributes.find_first_not_of(" \t\n\f\r", at + 1);
        if (at == std::string_view::npos) break;
        if (attributes[at] == '"' || attributes[at] == '\'') {
            at = attributes.find(attributes[at], at + 1);
            if (at == std::string_view::npos) break;
            ++at;
        } else {
            at = attributes.find_first_of(" \t\n\f\r", at);
        }
    }
    return false;
}

// Start tags of the page's own markup that close open SVG or MathML.
bool breaksOutOfForeignMarkup(std::string_view name, std::string_view attributes) {
    if (name == "font")
        return hasAttribute(attributes, "color") || hasAttribute(attributes, "face") || hasAttribute(attributes, "size");
    return isHeading(name) ||
           isOneOf(name, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em",
                          "embed", "head", "hr", "i", "img", "li", "listing", "menu", "meta", "nobr", "ol", "p", "pre",
                          "ruby", "s", "small", "span", "strong", "strike", "sub", "sup", "table", "tt", "u", "ul",
                          "var"});
}

}  // namespace

// The open elements as a browser keeps them, and the formatting it remembers.
class PageNesting::OpenElements {
public:
    std::size_t depth() const { return open_.size(); }

    // Where the open list box is, when nothing but its options (or a script) is open inside it.
    std::optional<std::size_t> innermostSelect() const {
        if (contains("frameset")) return std::nullopt;  // whether a browser took a frame set is not followed
        for (std::size_t at = open_.size(); at-- > 0;) {
            if (open_[at].name == "select") return at;
            if (!isOneOf(open_[at].name, {"option", "optgroup", "script", "template"})) return std::nullopt;
        }
        return std::nullopt;
    }

    // Where the SVG or MathML that holds the current element starts: its outermost SVG or MathML element since the
    // last element holding the page's own markup again. Nothing when the current element is of the page's own.
    std::optional<std::size_t> foreignRoot() const {
        std::optional<std::size_t> root;
        if (!contains("svg") && !contains("math")) return root;
        for (std::size_t at = open_.size(); at-- > 0;) {
            if (open_[at].name == "svg" || open_[at].name == "math") root = at;
            if (isOneOf(open_[at].name, {"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation"}))
                break;
        }
        return root;
    }

    // Text opens closed formatting again.
    void text() { reopenFormatting(); }

    // A start tag with the source of its attributes. A tag closes itself only in SVG and MathML; in a page's own
    // markup "<div/>" opens a div.
    void start(const std::string& name, std::string_view attributes, bool selfClosing) {
        if (const auto foreign = foreignRoot()) {
            // Inside SVG or MathML elements nest as written, until one of the page's own markup closes them.
            if (!breaksOutOfForeignMarkup(name, attributes)) {
                if (!selfClosing) push({name, std::string(attributes), nextId_++});
                return;
            }
            popTo(std::max(*foreign, framesetFloor()));
        } else if ((name == "svg" || name == "math") && selfClosing) {
            return reopenFormatting();
        } else if (const auto select = innermostSelect()) {
            // In a list box most tags are ignored; a few close it first.
            if (name == "select") return popTo(std::max(*select, framesetFloor()));
            const bool tablePart =
                isOneOf(name, {"caption", "table", "tbody", "tfoot", "thead", "tr", "td", "th"}) && contains("table");
            if (tablePart || isOneOf(name, {"input", "keygen", "textarea"})) {
                popTo(std::max(*select, framesetFloor()));
            } else if (!isOneOf(name, {"option", "optgroup", "script", "template"})) {
                return;
            }
        }
        if (name == "li") closeListItem({"li"});
        if (name == "dd" || name == "dt") closeListItem({"dd", "dt"});
        if (closesParagraph(name)) closeWithin({"p"}, [](std::string_view e) { return isScopeBoundary(e) || e == "button"; });
        if (isHeading(name) && !open_.empty() && isHeading(open_.back().name)) {
            popTo(open_.size() - 1);
        } else if (name == "option" || name == "optgroup") {
            if (!open_.empty() && open_.back().name == "option") popTo(open_.size() - 1);
        } else if (isOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"})) {
            if (!contains("table")) return;  // outside a table a browser ignores them
            closeInTable({"td", "th"});
            if (name != "td" && name != "th") closeInTable({"tr"});
            if (name != "td" && name != "th" && name != "tr") closeInTable({"tbody", "thead", "tfoot"});
        } else if (isOneOf(name, {"rb", "rt", "rp", "rtc"}) && contains("ruby")) {
            // The elements whose end a browser implies close first.
            while (!open_.empty() &&
                   isOneOf(open_.back().name, {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"}) &&
                   (name == "rb" || name == "rtc" || open_.back().name != "rtc"))
                popTo(open_.size() - 1);
        } else if (name == "a" || name == "nobr" || name == "button") {
            end(name);
        } else if (name == "form" && contains("form")) {
            return;  // a form inside a form is ignored
        }
        if (!keepsFormattingClosed(name)) reopenFormatting();
        if (!opensLevel(name)) return;
        push({name, std::string(attributes), nextId_++, isMarkerElement(name)});
        if (isFormatting(name)) remember(open_.back());
        if (isMarkerElement(name)) remembered_.push_back({});
    }

    // An end tag that matches no open element is ignored; a formatting element's is described at closeFormatting;
    // a form's closes it alone; any other closes its element and everything opened inside it, unless an element it
    // may not close through (or, for most, any special element) comes first.
    void end(const std::string& name) {
        // In a list box a browser ignores all but the list box's own end tags.
        if (innermostSelect() && !isOneOf(name, {"select", "option", "optgroup", "template"})) return;
        if (isFormatting(name)) {
            for (std::size_t at = remembered_.size(); at-- > 0 && !remembered_[at].name.empty();) {
                if (remembered_[at].name != name) continue;
                if (!inScope(remembered_[at].id)) return;
                closeFormatting(remembered_[at].id);
                remembered_.erase(remembered_.begin() + static_cast<std::ptrdiff_t>(at));
                return;
            }
        }
        if (name == "form") {
            for (std::size_t at = open_.size(); at-- > 0;)
                if (open_[at].name == name) return closeAlone(open_[at].id);
            return;
        }
        // The end tag of any heading closes whichever heading is open.
        const bool heading = isHeading(name);
        if (heading ? !headingOpen() : !contains(name)) return;
        for (std::size_t at = open_.size(); at-- > 0;) {
            const std::string& element = open_[at].name;
            if (heading ? isHeading(element) : element == name) return popTo(at);
            if (isScopeBoundary(element) || (!closesInScope(name) && isSpecial(element))) return;
            if ((name == "p" && element == "button") || (name == "li" && (element == "ol" || element == "ul"))) return;
        }
    }

private:
    struct Element {
        std::string name;  // empty: a marker among the remembered formatting
        std::string attributes;
        std::uint64_t id = 0;
        bool marksFormatting = false;  // its end forgets the formatting opened inside it
    };

    // How many elements of each name are open, and which: the checks above ask for every tag.
    bool contains(const std::string& name) const {
        const auto found = counts_.find(name);
        return found != counts_.end() && found->second > 0;
    }
    bool isOpen(std::uint64_t id) const { return openIds_.contains(id); }
    bool headingOpen() const {
        return contains("h1") || contains("h2") || contains("h3") || contains("h4") || contains("h5") || contains("h6");
    }

    void push(Element element) {
        ++counts_[element.name];
        openIds_.insert(element.id);
        open_.push_back(std::move(element));
    }
    void forget(const Element& element) {
        --counts_[element.name];
        openIds_.erase(element.id);
    }

    // Whether an element is open with no element an end tag may not close through opened after it; one that is not
    // open at all counts as in scope, as it is only forgotten.
    bool inScope(std::uint64_t id) const {
        for (std::size_t at = open_.size(); at-- > 0;) {
            if (open_[at].id == id) return true;
            if (isScopeBoundary(open_[at].name)) return !isOpen(id);
        }
        return true;
    }

    // Whether a browser took a frame set or ignored it is not followed here, so nothing but its own end tag closes
    // it: where the elements above it may start.
    std::size_t framesetFloor() const {
        if (!contains("frameset")) return 0;
        for (std::size_t at = open_.size(); at-- > 0;)
            if (open_[at].name == "frameset") return at + 1;
        return 0;
    }

    // A formatting element's end: with no special element opened inside it, it closes with everything inside;
    // otherwise a browser moves what is inside, which stays open, and only the formatting element closes.
    void closeFormatting(std::uint64_t id) {
        if (!isOpen(id)) return;
        const auto element = std::find_if(open_.begin(), open_.end(), [id](const Element& e) { return e.id == id; });
        if (std::any_of(element + 1, open_.end(), [](const Element& e) { return isSpecial(e.name); })) {
            closeAlone(id);
        } else {
            popTo(static_cast<std::size_t>(element - open_.begin()));
        }
    }

    void closeAlone(std::uint64_t id) {
        if (!isOpen(id)) return;
        const auto element = std::find_if(open_.begin(), open_.end(), [id](const Element& e) { return e.id == id; });
        forget(*element);
        open_.erase(element);
    }

    // Closes the open elements from `at` on; closing a marker element forgets the formatting opened inside it.
    void popTo(std::size_t at) {
        while (open_.size() > at) {
            const bool marker = open_.back().marksFormatting;
            forget(open_.back());
            open_.pop_back();
            if (!marker) continue;
            while (!remembered_.empty()) {
                const bool wasMarker = remembered_.back().name.empty();
                remembered_.pop_back();
                if (wasMarker) break;
            }
        }
    }

    // Closes the nearest open element of `names` and everything inside it, unless `stops` comes first.
    template <class Stop>
    void closeWithin(std::initializer_list<std::string_view> names, Stop stops) {
        if (std::none_of(names.begin(), names.end(), [this](std::string_view n) { return contains(std::string(n)); }))
            return;
        for (std::size_t at = open_.size(); at-- > 0;) {
            if (isOneOf(open_[at].name, names)) return popTo(at);
            if (stops(open_[at].name)) return;
        }
    }

    void closeListItem(std::initializer_list<std::string_view> names) {
        closeWithin(names, [](std::string_view e) { return isSpecial(e) && !isOneOf(e, {"address", "div", "p"}); });
    }

    void closeInTable(std::initializer_list<std::string_view> names) {
        closeWithin(names, [](std::string_view e) { return isOneOf(e, {"html", "table", "template", "frameset"}); });
    }

    // Remembers a formatting element; of those alike since the last marker, a browser keeps three.
    void remember(const Element& element) {
        std::size_t alike = 0;
        std::size_t earliest = remembered_.size();
        for (std::size_t at = remembered_.size(); at-- > 0 && !remembered_[at].name.empty();) {
            if (remembered_[at].name != element.name || remembered_[at].attributes != element.attributes) continue;
            ++alike;
            earliest = at;
        }
        if (alike >= 3) remembered_.erase(remembered_.begin() + static_cast<std::ptrdiff_t>(earliest));
        remembered_.push_back(element);
    }

    // Opens again, in order, the remembered formatting elements since the last marker that are no longer open.
    void reopenFormatting() {
        std::size_t at = remembered_.size();
        while (at > 0 && !remembered_[at - 1].name.empty() && !isOpen(remembered_[at - 1].id)) --at;
        for (; at < remembered_.size(); ++at) {
            remembered_[at].id = nextId_++;
            push(remembered_[at]);
        }
    }

    std::vector<Element> open_;
    std::unordered_map<std::string, std::size_t> counts_;
    std::unordered_set<std::uint64_t> openIds_;
    std::vector<Element> remembered_;
    std::uint64_t nextId_ = 1;
};

namespace {

// For most tags the parser looks through the elements it holds open, so its time grows with the nesting times the
// number of tags too: a page may hold as many tags as this, each at the deepest nesting allowed.
constexpr std::size_t kTagsAtTheLimit = 32768;

}  // namespace

PageNesting::PageNesting(std::size_t limit)
    : limit_(limit),
      mostLookedThrough_(limit > std::numeric_limits<std::size_t>::max() / kTagsAtTheLimit
                             ? std::numeric_limits<std::size_t>::max()
                             : limit * kTagsAtTheLimit),
      open_(std::make_unique<OpenElements>()) {}

PageNesting::~PageNesting() = default;

bool PageNesting::take(const PageReader::Piece& piece, std::string_view attributes) {
    using Kind = PageReader::Piece::Kind;
    if (piece.kind == Kind::Text) {
        open_->text();
        return true;
    }
    if (piece.kind == Kind::Passed || (piece.kind == Kind::StartTag && piece.cutOff)) return true;
    lookedThrough_ += std::min(open_->depth(), mostLookedThrough_ - lookedThrough_);
    if (piece.kind == Kind::EndTag) {
        // A browser reads "</br>" as "<br>", which opens nothing but brings formatting back, as text does.
        piece.name == "br" ? open_->text() : open_->end(piece.name);
    } else {
        open_->start(piece.name, attributes, piece.selfClosing);
        if (open_->depth() > limit_) return false;
    }
    return lookedThrough_ < mostLookedThrough_;
}

bool PageNesting::withinAtEnd() {
    open_->text();
    return open_->depth() <= limit_;
}

}  // namespace ui
