/*
 * Draws text with tappable links and offers copying on a long press. Setting the text rescans it
 * for links and drops the laid out frame, which is rebuilt when drawing or hit testing needs it.
 * Touches set or clear an index into the link list; that index decides the link's colour, the
 * plate behind it and what the delegate hears when the finger lifts. The frame counts y upwards
 * and the view downwards, so drawing, plates and hit testing each convert between the two.
 */
#include "Share_View/JSCoreTextView.h"

#include <cmath>
#include <limits>

#include "foundation/Log.h"
#include "foundation/Url.h"
#include "graphics/Context.h"
#include "services/LinkScanner.h"
#include "services/Pasteboard.h"

namespace {

// Codes outside 1 to 4, 0 among them, mean left.
gfx::TextAlignment alignmentOf(std::uint8_t alignment) {
    switch (alignment) {
        case 1: return gfx::TextAlignment::Right;
        case 2: return gfx::TextAlignment::Center;
        case 3: return gfx::TextAlignment::Justified;
        case 4: return gfx::TextAlignment::Natural;
        default: return gfx::TextAlignment::Left;
    }
}

bool isMailAddress(std::string_view url) { return ns::urlScheme(url) == "mailto"; }

}  // namespace

std::string TextLink::URLWithString(std::string_view text) {
    // Decoding first keeps escapes from being escaped again: `a%20b` becomes `a b`, so the next
    // step meets a blank and not a percent sign. Text that cannot be decoded is escaped as it
    // stands.
    const std::string plain = ns::percentDecode(text).value_or(std::string(text));
    return ns::percentEscape(plain, ns::EscapeFlavour::UrlCharacters);
}

JSCoreTextView::JSCoreTextView(const gfx::Rect& frame) : ui::View(frame) {
    // The recognizer belongs to this view and goes with it.
    addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { handleLongPress(recognizer); }));
    // A link set aside for copying is valid only while the menu is open.
    menuHidden_ = ns::NotificationCenter::defaultCenter().addObserver(
        kit::kEditMenuDidHideNotification, [this](const ns::Notification&) { _linkToCopy.reset(); });
}

JSCoreTextView::~JSCoreTextView() = default;

// The left padding is ignored, so the width passed in must already be narrowed by it, as `layOut`
// does.
double JSCoreTextView::measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
    const std::string& text, const std::string& fontName, double fontSize, double width, double paddingTop,
    double /*paddingLeft*/) {
    if (text.empty()) return 0;
    const gfx::AttributedString styled(text, gfx::Font::fontWithName_size(fontName, fontSize));
    const gfx::Size suggested =
        gfx::TextFrame::suggestFrameSize(styled, {width, std::numeric_limits<float>::max()});
    // Adding 1 before cutting the fraction rounds up: a text 40.6 high with padding 5 needs 50.6
    // and gets 51. An exact 50 also becomes 51.
    return std::trunc(suggested.height + 2 * paddingTop + 1);
}

// ----- properties -----

void JSCoreTextView::changed() {
    // Only drops the frame; the next `draw` or `currentFrame` builds it again.
    _frame.reset();
    setNeedsDisplay();
}

void JSCoreTextView::setText(const std::string& text) {
    text_ = text;
    // The touched link is an index into the list about to be rebuilt; kept, it could name another
    // link or lie past the end.
    _touchedLink.reset();
    detectLinks();
    changed();
}

// Points into `_links`, so it is valid only until the text is set again.
const TextLink* JSCoreTextView::touchedLink() const { return _touchedLink ? &_links[*_touchedLink] : nullptr; }

// ----- links -----

void JSCoreTextView::detectLinks() {
    _links.clear();
    for (const kit::ScannedLink& found : kit::scanLinks(text_, false)) {
        // Only what the application opens is a link: web addresses in its browser, mail in the desktop's.
        if (!ns::isWebAddress(found.url) && !isMailAddress(found.url)) continue;
        _links.push_back({TextLink::URLWithString(found.url), found.range, text_, found.validationStatus});
    }
}

// ----- layout and drawing -----

// The bounds widened upwards and downwards by the top padding and narrowed by the left padding on both sides.
gfx::Rect JSCoreTextView::textArea() const {
    const gfx::Rect& b = bounds();
    // Bounds of 300 × 100 at the origin with paddings 10 (left) and 5 (top) give x 10, y -5, width
    // 280 and height 110.
    return {b.x() + paddingLeft_, b.y() - paddingTop_, b.width() - 2 * paddingLeft_, b.height() + 2 * paddingTop_};
}

