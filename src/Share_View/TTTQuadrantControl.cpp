/*
 * Draws a two-by-two panel of figures with captions and turns a touch on it into one call on the
 * delegate. activeLocation links the parts: touchesBegan sets it from the touched point, draw
 * reads it to choose the cell to light, and touchesEnded looks up the action by it before setting
 * it back to 0. The same rounded halves serve for laying out the cells and for locating a touch,
 * so the two agree on where the cells meet. The control paints the background, the lines and the
 * gradient, and the cells paint only their text over that.
 */
#include "Share_View/TTTQuadrantControl.h"

#include <cmath>
#include <functional>

#include "Share_Logic/GlobalMethods.h"
#include "foundation/NumberFormatter.h"
#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Touch.h"

namespace {

// Draws one line of text centred across the cell at height y.
void drawCentred(gfx::Context& context, const std::string& text, const gfx::Font& font, const gfx::Color& color,
                 double cellWidth, gfx::Size box, double y) {
    const gfx::Size size = gfx::measureText(text, font, box, gfx::LineBreakMode::WordWrap);
    // Rounding keeps the left edge on a whole point: text 41 wide in a cell 150 wide starts at
    // round(54.5) = 55.
    gfx::drawText(context, text, {std::round((cellWidth - size.width) / 2), y}, font, color);
}

}  // namespace

// Not opaque, so that the background and gradient painted by the control show behind the text.
TTTQuadrantView::TTTQuadrantView(const gfx::Rect& frame) : ui::View(frame) { setOpaque(false); }

std::string TTTQuadrantView::numberText(std::int64_t number) {
    // Made once and shared by every cell for the rest of the run.
    static const ns::NumberFormatter formatter;
    return formatter.format(number);
}

void TTTQuadrantView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect& area = bounds();
    // An empty number draws nothing, while a number of 0 is drawn as a figure.
    if (number) {
        const gfx::Color color = highlighted_ ? gfx::Color::white() : gfx::Color::rgb(0.588, 0.674, 0.788);
        drawCentred(context, numberText(*number), gfx::Font::boldSystemFontOfSize(20), color, area.size.width,
                    area.size, 3);
    }
    if (caption) {
        const gfx::Color color = highlighted_ ? gfx::Color::white() : GlobalMethods::contentColor();
        drawCentred(context, *caption, gfx::Font::boldSystemFontOfSize(12), color, area.size.width, area.size, 27);
    }
}

TTTQuadrantControl::TTTQuadrantControl(const gfx::Rect& frame) : ui::Control(frame) { commonInit(); }

void TTTQuadrantControl::commonInit() {
    // The cells start with empty frames; layoutSubviews gives them their places.
    topRightQuadrantView = std::make_shared<TTTQuadrantView>();
    topLeftQuadrantView = std::make_shared<TTTQuadrantView>();
    bottomLeftQuadrantView = std::make_shared<TTTQuadrantView>();
    bottomRightQuadrantView = std::make_shared<TTTQuadrantView>();
    for (const auto& cell : {topRightQuadrantView, topLeftQuadrantView, bottomLeftQuadrantView, bottomRightQuadrantView})
        addSubview(cell);
    layer().setCornerRadius(8.0);
    layer().setBorderWidth(1.0);
    layer().setBorderColor(GlobalMethods::separatorColor());
    // The gradient is clipped only to a cell's square frame, so this mask is what keeps it inside
    // the rounded corners.
    layer().setMasksToBounds(true);
}

void TTTQuadrantControl::setNumber_caption_action_forLocation(std::optional<std::int64_t> number,
                                                             std::optional<std::string> caption,
                                                             TTTQuadrantAction action, int location) {
    TTTQuadrantView* cell = quadrantViewAtLocation(location);
    if (!cell) return;
    // All three are replaced together: an empty number or caption clears what the cell showed, and
    // a null action makes a tap on it send nothing.
    cell->number = number;
    cell->caption = std::move(caption);
    cell->action = action;
}

gfx::Size TTTQuadrantControl::halfSize() const {
    // A width of 301 gives 151, so the two columns take 302 and the right one reaches a point past
    // the bounds, where the layer's mask cuts it.
    return {std::round(bounds().size.width / 2), std::round(bounds().size.height / 2)};
}

