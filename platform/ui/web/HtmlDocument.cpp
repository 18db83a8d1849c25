#include "ui/web/HtmlDocument.h"

#include "ui/web/PageNesting.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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

// Visits the tree below `root` in document order without recursion, as a page may nest far deeper than the
// stack allows. `enter(node, form)` says whether to go into an element's children and may change the form they
// belong to; `leave(node)` follows the children of every element entered.
template <class Enter, class Leave>
void visit(const GumboNode* root, int form, Enter enter, Leave leave) {
    struct Frame {
        const GumboNode* node;
        unsigned next;
        int form;
    };
    std::vector<Frame> open;
    auto arrive = [&](const GumboNode* node, int inForm) {
        if (enter(node, inForm) && node->type == GUMBO_NODE_ELEMENT) open.push_back({node, 0, inForm});
    };
    arrive(root, form);
    while (!open.empty()) {
        Frame& frame = open.back();
        const GumboVector& children = frame.node->v.element.children;
        if (frame.next == children.length) {
            const GumboNode* done = frame.node;
            open.pop_back();
            leave(done);
            continue;
        }
        arrive(static_cast<const GumboNode*>(children.data[frame.next++]), frame.form);
    }
}

std::string textOf(const GumboNode* node) {
    std::string out;
    visit(
        node, -1,
        [&out](const GumboNode* n, int&) {
            if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA) {
                out += n->v.text.text;
                return false;
            }
            return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag != GUMBO_TAG_SCRIPT &&
                   n->v.element.tag != GUMBO_TAG_STYLE;
        },
        [&out](const GumboNode* n) {
            const GumboTag tag = n->v.element.tag;
            if (tag == GUMBO_TAG_BR || tag == GUMBO_TAG_P || tag == GUMBO_TAG_DIV || tag == GUMBO_TAG_LI) out += ' ';
        });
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

// No real page nests deeper.
constexpr std::size_t kMaxNesting = 512;

// The parser's memory, freed all at once: its own clean-up recurses through the tree, which a page may nest
// deeper than the stack allows. Each block is linked into a list through a header in front of it.
class ParserMemory {
public:
    ParserMemory() = default;
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;
    ~ParserMemory() {
        while (blocks_.next != &blocks_) release(this, blocks_.next + 1);
    }

    static void* allocate(void* self, std::size_t size) {
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!header) return nullptr;
        Header& list = static_cast<ParserMemory*>(self)->blocks_;
        *header = {&list, list.next};
        list.next->previous = header;
        list.next = header;
        return header + 1;
    }
    static void release(void*, void* block) {
        if (!block) return;
        Header* header = static_cast<Header*>(block) - 1;
        header->previous->next = header->next;
        header->next->previous = header->previous;
        std::free(header);
    }

private:
    struct alignas(std::max_align_t) Header {
        Header* previous;
        Header* next;
    };
    Header blocks_{&blocks_, &blocks_};
};

}  // namespace

class HtmlDocumentBuilder {
public:
    explicit HtmlDocumentBuilder(HtmlDocument& doc) : doc_(doc) {}

    void walk(const GumboNode* root) {
        visit(
            root, -1, [this](const GumboNode* node, int& form) { return enter(node, form); },
            [this](const GumboNode* node) {
                if (isBlockTag(node->v.element.tag)) flush();
            });
    }

    void flush() {
        std::string text = collapse(pending_);
        pending_.clear();
        if (!text.empty()) block(HtmlDocument::Block::Kind::Text, text, -1);
    }

private:
    // Takes in one node of the page; true when its children are to be read as well. A form changes the form
    // its children's fields belong to.
    bool enter(const GumboNode* node, int& form) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            pending_ += node->v.text.text;
            return false;
        }
        if (node->type == GUMBO_NODE_WHITESPACE) {
            pending_ += ' ';
            return false;
        }
        if (node->type != GUMBO_NODE_ELEMENT) return false;
        const GumboElement& element = node->v.element;
        switch (element.tag) {
            case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_HEAD:
                return false;
            case GUMBO_TAG_HTML:
                doc_.htmlStart_ = element.start_pos.offset;
                doc_.htmlEnd_ = element.end_pos.offset + element.original_end_tag.length;
                break;
            case GUMBO_TAG_A: {
                flush();
                doc_.links_.push_back({attribute(element, "href"), textOf(node)});
                block(HtmlDocument::Block::Kind::Link, doc_.links_.back().text, int(doc_.links_.size() - 1));
                return false;
            }
            case GUMBO_TAG_IMG:
                flush();
                doc_.pictures_.push_back({attribute(element, "src"), attribute(element, "alt")});
                block(HtmlDocument::Block::Kind::Picture, doc_.pictures_.back().alt, int(doc_.pictures_.size() - 1));
                return false;
            case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3:
                flush();
                block(HtmlDocument::Block::Kind::Heading, textOf(node), -1);
                return false;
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
                return false;
            default:
                break;
        }
        if (isBlockTag(element.tag)) flush();
        return true;
    }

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
    if (!pageNestingWithin(html, kMaxNesting)) return doc;
    ParserMemory memory;
    GumboOptions options = kGumboDefaultOptions;
    // The parser's own error list copies the open elements for each error; nothing here reads it.
    options.max_errors = 0;
    options.allocator = &ParserMemory::allocate;
    options.deallocator = &ParserMemory::release;
    options.userdata = &memory;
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
    builder.walk(output->root);
    builder.flush();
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
