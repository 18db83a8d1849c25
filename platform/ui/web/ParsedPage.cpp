#include "ui/web/ParsedPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <string>

#include "foundation/ThreadTime.h"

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

// What a page may cost, in characters compared on the parser's walks, which take about a third of a nanosecond each:
// a fifth of a second or so, so that the bound cuts a page well within the second a page may take, readings, parses
// and all, and well before the backstop does.
constexpr std::size_t kMostWork = std::size_t{1} << 29;
// What else the parser spends in proportion to the page, in the same characters: a fault it formats (a quarter of a
// microsecond), each pair of a tag's attributes it compares and links (its time grows with the square of their
// number), and each character of text it parses past the page's first reading, for a question or a second reading,
// at about what dense markup costs it to read (an element and a text in each few characters): a page has room for
// about two parses more at the cap, and for many of a short page.
constexpr std::size_t kFault = 640;
constexpr std::size_t kAttributePair = 8;
constexpr std::size_t kParseCharacter = 256;

// The backstop, in seconds of the reading thread's CPU time (a sanitized build reads many times slower), and how
// often the clock is asked: about every couple of milliseconds of the thread's time, and no more calls apart than a
// sudden run of slow calls may overrun the backstop by.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kMostTime = 30.0;
#else
constexpr double kMostTime = 1.0;
#endif
constexpr double kAskEvery = 0.002;
constexpr double kMostCallsBetweenAsks = 1024;

}  // namespace

const std::size_t ParserBound::kPageWork = kMostWork;
const double ParserBound::kPageSeconds = kMostTime;

ParserBound::ParserBound(std::size_t work, Clock clock)
    : work_(work), clock_(clock ? std::move(clock) : Clock(&ns::threadCpuSeconds)), start_(clock_()), lastAsked_(start_) {}

bool ParserBound::take(std::size_t work) {
    taken_ += work;
    passed_ = passed_ || taken_ > work_;
    return !passed_;
}

bool ParserBound::hasRoomFor(std::size_t work, double seconds) const {
    return !passed_ && work <= work_ - taken_ && spent() + seconds <= kMostTime;
}

bool ParserBound::takeIfRoom(std::size_t work) {
    if (!hasRoomFor(work, 0)) return false;
    taken_ += work;
    return true;
}

std::size_t ParserBound::parseCost(std::size_t characters) { return characters * kParseCharacter; }

bool ParserBound::passed() {
    if (passed_ || --callsToAsk_ > 0) return passed_;
    const double now = clock_();
    passed_ = now - start_ > kMostTime;
    // As many calls as took the time between two asks at the last; fewer where they took longer.
    const double since = now - lastAsked_;
    const double calls = since > 0 ? double(callsBetweenAsks_) * kAskEvery / since : kMostCallsBetweenAsks;
    callsBetweenAsks_ = std::size_t(std::clamp(calls, 1.0, kMostCallsBetweenAsks));
    callsToAsk_ = callsBetweenAsks_;
    lastAsked_ = now;
    return passed_;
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
    context->sax->startDocument = &startDocument;
    context->sax->internalSubset = &internalSubset;
    context->sax->startElement = &startElement;
    context->sax->endElement = &endElement;
    if (askStopped_ || bound_) {
        context->sax->characters = &characters;
        context->sax->cdataBlock = &cdataBlock;
        context->sax->comment = &comment;
        context->sax->processingInstruction = &instruction;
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

// Makes `type` the document's type, first among its children.
void standFirst(xmlDocPtr doc, xmlDtdPtr type) {
    auto* node = reinterpret_cast<xmlNodePtr>(type);
    node->parent = reinterpret_cast<xmlNodePtr>(doc);
    node->prev = nullptr;
    node->next = doc->children;
    if (doc->children)
        doc->children->prev = node;
    else
        doc->last = node;
    doc->children = node;
    doc->intSubset = type;
}

}  // namespace

// At each run of blanks that comes before a tag in a body, the parser looks for the document's type among all the
// document holds (areBlanks), at the top as many comments and processing instructions as the page likes: a walk
// each time, unless the type stands first. So a page gets the type the parser gives one without it at the end from
// the start, first, and the type it declares, if any, in its place, as the parser would have made it.
void ParsedPage::startDocument(void* context) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    if (!parser->myDoc) parser->myDoc = htmlNewDoc(nullptr, nullptr);
    xmlSAX2StartDocument(context);
    if (parser->myDoc) self->givenType_ = parser->myDoc->intSubset;
}

void ParsedPage::internalSubset(void* context, const xmlChar* name, const xmlChar* externalId,
                                const xmlChar* systemId) {
    auto* self = static_cast<ParsedPage*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    if (self->givenType_) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(self->givenType_));
        xmlFreeDtd(self->givenType_);
        self->givenType_ = nullptr;
    }
    xmlSAX2InternalSubset(context, name, externalId, systemId);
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
    walked(parser, kFault + self->walks_.fault(error->code, error->str1, openElements(parser), place));
}

void ParsedPage::startElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto* self = static_cast<ParsedPage*>(parser->_private);
    const std::string_view started(reinterpret_cast<const char*>(name));
    std::size_t pairs = 0;
    for (std::size_t count = 0; attributes && attributes[2 * count]; ++count) pairs += count;
    if (walked(context, self->walks_.started(started, openElements(parser)) + pairs * kAttributePair)) return;
    self->lastStarted_ = name;
    // The parser places an element at the top by what the document holds first: there, as without the given type.
    auto* type = parser->node ? nullptr : reinterpret_cast<xmlNodePtr>(self->givenType_);
    if (type) xmlUnlinkNode(type);
    xmlSAX2StartElement(context, name, attributes);
    if (type) standFirst(parser->myDoc, self->givenType_);
}

void ParsedPage::characters(void* context, const xmlChar* text, int length) {
    if (!stopsHere(context)) xmlSAX2Characters(context, text, length);
}

void ParsedPage::cdataBlock(void* context, const xmlChar* text, int length) {
    if (!stopsHere(context)) xmlSAX2CDataBlock(context, text, length);
}

void ParsedPage::comment(void* context, const xmlChar* text) {
    if (!stopsHere(context)) xmlSAX2Comment(context, text);
}

void ParsedPage::instruction(void* context, const xmlChar* target, const xmlChar* data) {
    if (!stopsHere(context)) xmlSAX2ProcessingInstruction(context, target, data);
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
    // Each answer parses all the text before it, which the page's bound is to have room for.
    if (bound_ && !bound_->takeIfRoom(ParserBound::parseCost(before.size() + endTag.size()))) return std::nullopt;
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
