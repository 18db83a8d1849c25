#include "ui/web/ParsedPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <string>

namespace ui {

namespace {

// The parser's messages go nowhere while a page is parsed on this thread: a page's faults are the page's own.
// Each fault still goes to `onFault`, which the parser calls where it calls nothing else.
class QuietParser {
public:
    explicit QuietParser(xmlStructuredErrorFunc onFault)
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, &ignoreMessage);
        xmlSetStructuredErrorFunc(nullptr, onFault);
    }
    ~QuietParser() {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }
    QuietParser(const QuietParser&) = delete;
    QuietParser& operator=(const QuietParser&) = delete;

private:
    static void ignoreMessage(void*, const char*, ...) {}

    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

// After the end tag a question asks about comes a start tag: the parser reads it as one, and so starts an element
// after the script or style, only where the end tag closed the script or style; else it is their text.
constexpr std::string_view kQuestionMark = "<end-tag-question>";

// A reading of a page asks so few: no real page asks at all, and each answer costs a parse of the page.
constexpr int kMostQuestions = 2;

}  // namespace

bool ParserBound::take(std::size_t work) {
    taken_ += work;
    passed_ = passed_ || taken_ > work_;
    return !passed_;
}

int ParsedPage::options() {
    // The depth the parser allows on its own is below what real pages reach, and costs it little; the page's own
    // bound holds instead.
    return HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC |
           XML_PARSE_HUGE;
}

ParsedPage::ParsedPage(std::string_view html, std::function<bool()> stopped, ParserBound* bound)
    : askStopped_(std::move(stopped)), bound_(bound) {
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    QuietParser quiet(&fault);
    auto* context = htmlNewParserCtxt();
    if (!context) return;
    context_ = context;
    context->_private = this;
    context->sax->startElement = &startElement;
    context->sax->endElement = &endElement;
    if (askStopped_ || bound_) {
        context->sax->characters = &characters;
        context->sax->cdataBlock = &cdataBlock;
    }
    doc_ = htmlCtxtReadMemory(context, html.data(), int(html.size()), nullptr, "UTF-8", options());
}

ParsedPage::~ParsedPage() {
    if (doc_) xmlFreeDoc(doc_);
    if (context_) htmlFreeParserCtxt(static_cast<htmlParserCtxtPtr>(context_));
}

bool ParsedPage::stopsHere(void* context) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    if (self->stopped_ || self->cut_) return true;
    self->stopped_ = self->askStopped_ && self->askStopped_();
    self->cut_ = !self->stopped_ && self->bound_ && self->bound_->passed();
    if (self->stopped_ || self->cut_) xmlStopParser(parser);
    return self->stopped_ || self->cut_;
}

bool ParsedPage::walked(void* context, std::size_t work) {
    auto* self = static_cast<ParsedPage*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    if (self->bound_ && work > 0 && !self->stopped_ && !self->cut_) self->bound_->take(work);
    return stopsHere(context);
}

namespace {

std::size_t openElements(const htmlParserCtxt* parser) { return std::size_t(std::max(parser->nameNr, 0)); }

}  // namespace

// Some tags are only faults to the parser, end tags that close nothing for one, though it walks through all it holds
// open for them: they count, and a reading stops there too.
void ParsedPage::fault(void*, _xmlError* error) {
    if (!error || !error->ctxt || (error->domain != XML_FROM_HTML && error->domain != XML_FROM_PARSER)) return;
    auto* parser = static_cast<htmlParserCtxtPtr>(error->ctxt);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    if (!self) return;
    const xmlParserInput* input = parser->input;
    const std::size_t place = input ? std::size_t(input->consumed) + std::size_t(input->cur - input->base) : 0;
    walked(parser, self->walks_.fault(error->code, error->str1, openElements(parser), place));
}

void ParsedPage::startElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    const std::string_view started(reinterpret_cast<const char*>(name));
    if (walked(context, self->walks_.started(started, openElements(parser)))) return;
    self->lastStarted_ = name;
    xmlSAX2StartElement(context, name, attributes);
}

void ParsedPage::characters(void* context, const xmlChar* text, int length) {
    if (!stopsHere(context)) xmlSAX2Characters(context, text, length);
}

void ParsedPage::cdataBlock(void* context, const xmlChar* text, int length) {
    if (!stopsHere(context)) xmlSAX2CDataBlock(context, text, length);
}

void ParsedPage::endElement(void* context, const xmlChar* name) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    self->walks_.ending(openElements(parser));
    if (stopsHere(context)) return;
    if (!self->htmlEnd_ && xmlStrEqual(name, BAD_CAST "html")) {
        const long consumed = xmlByteConsumed(parser);
        if (consumed >= 0) self->htmlEnd_ = std::size_t(consumed);
    }
    xmlSAX2EndElement(context, name);
}

std::optional<bool> RawTextQuestions::endTagCloses(std::string_view before, std::string_view endTag) {
    if (++asked_ > kMostQuestions) return std::nullopt;
    std::string text;
    text.reserve(before.size() + endTag.size() + kQuestionMark.size());
    text.append(before).append(endTag).append(kQuestionMark);
    auto page = std::make_unique<ParsedPage>(text, stopped_, bound_);
    if (page->cut()) {
        cut_ = std::move(page);
        return std::nullopt;
    }
    if (!page->doc() || !page->lastStarted_) return std::nullopt;
    return reinterpret_cast<const char*>(page->lastStarted_) == kQuestionMark.substr(1, kQuestionMark.size() - 2);
}

}  // namespace ui
