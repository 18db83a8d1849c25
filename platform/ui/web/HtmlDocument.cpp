#include "ui/web/HtmlDocument.h"

#include "ui/web/AttributeCap.h"
#include "ui/web/ParsedPage.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <strings.h>
#include <vector>

namespace ui {

namespace {

using Node = const xmlNode*;

std::string_view nameOf(Node node) { return reinterpret_cast<const char*>(node->name); }

bool isElement(Node node, std::string_view name) { return node->type == XML_ELEMENT_NODE && nameOf(node) == name; }

const xmlAttr* findAttribute(Node element, std::string_view name) {
    for (const xmlAttr* a = element->properties; a; a = a->next)
        if (reinterpret_cast<const char*>(a->name) == name) return a;
    return nullptr;
}

std::string attribute(Node element, std::string_view name) {
    const xmlAttr* a = findAttribute(element, name);
    if (!a) return {};
    std::string value;
    for (Node part = a->children; part; part = part->next)
        if (part->content) value += reinterpret_cast<const char*>(part->content);
    return value;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Collapses runs of white space into one blank and trims the ends.
std::string collapse(const std::string& s) {
    std::string out;
    bool blank = false;
    for (unsigned char c : s) {
        if (std::isspace(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    return out;
}

bool isText(Node node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; }

bool holdsNodes(Node node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_NODE;
}

// The form of what lies in no form.
constexpr std::size_t kNoForm = std::numeric_limits<std::size_t>::max();

// Visits `root` and the tree below it in document order without recursion, as a page may nest far deeper than the
// stack allows. `enter(node, form)` says whether to go into an element's children and may change the form they
// belong to; `leave(node)` follows the children of every element entered.
template <class Enter, class Leave>
void visit(Node root, std::size_t form, Enter enter, Leave leave) {
    struct Frame {
        Node node;
        Node next;
        std::size_t form;
    };
    std::vector<Frame> open;
    auto arrive = [&](Node node, std::size_t inForm) {
        if (enter(node, inForm) && holdsNodes(node)) open.push_back({node, node->children, inForm});
    };
    arrive(root, form);
    while (!open.empty()) {
        Frame& frame = open.back();
        if (!frame.next) {
            Node done = frame.node;
            open.pop_back();
            leave(done);
            continue;
        }
        Node child = frame.next;
        frame.next = child->next;
        arrive(child, frame.form);
    }
}

std::string textOf(Node node) {
    std::string out;
    visit(
        node, kNoForm,
        [&out](Node n, std::size_t&) {
            if (isText(n)) {
                if (n->content) out += reinterpret_cast<const char*>(n->content);
                return false;
            }
            return holdsNodes(n) && !isElement(n, "script") && !isElement(n, "style");
        },
        [&out](Node n) {
            if (isElement(n, "br") || isElement(n, "p") || isElement(n, "div") || isElement(n, "li")) out += ' ';
        });
    return collapse(out);
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isBlock(Node node) {
    return node->type == XML_ELEMENT_NODE && isOneOf(nameOf(node), {"p", "div", "li", "tr", "br", "h1", "h2", "h3", "h4", "pre", "table", "ul", "ol",
                                     "form", "body", "label", "span", "td"});
}

// No real page gives a tag more attributes; the parser's time grows with the square of a tag's number of them.
constexpr std::size_t kMaxAttributes = 256;

// Where the page's own html tag starts: after nothing but blanks, comments and declarations, as a browser takes
// it for the page's html element; none when the page leaves the element to be implied.
std::optional<std::size_t> htmlTagStart(std::string_view html) {
    std::size_t at = 0;
    while ((at = html.find_first_not_of(" \t\n\f\r", at)) != std::string_view::npos && html.substr(at, 2) == "<!") {
        const std::size_t end = html.substr(at, 4) == "<!--" ? html.find("-->", at + 4) : html.find('>', at);
        if (end == std::string_view::npos) return std::nullopt;
        at = html.find('>', end) + 1;
    }
    if (at == std::string_view::npos || html.size() - at < 5 || strncasecmp(html.data() + at, "<html", 5) != 0)
        return std::nullopt;
    if (html.size() > at + 5 && !std::strchr(" \t\n\f\r/>", html[at + 5])) return std::nullopt;
    return at;
}

}  // namespace

class HtmlDocumentBuilder {
public:
    explicit HtmlDocumentBuilder(HtmlDocument& doc) : doc_(doc) {}

    void walk(Node root) {
        visit(
            root, kNoForm, [this](Node node, std::size_t& form) { return enter(node, form); },
            [this](Node node) {
                if (isBlock(node)) flush();
            });
    }

    void flush() {
        std::string text = collapse(pending_);
        pending_.clear();
        if (!text.empty()) block(HtmlDocument::Block::Kind::Text, text);
    }

private:
    // Takes in one node of the page; true when its children are to be read as well. A form changes the form
    // its children's fields belong to.
    bool enter(Node node, std::size_t& form) {
        if (isText(node)) {
            if (node->content) pending_ += reinterpret_cast<const char*>(node->content);
            return false;
        }
        if (node->type != XML_ELEMENT_NODE) return holdsNodes(node);
        const std::string_view name = nameOf(node);
        if (isOneOf(name, {"script", "style", "head"})) return false;
        // An anchor without an address is a place in the page, not a link: a browser shows what it holds as the
        // page around it, headings and paragraphs included, which hand-written pages leave open to the page's end.
        if (name == "a" && findAttribute(node, "href")) {
            flush();
            doc_.links_.push_back({attribute(node, "href"), textOf(node)});
            block(HtmlDocument::Block::Kind::Link, doc_.links_.back().text, doc_.links_.size() - 1);
            return false;
        }
        if (name == "img") {
            flush();
            doc_.pictures_.push_back({attribute(node, "src"), attribute(node, "alt")});
            block(HtmlDocument::Block::Kind::Picture, doc_.pictures_.back().alt, doc_.pictures_.size() - 1);
            return false;
        }
        if (isOneOf(name, {"h1", "h2", "h3"})) {
            flush();
            block(HtmlDocument::Block::Kind::Heading, textOf(node));
            return false;
        }
        if (name == "form") {
            flush();
            HtmlDocument::Form f;
            f.action = attribute(node, "action");
            f.method = lower(attribute(node, "method")) == "post" ? "POST" : "GET";
            f.id = attribute(node, "id");
            f.acceptCharset = attribute(node, "accept-charset");
            doc_.forms_.push_back(std::move(f));
            form = doc_.forms_.size() - 1;
        }
        if (isOneOf(name, {"input", "textarea", "button", "select"})) {
            if (form != kNoForm) addField(node, form);
            return false;
        }
        if (isBlock(node)) flush();
        return true;
    }

    void block(HtmlDocument::Block::Kind kind, const std::string& text, std::size_t index = 0, std::size_t form = 0) {
        doc_.blocks_.push_back({kind, text, index, form});
    }

    void addField(Node element, std::size_t form) {
        flush();
        const std::string_view name = nameOf(element);
        HtmlDocument::Field field;
        field.name = attribute(element, "name");
        // What a button shows: its content; the value is what it sends.
        std::string label;
        if (name == "textarea") {
            field.type = "textarea";
            field.value = textOf(element);
        } else if (name == "button") {
            const std::string type = lower(attribute(element, "type"));
            field.type = type.empty() ? "submit" : type;
            field.value = attribute(element, "value");
            label = textOf(element);
            if (field.value.empty()) field.value = label;
        } else if (name == "select") {
            field.type = "select";
            for (Node option = element->children; option; option = option->next) {
                if (!isElement(option, "option")) continue;
                if (field.value.empty() || findAttribute(option, "selected"))
                    field.value = findAttribute(option, "value") ? attribute(option, "value") : textOf(option);
            }
        } else {
            field.type = lower(attribute(element, "type"));
            if (field.type.empty()) field.type = "text";
            field.value = attribute(element, "value");
            field.checked = findAttribute(element, "checked") != nullptr;
        }
        auto& fields = doc_.forms_[form].fields;
        fields.push_back(std::move(field));
        const bool button = fields.back().type == "submit" || fields.back().type == "button";
        if (fields.back().type != "hidden")
            block(button ? HtmlDocument::Block::Kind::Button : HtmlDocument::Block::Kind::Field,
                  button ? (label.empty() ? fields.back().value : label) : fields.back().name,
                  fields.size() - 1, form);
    }

    HtmlDocument& doc_;
    std::string pending_;
};

HtmlDocument::Field* HtmlDocument::Form::field(const std::string& name) {
    for (auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const HtmlDocument::Field* HtmlDocument::Form::field(const std::string& name) const {
    return const_cast<Form*>(this)->field(name);
}

HtmlDocument HtmlDocument::parse(const std::string& html, const std::function<bool()>& stopped) {
    ParserBound bound;
    return parse(html, stopped, bound);
}

HtmlDocument HtmlDocument::parse(const std::string& html, const std::function<bool()>& stopped, ParserBound& bound) {
    HtmlDocument doc;
    doc.source_ = html;
    auto stop = [&stopped] { return stopped && stopped(); };
    if (stop()) return doc;
    RawTextQuestions questions(stop, &bound);
    const AttributeCap readable(html, kMaxAttributes, questions);
    if (stop()) return doc;
    // A page whose question to the parser passed the bound reads as far as the parser came in that question; one
    // whose question got no answer otherwise, as far as the text before it.
    auto page = questions.cutReading();
    if (!page) page = std::make_unique<ParsedPage>(readable.text(), stop, &bound);
    if (!page->doc() || stop()) return doc;
    const auto start = htmlTagStart(html);
    const auto end = page->htmlEnd() ? std::optional(readable.placeInPage(*page->htmlEnd())) : std::nullopt;
    if (start && end && *end > *start) {
        doc.htmlStart_ = *start;
        doc.htmlEnd_ = *end;
    }
    const auto* root = reinterpret_cast<Node>(page->doc());
    // The title and the meta elements live in the head, which the walk skips.
    visit(
        root, kNoForm,
        [&doc](Node node, std::size_t&) {
            if (isElement(node, "meta") && !doc.declaredEncoding_)
                doc.declaredEncoding_ = PageEncoding::forMeta(attribute(node, "charset"), attribute(node, "http-equiv"),
                                                              attribute(node, "content"));
            if (!isElement(node, "title")) return true;
            if (doc.title_.empty()) doc.title_ = textOf(node);
            return false;
        },
        [](Node) {});
    doc.text_ = textOf(root);
    HtmlDocumentBuilder builder(doc);
    builder.walk(root);
    builder.flush();
    return doc;
}

std::string HtmlDocument::outerHtml() const {
    // A page without its own html tag gets one made up around it, as a browser does.
    if (htmlEnd_ <= htmlStart_ || htmlEnd_ > source_.size()) return "<html>" + source_ + "</html>";
    return source_.substr(htmlStart_, htmlEnd_ - htmlStart_);
}

std::vector<std::pair<std::string, std::string>> HtmlDocument::submission(const Form& form,
                                                                          std::optional<std::size_t> submitter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    bool submitUsed = false;
    for (std::size_t index = 0; index < form.fields.size(); ++index) {
        const auto& f = form.fields[index];
        if (f.name.empty()) continue;
        if (f.type == "submit") {
            // Only the button that submitted the form is sent.
            if (submitUsed || (submitter && index != *submitter)) continue;
            submitUsed = true;
        } else if (f.type == "button" || f.type == "reset" || f.type == "file") {
            continue;
        } else if ((f.type == "checkbox" || f.type == "radio") && !f.checked) {
            continue;
        }
        pairs.emplace_back(f.name, (f.type == "checkbox" || f.type == "radio") && f.value.empty() ? "on" : f.value);
    }
    return pairs;
}

}  // namespace ui
