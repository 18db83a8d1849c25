#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ui {

// A page divided as libxml2's HTML parser, which reads the pages, divides it: text, start tags, end tags, and what
// it passes over whole (comments, processing instructions, declarations, a script's or a style's text). Its own rules
// are followed where they differ from a browser's: a comment opened by "<!-->" runs on, and a title's or a text
// area's text is markup to it.
class PageReader {
public:
    struct Piece {
        enum class Kind { Text, StartTag, EndTag, Passed };
        Kind kind = Kind::Text;
        std::size_t from = 0, to = 0;  // in the page
        std::string name{};            // a tag's, in lower case as the parser reads it
        // Where a start tag's attributes end, at its ">" or "/>", or at the page's end; where the first attribute past
        // the reader's limit starts, npos when there is none.
        std::size_t attributesTo = 0;
        std::size_t pastLimit = std::string_view::npos;
        bool selfClosing = false;  // a start tag ended by "/>"
        // An end tag the parser reads and drops at once, as nothing of its name can be open, but for a walk through
        // all it holds open; without it, the parser reads the page as with it.
        bool closesNothing = false;
        bool cutOff = false;       // a tag the page's end cuts off, or a NUL in it, past which the parser reads nothing
    };

    // Whether an end tag that stands where a script's or a style's text starts closes it: that turns on which
    // elements the parser holds open, which only the parser knows, so the reader asks, with the end tag's place in
    // the page. Nothing: no answer can be had, and the page cannot be read.
    using Question = std::function<std::optional<bool>(std::size_t from, std::size_t to)>;

    PageReader(std::string_view page, Question endTagClosesRawText,
               std::size_t attributeLimit = std::string_view::npos);

    // The next piece; nothing at the page's end, or where the reading cannot go on.
    std::optional<Piece> next();
    bool unreadable() const { return unreadable_; }

private:
    // Where a string next stands in the page, asked from places that never go back: each part of the page is
    // searched once however many places ask.
    class ForwardFinder {
    public:
        ForwardFinder(std::string_view page, std::string_view what) : page_(page), what_(what) {}
        std::size_t from(std::size_t at);

    private:
        std::string_view page_;
        std::string_view what_;
        bool searched_ = false;
        std::size_t found_ = std::string_view::npos;
    };

    Piece markup();
    std::optional<Piece> rawText();
    Piece startTag();
    Piece endTag();
    Piece passedTo(std::size_t to);
    bool endsRawText(const Piece& endTag);
    bool closesNothing(const Piece& endTag) const;
    bool staysAtTop(const Piece& piece) const;

    std::size_t afterBlanks(std::size_t at) const;
    std::size_t afterName(std::size_t at) const;
    bool endsTag(std::size_t at) const;
    std::size_t afterAttribute(std::size_t at) const;
    std::size_t afterBogus(std::size_t at) const;
    std::size_t commentEnd(std::size_t from);
    std::size_t declarationEnd(std::size_t from) const;
    std::size_t instructionEnd(std::size_t from) const;
    std::size_t afterLiteral(std::size_t at) const;
    std::size_t afterXmlName(std::size_t at) const;
    std::size_t rawTextEnd(std::size_t at) const;

    std::string_view page_;
    Question endTagClosesRawText_;
    std::size_t attributeLimit_;
    std::size_t at_ = 0;
    std::string rawText_;                      // the script or style whose text the parser is in; empty in markup
    std::unordered_set<std::string> started_;  // the names of the start tags read so far
    // Whether the parser is still at the page's top, where it reads blanks, comments and instructions before its
    // document type; a document type anywhere else is within the content, and where such a one ends.
    bool atTop_ = true;
    std::size_t afterMisplacedDeclaration_ = std::string_view::npos;
    ForwardFinder commentDashes_;
    ForwardFinder commentBang_;
    bool unreadable_ = false;
};

}  // namespace ui
