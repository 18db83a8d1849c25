#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "ui/web/ParserWalks.h"

struct _xmlDoc;
struct _xmlDtd;
struct _xmlError;

namespace ui {

// What reading one page may cost, over every parse made of it: each reading of it and each question put to the parser
// about it. Work is counted in characters compared on the parser's walks through the elements it holds open
// (ParserWalks), and in what else costs the parser in proportion to the page: the faults it formats, the attributes
// of a tag it compares with each other, each parse past the page's first reading. How deep the parser nests elements
// costs it little; what it walks through at some tags may cost it minutes. A parse past the bound stops. As a
// backstop for what the count misses, the bound is passed too once the reading thread has spent a second of its own
// CPU time since the bound was made; the clock is asked now and then as the parser calls back, not at every call, as
// asking it costs more than most calls do. A bound is used on the one thread that reads the page.
class ParserBound {
public:
    // Seconds of CPU time the reading thread has spent.
    using Clock = std::function<double()>;

    // What a page may cost; and the seconds of the reading thread's CPU time past which it is past the bound,
    // whatever its work.
    static const std::size_t kPageWork;
    static const double kPageSeconds;

    // Room for `work`, timed by `clock` (none: the calling thread's CPU clock).
    explicit ParserBound(std::size_t work = kPageWork, Clock clock = {});
    // The parser's work on the page costs `work` more; false once the page is past the bound.
    bool take(std::size_t work);
    // Takes `work` only where the page has room for all of it: for a parse the page can go without.
    bool takeIfRoom(std::size_t work);
    // Whether the page has room for `work` more and `seconds` more of the reading thread's time.
    bool hasRoomFor(std::size_t work, double seconds) const;
    // The work taken so far, and the reading thread's time spent since the bound was made.
    std::size_t taken() const { return taken_; }
    double spent() const { return clock_() - start_; }
    // What a parse of `characters` of text costs, besides its walks and faults: what the page pays for each parse of
    // it past its first reading.
    static std::size_t parseCost(std::size_t characters);
    // Whether the page is past the bound, its work or its time.
    bool passed();

private:
    std::size_t work_;
    std::size_t taken_ = 0;
    bool passed_ = false;
    Clock clock_;
    double start_;
    double lastAsked_;
    // Calls until the clock is asked again, and between two asks.
    std::size_t callsToAsk_ = 1;
    std::size_t callsBetweenAsks_ = 1;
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

    static void startDocument(void* context);
    static void internalSubset(void* context, const unsigned char* name, const unsigned char* externalId,
                               const unsigned char* systemId);
    static void startElement(void* context, const unsigned char* name, const unsigned char** attributes);
    static void endElement(void* context, const unsigned char* name);
    static void characters(void* context, const unsigned char* text, int length);
    static void cdataBlock(void* context, const unsigned char* text, int length);
    static void comment(void* context, const unsigned char* text);
    static void instruction(void* context, const unsigned char* target, const unsigned char* data);
    static void fault(void* context, _xmlError* error);
    // Stops the parser when asked to or past the bound; true when it is stopped.
    static bool stopsHere(void* context);
    // The parser's work costs `work`, counted against the bound. True when it is stopped.
    static bool walked(void* context, std::size_t work);

    std::function<bool()> askStopped_;
    ParserBound* bound_;
    bool stopped_ = false;
    bool cut_ = false;
    ParserWalks walks_;
    void* context_ = nullptr;
    _xmlDoc* doc_ = nullptr;
    // The document type a page without one gets, given it from its start, until the page declares one.
    _xmlDtd* givenType_ = nullptr;
    std::optional<std::size_t> htmlEnd_;
    const unsigned char* lastStarted_ = nullptr;  // the name of the element the parser started last
};

// Asks the parser itself how it reads an end tag that stands where a script's or a style's text starts: whether it
// closes the script or style turns on which elements the parser holds open. Each answer parses the text read before
// it, within the page's `bound`, which must have room for that parse (none: unbounded), so a page gets as many answers
// as its bound pays for, over all its readings. Once `stopped` says so, the page passes the bound, or the bound has no
// room for the parse, the parse ends or is not made, and no answer is had.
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
    std::unique_ptr<ParsedPage> cut_;
};

}  // namespace ui
