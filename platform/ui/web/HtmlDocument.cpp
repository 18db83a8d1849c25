#include "ui/web/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace ui {

namespace {

std::string attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a ? std::string(a->value) : std::string();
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

void appendText(const GumboNode* node, std::string& out) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += node->v.text.text;
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) appendText(static_cast<const GumboNode*>(children.data[i]), out);
    if (tag == GUMBO_TAG_BR || tag == GUMBO_TAG_P || tag == GUMBO_TAG_DIV || tag == GUMBO_TAG_LI) out += ' ';
}

std::string textOf(const GumboNode* node) {
    std::string out;
    appendText(node, out);
    return collapse(out);
}

bool isBlockTag(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_LI: case GUMBO_TAG_TR: case GUMBO_TAG_BR:
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_PRE:
        case GUMBO_TAG_TABLE: case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_FORM: case GUMBO_TAG_BODY:
        case GUMBO_TAG_LABEL: case GUMBO_TAG_SPAN: case GUMBO_TAG_TD:
            return true;
        default:
            return false;
    }
}

// No real page nests deeper; the parser's time grows with the square of the nesting and both its clean-up and
// the walk below recurse, so a deeper page is refused before it is parsed.
constexpr std::size_t kMaxNesting = 512;

bool opensLevel(std::string_view name) {
    // Void elements, and elements whose end tag pages often leave out, add no lasting level; nor do declarations.
    static constexpr std::string_view kFlat[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                                 "meta", "param", "source", "track", "wbr", "p", "li", "dt", "dd",
                                                 "tr", "td", "th", "option", "optgroup", "tbody", "thead", "tfoot",
                                                 "colgroup", "rb", "rt", "rp"};
    return !name.starts_with('!') && std::find(std::begin(kFlat), std::end(kFlat), name) == std::end(kFlat);
}

// Counts start tags against end tags, skipping comments and the raw text of scripts, styles and text areas.
bool nestingWithin(std::string_view html, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        if (html.substr(at, 4) == "<!--") {
            at = html.find("-->", at + 4);
            if (at == std::string_view::npos) break;
            continue;
        }
        const bool closing = html.substr(at + 1, 1) == "/";
        std::size_t nameEnd = at + (closing ? 2 : 1);
        while (nameEnd < html.size() && (std::isalnum(static_cast<unsigned char>(html[nameEnd])) || html[nameEnd] == '!'))
            ++nameEnd;
        const std::string name = lower(std::string(html.substr(at + (closing ? 2 : 1), nameEnd - at - (closing ? 2 : 1))));
        if (name.empty()) {
            ++at;
            continue;
        }
        const std::size_t tagEnd = html.find('>', nameEnd);
        if (tagEnd == std::string_view::npos) break;
        at = tagEnd + 1;
        if (closing) {
            if (depth > 0 && opensLevel(name)) --depth;
            continue;
        }
        if (html[tagEnd - 1] == '/' || !opensLevel(name)) continue;
        if (name == "script" || name == "style" || name == "textarea" || name == "title") {
            // Its raw text and its end tag are passed over whole.
            const std::string endTag = "</" + name;
            while ((at = html.find("</", at)) != std::string_view::npos &&
                   (html.size() - at < endTag.size() || strncasecmp(html.data() + at, endTag.data(), endTag.size()) != 0))
                at += 2;
            if (at == std::string_view::npos || (at = html.find('>', at)) == std::string_view::npos) break;
            continue;
        }
        if (++depth > limit) return false;
    }
    return true;
}

}  // namespace

class HtmlDocumentBuilder {
public:
    explicit HtmlDocumentBuilder(HtmlDocument& doc) : doc_(doc) {}

    void walk(const GumboNode* node, int form) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            pending_ += node->v.text.text;
            return;
        }
        if (node->type == GUMBO_NODE_WHITESPACE) {
            pending_ += ' ';
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT) return;
        const GumboElement& element = node->v.element;
        switch (element.tag) {
            case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_HEAD:
                return;
            case GUMBO_TAG_HTML:
                doc_.htmlStart_ = element.start_pos.offset;
                doc_.htmlEnd_ = element.end_pos.offset + element.original_end_tag.length;
                break;
            case GUMBO_TAG_A: {
                flush();
                doc_.links_.push_back({attribute(element, "href"), textOf(node)});
                block(HtmlDocument::Block::Kind::Link, doc_.links_.back().text, int(doc_.links_.size() - 1));
                return;
            }
            case GUMBO_TAG_IMG:
                flush();
                doc_.pictures_.push_back({attribute(element, "src"), attribute(element, "alt")});
                block(HtmlDocument::Block::Kind::Picture, doc_.pictures_.back().alt, int(doc_.pictures_.size() - 1));
                return;
            case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3:
                flush();
                block(HtmlDocument::Block::Kind::Heading, textOf(node), -1);
                return;
            case GUMBO_TAG_FORM: {
                flush();
                HtmlDocument::Form f;
                f.action = attribute(element, "action");
                f.method = lower(attribute(element, "method")) == "post" ? "POST" : "GET";
                f.id = attribute(element, "id");
                doc_.forms_.push_back(std::move(f));
                form = int(doc_.forms_.size() - 1);
                break;
            }
            case GUMBO_TAG_INPUT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_BUTTON: case GUMBO_TAG_SELECT:
                if (form >= 0) addField(node, form);
                return;
            default:
                break;
        }
        if (isBlockTag(element.tag)) flush();
        for (unsigned i = 0; i < element.children.length; ++i)
            walk(static_cast<const GumboNode*>(element.children.data[i]), form);
        if (isBlockTag(element.tag)) flush();
    }

    void flush() {
        std::string text = collapse(pending_);
        pending_.clear();
        if (!text.empty()) block(HtmlDocument::Block::Kind::Text, text, -1);
    }

