#include "ui/testing/ParserReading.h"

#include "ui/web/ParsedPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ui::testing {

namespace {

// Counts the attributes of each start tag as the parser reads them. The parser keeps the first of an attribute
// written twice and says so with an error, which comes before the element starts; a tag it drops (a second html,
// head or body) is said before its attributes, which then count for nothing, up to the tag's end.
struct Counter {
    std::size_t written = 0;  // of the tag being read, the ones the parser left out
    bool dropping = false;
    std::size_t droppedAt = 0;  // where the parser was when it said it drops a tag
    std::size_t most = 0;

    static void startElement(void* context, const xmlChar* name, const xmlChar** attributes) {
        auto* self = static_cast<Counter*>(static_cast<htmlParserCtxtPtr>(context)->_private);
        std::size_t kept = 0;
        while (attributes && attributes[2 * kept]) ++kept;
        self->most = std::max(self->most, kept + self->written);
        self->written = 0;
        self->dropping = false;
        xmlSAX2StartElement(context, name, attributes);
    }
    static void error(void* context, xmlErrorPtr error) {
        auto* self = static_cast<Counter*>(context);
        auto* parser = static_cast<htmlParserCtxtPtr>(error->ctxt);
        if (error->message && std::strstr(error->message, "htmlParseStartTag: misplaced")) {
            self->written = 0;
            self->dropping = parser && parser->input;
            if (self->dropping) self->droppedAt = place(parser);
        }
        if (error->code != XML_ERR_ATTRIBUTE_REDEFINED) return;
        if (self->dropping && (!parser || !parser->input || droppedTagEnded(parser, self->droppedAt)))
            self->dropping = false;
        if (!self->dropping) ++self->written;
    }
    // Where the parser is in the text as it reads it (which is not the text given where that is not UTF-8).
    static std::size_t place(htmlParserCtxtPtr parser) {
        return parser->input->consumed + std::size_t(parser->input->cur - parser->input->base);
    }
    // Whether the tag read from `from` on ended before where the parser is: at a ">" outside a quoted value. The
    // parser lets go of what it has read only between tags, so a tag whose start it has let go of has ended.
    static bool droppedTagEnded(htmlParserCtxtPtr parser, std::size_t from) {
        const std::size_t now = place(parser);
        if (from < parser->input->consumed || from > now) return true;
        const auto* text = reinterpret_cast<const char*>(parser->input->base);
        char quote = 0;
        bool valueNext = false;
        for (std::size_t i = from - parser->input->consumed; i < now - parser->input->consumed; ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '>') {
                return true;
            } else if (valueNext && (c == '"' || c == '\'')) {
                quote = c;
                valueNext = false;
            } else if (c == '=') {
                valueNext = true;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                valueNext = false;
            }
        }
        return false;
    }
    static void message(void*, const char*, ...) {}
};

std::string text(const xmlChar* characters) { return characters ? reinterpret_cast<const char*>(characters) : ""; }

}  // namespace

// In document order, without recursion: a page may nest deeper than the stack allows.
std::string written(const xmlDoc* doc) {
    std::string out;
    std::vector<const xmlNode*> open{reinterpret_cast<const xmlNode*>(doc)};
    while (!open.empty()) {
        const xmlNode* node = open.back();
        open.pop_back();
        if (!node) {
            out += ")";
            continue;
        }
        out += "(" + std::to_string(node->type) + " " + text(node->name);
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlAttr* a = node->properties; a; a = a->next)
                out += " " + text(a->name) + "=" + text(a->children ? a->children->content : nullptr);
        } else if (node->type == XML_DTD_NODE) {
            const auto* type = reinterpret_cast<const xmlDtd*>(node);
            out += " " + text(type->ExternalID) + " " + text(type->SystemID);
        } else if (node->type != XML_HTML_DOCUMENT_NODE) {
            out += " " + text(node->content);
        }
        open.push_back(nullptr);
        for (const xmlNode* child = node->last; child; child = child->prev) open.push_back(child);
    }
    return out;
}

ParserReading readByParser(std::string_view text) {
    Counter counter;
    xmlSetGenericErrorFunc(nullptr, &Counter::message);
    xmlSetStructuredErrorFunc(&counter, &Counter::error);
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    context->_private = &counter;
    context->sax->startElement = &Counter::startElement;
    htmlDocPtr doc =
        htmlCtxtReadMemory(context, text.data(), int(text.size()), nullptr, "UTF-8", ParsedPage::options());
    ParserReading reading;
    reading.mostAttributes = counter.most;
    if (doc) {
        reading.tree = written(doc);
        xmlFreeDoc(doc);
    }
    htmlFreeParserCtxt(context);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    return reading;
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * std::size_t(std::max(times, 0)));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace ui::testing
