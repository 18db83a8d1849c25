#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "ui/web/ParserWalks.h"

struct _xmlDoc;
struct _xmlError;

namespace ui {

// What the parser may spend on one page, over every parse made of it (its reading and each question put to the
// parser about it), in characters compared on its walks through the elements it holds open (ParserWalks): how deep
// it nests them costs it little, what it walks through at some tags may cost it minutes. A parse past it stops.
class ParserBound {
public:
    explicit ParserBound(std::size_t work) : work_(work) {}
    // The parser's walks cost `work` more; false once the page is past the bound.
    bool take(std::size_t work);
    bool passed() const { return passed_; }

private:
    std::size_t work_;
    std::size_t taken_ = 0;
    bool passed_ = false;
};

// A page parsed by libxml2's HTML parser, leniently (a page in error reads as far as it makes sense), as UTF-8
// whatever it declares, fetching nothing, quietly. It notes where the first html element ends in the page's text.
class ParsedPage {
public:
    // `stopped` is asked as the parser goes: once it says so, the parser stops where it is and the page is left unread.
    // Once the page passes the `bound` it is parsed within (none: unbounded), the parser stops where it is too, and
    // the page reads as far as the parser came, as a browser shows a page as far as it has it.
    explicit ParsedPage(std::string_view html, std::function<bool()> stopped = {}, ParserBound* bound = nullptr);
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    // Nothing when the parser failed or was stopped.
    const _xmlDoc* doc() const { return stopped_ ? nullptr : doc_; }
    // Whether the page passed the bound, so that only what the parser read before it is in the document.
    bool cut() const { return cut_; }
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
    // The parser's walks cost `work`, counted against the bound. True when it is stopped.
    static bool walked(void* context, std::size_t work);

    std::function<bool()> askStopped_;
    ParserBound* bound_;
    bool stopped_ = false;
    bool cut_ = false;
    ParserWalks walks_;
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
    // The parse of the question that passed the bound, which read the page as far as the parser came within it, and
    // no further than the question: the page's reading, cut there. None when no question passed it.
    std::unique_ptr<ParsedPage> cutReading() { return std::move(cut_); }

private:
    std::function<bool()> stopped_;
    ParserBound* bound_;
    int asked_ = 0;
    std::unique_ptr<ParsedPage> cut_;
};

}  // namespace ui
