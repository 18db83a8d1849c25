#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

struct _xmlDoc;
struct _xmlError;

namespace ui {

// What the parser may do for one page, over every parse made of it (its reading and each question put to the parser
// about it): its tree may nest no deeper than `nesting`, and its tags may have it look through no more than `lookups`
// open elements in all. At most tags the parser looks through everything it holds open, so its time grows with the
// open elements at each tag; a page past either is refused. Counted as the parser itself holds its elements, at every
// element it starts or ends and every fault it finds, as some tags are only faults to it.
class ParserBound {
public:
    ParserBound(std::size_t nesting, std::size_t lookups) : nesting_(nesting), lookups_(lookups) {}
    // The parser holds `open` elements at a tag; false once the page is past the bound.
    bool take(std::size_t open);
    bool passed() const { return passed_; }

private:
    std::size_t nesting_;
    std::size_t lookups_;
    std::size_t lookedThrough_ = 0;
    bool passed_ = false;
};

// A page parsed by libxml2's HTML parser, leniently (a page in error reads as far as it makes sense), as UTF-8
// whatever it declares, fetching nothing, quietly. It notes where the first html element ends in the page's text.
class ParsedPage {
public:
    // `stopped` is asked as the parser goes: once it says so, or the page passes the `bound` it is parsed within (none:
    // unbounded), the parser stops where it is and the page is left unread.
    explicit ParsedPage(std::string_view html, std::function<bool()> stopped = {}, ParserBound* bound = nullptr);
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    // Nothing when the parser failed, was stopped, or the page passed the bound.
    const _xmlDoc* doc() const { return stopped_ ? nullptr : doc_; }
    std::optional<std::size_t> htmlEnd() const { return htmlEnd_; }

    // The options every page is parsed with.
    static int options();

private:
    friend class RawTextQuestions;

    static void startElement(void* context, const unsigned char* name, const unsigned char** attributes);
    static void endElement(void* context, const unsigned char* name);
    static void characters(void* context, const unsigned char* text, int length);
    static void cdataBlock(void* context, const unsigned char* text, int length);
    static void fault(void* context, _xmlError* error);
    // Stops the parser when asked to or past the bound; true when it is stopped.
    static bool stopsHere(void* context);
    // The parser is at a tag: what it holds open then is counted against the bound. True when it is stopped.
    static bool atTag(void* context);

    std::function<bool()> askStopped_;
    ParserBound* bound_;
    bool stopped_ = false;
    void* context_ = nullptr;
    _xmlDoc* doc_ = nullptr;
    std::optional<std::size_t> htmlEnd_;
    const unsigned char* lastStarted_ = nullptr;  // the name of the element the parser started last
};

// Asks the parser itself how it reads an end tag that stands where a script's or a style's text starts: whether it
// closes the script or style turns on which elements the parser holds open. Each answer parses the text read before
// it, so a reading of a page gets two answers and nothing past them, each parsed within the page's `bound`. Once
// `stopped` says so, or the page passes the bound, the parse ends and no answer is had.
class RawTextQuestions {
public:
    explicit RawTextQuestions(std::function<bool()> stopped = {}, ParserBound* bound = nullptr)
        : stopped_(std::move(stopped)), bound_(bound) {}
    // `before` is the text the parser reads up to the end tag, `endTag` the end tag itself.
    std::optional<bool> endTagCloses(std::string_view before, std::string_view endTag);

private:
    std::function<bool()> stopped_;
    ParserBound* bound_;
    int asked_ = 0;
};

}  // namespace ui
