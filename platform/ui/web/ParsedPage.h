#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

struct _xmlDoc;
struct _xmlError;

namespace ui {

// A page parsed by libxml2's HTML parser, leniently (a page in error reads as far as it makes sense), as UTF-8
// whatever it declares, fetching nothing, quietly. It notes where the first html element ends in the page's text.
class ParsedPage {
public:
    // `stopped` is asked as the parser goes: once it says so, the parser stops where it is and the page is left
    // unread.
    explicit ParsedPage(std::string_view html, std::function<bool()> stopped = {});
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    // Nothing when the parser failed or was stopped.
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
    // Stops the parser when asked to; true when it is stopped.
    static bool stopsHere(void* context);

    std::function<bool()> askStopped_;
    bool stopped_ = false;
    void* context_ = nullptr;
    _xmlDoc* doc_ = nullptr;
    std::optional<std::size_t> htmlEnd_;
    const unsigned char* lastStarted_ = nullptr;  // the name of the element the parser started last
};

// Asks the parser itself how it reads an end tag that stands where a script's or a style's text starts: whether it
// closes the script or style turns on which elements the parser holds open. Each answer parses the text read before
// it, so a reading of a page gets two answers and nothing past them; the asker sees to it that the text is within
// the bounds on nesting. Once `stopped` says so, the parse ends and no answer is had.
class RawTextQuestions {
public:
    explicit RawTextQuestions(std::function<bool()> stopped = {}) : stopped_(std::move(stopped)) {}
    // `before` is the text the parser reads up to the end tag, `endTag` the end tag itself.
    std::optional<bool> endTagCloses(std::string_view before, std::string_view endTag);

private:
    std::function<bool()> stopped_;
    int asked_ = 0;
};

}  // namespace ui