gfx::AttributedString JSCoreTextView::createFramesetter() const {
    gfx::AttributedString styled(text_, gfx::Font::fontWithName_size(fontName_, fontSize_), textColor_);
    styled.setAlignment(alignmentOf(textAlignment_));
    for (std::size_t i = 0; i < _links.size(); ++i) {
        // Stays empty when links share the text colour; the underline is then set without a colour
        // of its own. The touched link overrides either case.
        std::optional<gfx::Color> color;
        if (linkColor_ != textColor_) color = linkColor_;
        if (_touchedLink == i) color = highlightedLinkColor_;
        if (color) styled.setForegroundColor(_links[i].range, *color);
        if (underlined_) styled.setUnderline(_links[i].range, gfx::UnderlineStyle::Single, color);
    }
    return styled;
}

// The frame in the flipped (y-up) space of the area: as high as the text measures, at the area's top.
const gfx::TextFrame& JSCoreTextView::layOut(const gfx::Rect& area) {
    // Stands in when styling throws, so that a frame, though without text, exists in any case.
    gfx::AttributedString styled("", gfx::Font::fontWithName_size(fontName_, fontSize_));
    try {
        styled = createFramesetter();
    } catch (const std::exception& e) {
        ns::log::debug("e:{}", e.what());
    }
    const double m = measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
        text_, fontName_, fontSize_, area.width(), paddingTop_, paddingLeft_);
    // With y upwards the top edge is the largest y. An area at y -5, 110 high, and a text height
    // of 51 give y 54, and 54 + 51 = 105 is the area's top.
    _frame.emplace(styled, gfx::Rect(area.x(), area.y() + area.height() - m, area.width(), m));
    frameArea_ = area;
    return *_frame;
}

const gfx::TextFrame& JSCoreTextView::currentFrame() {
    const gfx::Rect area = textArea();
    // The frame depends on the area too, so a changed size or padding makes the cached one
    // useless.
    if (_frame && frameArea_ == area) return *_frame;
    return layOut(area);
}

std::vector<gfx::Rect> JSCoreTextView::highlightPlates() {
    std::vector<gfx::Rect> plates;
    const TextLink* link = touchedLink();
    if (!link) return plates;
    const gfx::TextFrame& frame = currentFrame();
    const gfx::Rect& box = frame.rect();
    const double fs = fontSize_;
    for (const gfx::TextFrame::Line& line : frame.lines()) {
        for (const gfx::TextFrame::Run& run : line.runs) {
            const ns::TextRange r = run.range;
            // A run gets a plate only if it lies wholly inside the touched link.
            if (r.location < link->range.location || r.location >= link->range.end() || r.end() > link->range.end())
                continue;
            // At font size 16 the plate starts 4 before the run and is 8 wider, so it sticks out 4
            // on both sides.
            const double x = run.x + line.origin.x + paddingLeft_ - fs / 4;
            const double y = (box.y() + box.height() - line.origin.y) - fs / 1.3 - fs / 8;
            plates.emplace_back(x, y, run.width + fs / 2, run.ascent + std::abs(run.descent) + run.leading + fs / 4);
        }
    }
    return plates;
}

void JSCoreTextView::layoutSubviews() { changed(); }

void JSCoreTextView::draw(gfx::Context& context, const gfx::Rect& rect) {
    if (backgroundImage_) {
        const bool stretched = bgImageLeftStretchCap_ > 0 || bgImageTopStretchCap_ > 0;
        const gfx::Image::Ptr image =
            stretched ? backgroundImage_->stretchable(bgImageLeftStretchCap_, bgImageTopStretchCap_) : backgroundImage_;
        context.drawImage(*image, rect);
    }
    const gfx::Rect area = textArea();
    // Lays out afresh even when a frame is cached. `highlightPlates` then finds this frame for the
    // same area, so the reference stays valid through the loop.
    const gfx::TextFrame& frame = layOut(area);
    // Plates come before the text so that the text lies on top, and saving the state around each
    // keeps its shadow off the text.
    for (const gfx::Rect& plate : highlightPlates()) {
        context.save();
        context.setShadow({2, 2}, 1);
        context.setFillColor(highlightColor_);
        context.beginPath();
        context.addRoundedRect(plate, plate.height() / 6);
        context.fillPath();
        context.restore();
    }
    context.save();
    // Turns y upwards into y downwards: the frame's top at 105 in an area 110 high lands at 110 -
    // 105 = 5, the top padding.
    context.translate(0, area.height());
    context.scaleBy(1, -1);
    frame.draw(context);
    context.restore();
}