// A point outside the control still gets a location from 1 to 4, by its side of the two middle
// lines. At 300 by 90 the halves are 150 and 45, so (149, 44) gives 2 and (150, 45) gives 4.
int TTTQuadrantControl::locationAtPoint(gfx::Point point) const {
    const gfx::Size half = halfSize();
    const bool left = point.x < half.width;
    const bool top = point.y < half.height;
    if (top) return left ? 2 : 1;
    return left ? 3 : 4;
}

// The control keeps ownership of the cell. Null for 0 is what draw and touchesEnded take to mean
// that no cell is pressed.
TTTQuadrantView* TTTQuadrantControl::quadrantViewAtLocation(int location) const {
    switch (location) {
        case 1: return topRightQuadrantView.get();
        case 2: return topLeftQuadrantView.get();
        case 3: return bottomLeftQuadrantView.get();
        case 4: return bottomRightQuadrantView.get();
        default: return nullptr;
    }
}

void TTTQuadrantControl::redisplayAll() {
    // Both are needed: the gradient is in the control's own picture, the white text in the cells'.
    setNeedsDisplay();
    for (const auto& view : subviews()) view->setNeedsDisplay();
}

void TTTQuadrantControl::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    activeLocation = locationAtPoint(touches.front()->locationInView(this));
    redisplayAll();
}

void TTTQuadrantControl::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    const TTTQuadrantView* cell = quadrantViewAtLocation(activeLocation);
    // Read before activeLocation goes back to 0, since the cell is found by that location.
    const TTTQuadrantAction action = cell ? cell->action : nullptr;
    activeLocation = 0;
    redisplayAll();
    // The lock keeps the delegate alive during the call and gives null if it is already gone. The
    // call comes last, so the delegate finds the control with no cell pressed.
    auto receiver = delegate.lock();
    if (action && receiver) std::invoke(action, *receiver);
}

void TTTQuadrantControl::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    activeLocation = 0;
    redisplayAll();
}

void TTTQuadrantControl::layoutSubviews() {
    const gfx::Size half = halfSize();
    topLeftQuadrantView->setFrame({0, 0, half.width, half.height});
    topRightQuadrantView->setFrame({half.width, 0, half.width, half.height});
    bottomLeftQuadrantView->setFrame({0, half.height, half.width, half.height});
    bottomRightQuadrantView->setFrame({half.width, half.height, half.width, half.height});
}

void TTTQuadrantControl::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect& area = bounds();
    context.setFillColor(GlobalMethods::backgroundColor());
    context.fillRect(area);

    context.beginPath();
    // The added 0.5 puts the line inside one column of points: at 300 wide it is centred on 150.5,
    // and a stroke of 0.5 covers 150.25 to 150.75.
    const double middleX = std::round(area.origin.x + area.size.width / 2) + 0.5;
    const double middleY = std::round(area.origin.y + area.size.height / 2) + 0.5;
    context.moveTo({middleX, 0});
    context.lineTo({middleX, std::round(area.size.height)});
    context.moveTo({0, middleY});
    context.lineTo({std::round(area.size.width), middleY});
    context.setLineWidth(0.5);
    context.setStrokeColor(GlobalMethods::separatorColor());
    context.strokePath();

    // Every cell is cleared before the active one is set, so at most one stays lit whichever was
    // lit before.
    for (const auto& view : subviews())
        if (auto* cell = dynamic_cast<TTTQuadrantView*>(view.get())) cell->setHighlighted(false);
    TTTQuadrantView* active = quadrantViewAtLocation(activeLocation);
    if (!active) return;
    active->setHighlighted(true);
    const gfx::Rect frame = active->frame();
    // The clip lasts until the restore below; without the pair it would also limit whatever is
    // drawn later in this context.
    context.save();
    context.clipToRect(frame);
    const double x = frame.origin.x + frame.size.width / 2;
    context.drawLinearGradient({{0, gfx::Color::rgb(0, 0.459, 0.968)}, {1, gfx::Color::rgb(0, 0.265, 0.897)}},
                               {x, frame.origin.y}, {x, frame.origin.y + frame.size.height});
    context.restore();
}
