#pragma once

#include "ui/web/PageEncoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class ParserBound;

// A web page as the web view shows and drives it: the page's title, its visible text blocks,
// links, pictures and forms, parsed with a real HTML parser. Nothing in a page runs.
class HtmlDocument {
public:
    struct Link {
        std::string href;  // as written in the page
        std::string text;
    };
    struct Picture {
        std::string src;
        std::string alt;
    };
    struct Field {
        std::string name;
        std::string type;  // "text", "password", "hidden", "submit", "checkbox", "textarea", ...
        std::string value;
        bool checked = false;
    };
    struct Form {
        std::string action;  // as written; empty means the page itself
        std::string method;  // "GET" or "POST"
        std::string id;
        std::string acceptCharset;  // as written
        std::vector<Field> fields;
        Field* field(const std::string& name);
        const Field* field(const std::string& name) const;
    };
    // One line of the page as the window draws it, in document order.
    struct Block {
        enum class Kind { Text, Heading, Link, Picture, Field, Button } kind = Kind::Text;
        std::string text;
        // Into links or pictures, or into its form's fields for a field or button; full width, as a page may hold
        // as many of each as it has bytes.
        std::size_t index = 0;
        std::size_t form = 0;  // of a field or button
    };

    // `stopped` is asked as the page is read: once it says so, the reading stops and the page reads as empty.
    static HtmlDocument parse(const std::string& html, const std::function<bool()>& stopped = {});
    // Read within the `bound` of a page that is read more than once, all its readings together.
    static HtmlDocument parse(const std::string& html, const std::function<bool()>& stopped, ParserBound& bound);

    const std::string& title() const { return title_; }
    // The encoding the first meta element that names one names, wherever the parser places it; none for none.
    const std::optional<PageEncoding>& declaredEncoding() const { return declaredEncoding_; }
    const std::string& source() const { return source_; }
    // The outer HTML of the page's html element, as written in the page.
    std::string outerHtml() const;
    // All text of the page, blanks collapsed.
    const std::string& text() const { return text_; }

    const std::vector<Link>& links() const { return links_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    std::vector<Form>& forms() { return forms_; }
    const std::vector<Form>& forms() const { return forms_; }
    const std::vector<Block>& blocks() const { return blocks_; }

    // The name=value pairs a form sends when submitted with the submit button at that index of its fields
    // (none: the first one), in document order, as a browser sends them. Buttons may share a name and differ
    // by value, so the button is known by its place.
    static std::vector<std::pair<std::string, std::string>> submission(const Form& form,
                                                                       std::optional<std::size_t> submitter = {});

private:
    std::string source_;
    std::size_t htmlStart_ = 0, htmlEnd_ = 0;
    std::string title_;
    std::optional<PageEncoding> declaredEncoding_;
    std::string text_;
    std::vector<Link> links_;
    std::vector<Picture> pictures_;
    std::vector<Form> forms_;
    std::vector<Block> blocks_;
    friend class HtmlDocumentBuilder;
    friend class PageTransfer;
};

}  // namespace ui