// ----- touches -----

std::optional<std::size_t> JSCoreTextView::linkAtPoint(gfx::Point p) {
    const gfx::TextFrame& frame = currentFrame();
    const double fs = fontSize_;
    // The same shift the plates subtract, applied to the finger instead, so that touch and
    // highlight agree.
    p.y += fs / 1.3;
    p.x -= paddingLeft_;
    const gfx::Rect& box = frame.rect();
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        const gfx::Point origin = frame.lines()[i].origin;
        const double top = box.y() + box.height() - origin.y;
        // Later lines overwrite earlier ones, so the lowest line at or above the shifted point
        // wins; above the first line there is none.
        if (top <= p.y && origin.x <= p.x) chosen = i;
    }
    if (!chosen) return std::nullopt;
    const std::size_t index = frame.stringIndexForPosition(*chosen, p.x - frame.lines()[*chosen].origin.x);
    // The end is inclusive, and the last link that holds the index wins.
    std::optional<std::size_t> found;
    // With one link from 5 to 10 and the next from 10 to 14, index 10 picks the second.
    for (std::size_t i = 0; i < _links.size(); ++i)
        if (_links[i].range.location <= index && index <= _links[i].range.end()) found = i;
    return found;
}

void JSCoreTextView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    // Recorded even when no link is hit; the edit menu uses it to place itself beside a touched
    // link.
    _linkLocation = touches.front()->locationInView(this);
    if (const auto link = linkAtPoint(_linkLocation)) {
        _touchedLink = link;
        changed();
    }
}

void JSCoreTextView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesMoved(touches, event);
    if (touches.empty()) return;
    // Follows the finger: sliding off a link clears it, so lifting there taps nothing, and sliding
    // onto one selects it.
    _touchedLink = linkAtPoint(touches.front()->locationInView(this));
    changed();
}

void JSCoreTextView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (const TextLink* link = touchedLink()) tapped(*link);
    _touchedLink.reset();
    changed();
}

void JSCoreTextView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    _touchedLink.reset();
    changed();
}

void JSCoreTextView::tapped(const TextLink& touched) {
    // The delegate may change this view's text or let it go.
    const TextLink link = touched;
    auto keep = sharedAs<ui::View>();
    if (auto delegate = delegate_.lock()) delegate->textView_linkTapped(*this, link);
}

// ----- the edit menu -----

void JSCoreTextView::handleLongPress(ui::GestureRecognizer& recognizer) {
    becomeFirstResponder();
    if (recognizer.state() != ui::GestureState::Began) return;
    kit::EditMenu& menu = kit::EditMenu::shared();
    if (const TextLink* link = touchedLink()) {
        // Copied, because the end of the touch clears `_touchedLink` while the menu is still open.
        _linkToCopy = *link;
        menu.setMenuItems({{kCopyLinkTitle, kCopyLinkAction}});
        menu.setTargetRect({_linkLocation.x, _linkLocation.y - 10, 1, 1}, *this);
    } else if (ui::View* parent = superviewPointer()) {
        // `frame()` is in the parent's coordinates, so the parent goes with it; without a parent
        // the view's own bounds serve.
        menu.setTargetRect(frame(), *parent);
    } else {
        menu.setTargetRect(bounds(), *this);
    }
    menu.setMenuVisible(true, true);
}

bool JSCoreTextView::canPerformAction(const std::string& action) const {
    if (action == kit::EditMenu::kCopyAction) return !_touchedLink;
    if (action == kCopyLinkAction) return _linkToCopy.has_value();
    return false;
}

void JSCoreTextView::performAction(const std::string& action) {
    if (action == kit::EditMenu::kCopyAction) copy();
    if (action == kCopyLinkAction) copyLink();
}

void JSCoreTextView::copy() {
    // Empty text leaves the pasteboard as it was; the menu closes either way.
    if (!text_.empty()) kit::Pasteboard::general().setString(text_);
    kit::EditMenu::shared().setMenuVisible(false, true);
}

void JSCoreTextView::copyLink() {
    if (_linkToCopy) kit::Pasteboard::general().setString(_linkToCopy->URL);
    _linkToCopy.reset();
    kit::EditMenu::shared().setMenuVisible(false, true);
}