private:
    void block(HtmlDocument::Block::Kind kind, const std::string& text, int index) {
        doc_.blocks_.push_back({kind, text, index});
    }

    void addField(const GumboNode* node, int form) {
        flush();
        const GumboElement& element = node->v.element;
        HtmlDocument::Field field;
        field.name = attribute(element, "name");
        // What a button shows: its content; the value is what it sends.
        std::string label;
        if (element.tag == GUMBO_TAG_TEXTAREA) {
            field.type = "textarea";
            field.value = textOf(node);
        } else if (element.tag == GUMBO_TAG_BUTTON) {
            const std::string type = lower(attribute(element, "type"));
            field.type = type.empty() ? "submit" : type;
            field.value = attribute(element, "value");
            label = textOf(node);
            if (field.value.empty()) field.value = label;
        } else if (element.tag == GUMBO_TAG_SELECT) {
            field.type = "select";
            for (unsigned i = 0; i < element.children.length; ++i) {
                const auto* option = static_cast<const GumboNode*>(element.children.data[i]);
                if (option->type != GUMBO_NODE_ELEMENT || option->v.element.tag != GUMBO_TAG_OPTION) continue;
                const bool selected = gumbo_get_attribute(&option->v.element.attributes, "selected") != nullptr;
                if (field.value.empty() || selected) {
                    const GumboAttribute* v = gumbo_get_attribute(&option->v.element.attributes, "value");
                    field.value = v ? v->value : textOf(option);
                }
            }
        } else {
            field.type = lower(attribute(element, "type"));
            if (field.type.empty()) field.type = "text";
            field.value = attribute(element, "value");
            field.checked = gumbo_get_attribute(&element.attributes, "checked") != nullptr;
        }
        auto& fields = doc_.forms_[form].fields;
        fields.push_back(std::move(field));
        const bool button = fields.back().type == "submit" || fields.back().type == "button";
        if (fields.back().type != "hidden")
            block(button ? HtmlDocument::Block::Kind::Button : HtmlDocument::Block::Kind::Field,
                  button ? (label.empty() ? fields.back().value : label) : fields.back().name,
                  form << 16 | int(fields.size() - 1));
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

HtmlDocument HtmlDocument::parse(const std::string& html) {
    HtmlDocument doc;
    doc.source_ = html;
    if (!nestingWithin(html, kMaxNesting)) return doc;
    // The parser's own error list copies the open elements for each error; nothing here reads it.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, doc.source_.data(), doc.source_.size());
    if (!output) return doc;
    if (output->root->type == GUMBO_NODE_ELEMENT) {
        // The title lives in the head, which the walk skips.
        const GumboVector& top = output->root->v.element.children;
        for (unsigned i = 0; i < top.length; ++i) {
            const auto* head = static_cast<const GumboNode*>(top.data[i]);
            if (head->type != GUMBO_NODE_ELEMENT || head->v.element.tag != GUMBO_TAG_HEAD) continue;
            for (unsigned j = 0; j < head->v.element.children.length; ++j) {
                const auto* t = static_cast<const GumboNode*>(head->v.element.children.data[j]);
                if (t->type == GUMBO_NODE_ELEMENT && t->v.element.tag == GUMBO_TAG_TITLE) doc.title_ = textOf(t);
            }
        }
        doc.text_ = textOf(output->root);
    }
    HtmlDocumentBuilder builder(doc);
    builder.walk(output->root, -1);
    builder.flush();
    gumbo_destroy_output(&options, output);
    return doc;
}

std::string HtmlDocument::outerHtml() const {
    // A page without its own html tag gets one made up around it, as a browser does.
    if (htmlEnd_ <= htmlStart_ || htmlEnd_ > source_.size()) return "<html>" + source_ + "</html>";
    if (source_.compare(htmlStart_, 5, "<html") != 0 && source_.compare(htmlStart_, 5, "<HTML") != 0)
        return "<html>" + source_ + "</html>";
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
