/*
 * Lets the user choose a crop rectangle over a picture by dragging. The selection view's frame is
 * the state that counts: a touch becomes a step from the last point, adjusted() cuts the step to
 * what is allowed, apply() changes the frame, and redraw() carries it to the mask and the handles.
 * Code that changes that frame must call redraw() afterwards, or they stay behind. The selection
 * and handles use this view's coordinates, while the mask and cropRect() use the picture's, which
 * start one handle radius further in.
 */
#include "JQDImageEditor/PhotoCropSelectView.h"

#include "JQDImageEditor/EditorInterface.h"
#include "graphics/Context.h"
#include "ui/Touch.h"

#include <cmath>
#include <limits>

namespace {

// Shared by every selection view: set from the frame whenever one is placed.
gfx::Size gMinimumSize;

// How far beyond the corner handles' outer edges a touch still counts.
constexpr double kHandleSlack = 2;
// The strip inside the selection's border where a touch goes to the view it hit instead of moving
// the whole selection.
constexpr double kInnerBand = 10;

// Height divided by width: the 1.25 of type 9 makes a selection 100 wide 125 high. Type 0 follows
// the picture, or falls back to 4:3 when a side is zero; an unknown type keeps the slope in force.
double slopeOfType(int type, double previous, gfx::Size picture) {
    switch (type) {
        case 0:
            return picture.width != 0 && picture.height != 0 ? picture.height / picture.width : 4.0 / 3.0;
        case 1: case 7: return 4.0 / 3.0;
        case 2: case 3: return 1.0;
        case 4: return 2.0 / 3.0;
        case 5: return 1.5;
        case 6: return 0.75;
        case 8: return 1.4;
        case 9: return 1.25;
        case 10: return 0.5625;
        default: return previous;
    }
}

}  // namespace

void MyCustomView::drawLines() {
    drawLines_ = true;
    setNeedsDisplay();
}

void MyCustomView::clearLines() {
    drawLines_ = false;
    setNeedsDisplay();
}

// The points go in pairs, the start and end of each line. A 300 by 150 rectangle at the origin
// gives lines across at y 50 and 100, and down at x 100 and 200.
void MyCustomView::calcLinePoints(const gfx::Rect& r) {
    points_ = {gfx::Point{0, r.height() / 3}, gfx::Point{r.maxX(), r.height() / 3},
               gfx::Point{0, 2 * r.height() / 3}, gfx::Point{r.maxX(), 2 * r.height() / 3},
               gfx::Point{r.width() / 3, 0}, gfx::Point{r.width() / 3, r.maxY()},
               gfx::Point{2 * r.width() / 3, 0}, gfx::Point{2 * r.width() / 3, r.maxY()}};
}

void MyCustomView::showLines(gfx::Context& context, const gfx::Rect& rect) {
    layer().setBorderWidth(1);
    layer().setBorderColor(gfx::Color::white(1, 0.8));
    calcLinePoints(rect);
    const std::vector<gfx::Point> lines(points_.begin(), points_.end());
    // The wide dark stroke must come first: the thin white one then covers its middle and leaves a
    // faint 1-point edge on both sides, which keeps the grid visible on light pictures.
    context.setStrokeColor(gfx::Color::black().withAlpha(0.2));
    context.setLineWidth(3);
    context.strokeLineSegments(lines);
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(1);
    context.strokeLineSegments(lines);
}

void MyCustomView::hideLines(gfx::Context&, const gfx::Rect&) {
    layer().setBorderWidth(0);
    layer().setBorderColor(gfx::Color::clear());
    // Nothing is drawn: the window's picture shows through. Clearing here would erase the picture beneath too,
    // since views draw into the one picture of the window.
}

void MyCustomView::draw(gfx::Context& context, const gfx::Rect&) {
    if (drawLines_)
        showLines(context, bounds());
    else
        hideLines(context, bounds());
}

CropMaskView::CropMaskView(const gfx::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void CropMaskView::setCropRect(const gfx::Rect& rect) {
    cropRect_ = rect;
    setNeedsDisplay();
}

void CropMaskView::draw(gfx::Context& context, const gfx::Rect&) {
    // Dark everywhere but the window, which shows the picture undimmed.
    context.setFillColor(gfx::Color::black().withAlpha(0.7));
    context.beginPath();
    context.addRect(bounds());
    context.addRect(cropRect_);
    // Under the even-odd rule a point in the window lies in both rectangles and stays unfilled,
    // while one outside it lies in the bounds alone and is darkened.
    context.fillPath(gfx::FillRule::EvenOdd);
}

PhotoCropSelectView::PhotoCropSelectView(const gfx::Rect& frame) {
    // Comes first because it measures the handle radius and sets the frame, from which
    // loadSubviews() takes its bounds and limits.
    setImageFrame(frame);
    imageViewFrame_ = frame;
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setTag(kTag);
    loadSubviews();
    // With any other start value equal to the type set next, setType() would return early and no
    // first selection would be made.
    type_ = -1;
    setType(0);
}

gfx::Size PhotoCropSelectView::minimumSize() { return gMinimumSize; }

void PhotoCropSelectView::setImageFrame(const gfx::Rect& frame) {
    // A picture 300 by 30 gives a minimum of 50 by 30.
    gMinimumSize = {std::min(frame.width(), 50.0), std::min(frame.height(), 50.0)};
    const double r = connerRadius();
    // Negative insets grow the frame, so that handles centred on the picture's edge still lie
    // inside this view. With a radius of 10, a 100 by 100 picture gets a view of 120 by 120.
    setFrame(frame.insetBy(-r, -r));
    // The constructor's call comes before the mask exists.
    if (maskView_) maskView_->setFrame(limits());
}

gfx::Image::Ptr PhotoCropSelectView::cropImageWithIndex(int index) {
    if (index >= 1 && index <= 4) return EditorInterface::imageNamed("crop_corner.png");
    if (index == 5 || index == 6) return EditorInterface::imageNamed("crop_edge_v.png");
    if (index == 7 || index == 8) return EditorInterface::imageNamed("crop_edge_h.png");
    return nullptr;
}

// Measured from the corner picture once and then kept. limits() and redraw() read `radiusValue_`
// directly, so this must have run before them, which the constructor sees to. A missing picture
// gives 0 and is looked up again on the next call.
double PhotoCropSelectView::connerRadius() {
    if (radiusValue_ > 0) return radiusValue_;
    const auto corner = cropImageWithIndex(1);
    radiusValue_ = corner ? corner->size().width / 2 : 0;
    return radiusValue_;
}

gfx::Rect PhotoCropSelectView::limits() const {
    const double r = radiusValue_;
    return {r, r, bounds().width() - 2 * r, bounds().height() - 2 * r};
}

// Read from the mask because redraw() has already shifted the selection into the picture's
// coordinates there.
gfx::Rect PhotoCropSelectView::cropRect() const { return maskView_ ? maskView_->cropRect() : gfx::Rect(); }

void PhotoCropSelectView::setCropRect(const gfx::Rect& rect) {
    const double r = connerRadius();
    selection_->setFrame(rect.offsetBy(r, r).intersection(limits()));
    redraw();
}

void PhotoCropSelectView::initCropRectSize() {
    const gfx::Rect s = selection_->frame();
    if (s.width() != 0 || s.height() != 0) return;
    const gfx::Size size = limits().size;
    selection_->setFrame({s.midX() - size.width / 2, s.midY() - size.height / 2, size.width, size.height});
    redraw();
}

void PhotoCropSelectView::loadSubviews() {
    selection_ = std::make_shared<MyCustomView>(gfx::Rect(bounds().midX(), bounds().midY(), 0, 0));
    selection_->setTag(0);
    selection_->setBackgroundColor(gfx::Color::clear());
    selection_->setOpaque(false);
    // Touches inside the selection are recognised by position, in currentIsSelectView().
    selection_->setUserInteractionEnabled(false);
    addSubview(selection_);
    touchViews_[0] = selection_;
    // The tag, the index in `touchViews_` and the later `touchTag_` are the same number, 0 being
    // the selection; adjusted() and apply() rely on it.
    for (int i = 1; i <= 8; ++i) {
        auto handle = std::make_shared<ui::ImageView>(cropImageWithIndex(i));
        handle->setTag(i);
        handle->setUserInteractionEnabled(true);
        addSubview(handle);
        touchViews_[static_cast<std::size_t>(i)] = handle;
    }
    maskView_ = std::make_shared<CropMaskView>(limits());
    // Made last but inserted at the bottom, so the dimming does not cover the selection and the
    // handles.
    insertSubview(maskView_, 0);
}

void PhotoCropSelectView::switchLRTB() {
    // An edge handle moves one side alone and would break a fixed ratio, so edges are offered for
    // type 0 only.
    for (int i = 5; i <= 8; ++i) touchViews_[static_cast<std::size_t>(i)]->setHidden(type_ != 0);
}

void PhotoCropSelectView::setType(int type) {
    // Choosing the current type again keeps the selection as the user dragged it.
    if (type == type_) return;
    type_ = type;
    const gfx::Size picture = imageViewFrame_.size;
    const gfx::Point centre{bounds().midX(), bounds().midY()};
    switchLRTB();
    slope_ = slopeOfType(type, slope_, picture);
    double a = 100;
    // Finds the widest selection of this slope that fits. For a 400 by 200 picture and slope 1,
    // 200 is less than 400, so the height decides and the width is 200 / 1 = 200. The 100 remains
    // only for a picture with no size.
    if (picture.width != 0 || picture.height != 0)
        a = picture.height < picture.width * slope_ ? picture.height / slope_ : picture.width;
    // Only the size matters here; setCenter() replaces the origin.
    selection_->setFrame({0, 100, a, a * slope_});
    selection_->setCenter(centre);
    redraw();
}

void PhotoCropSelectView::redraw() {
    const double r = radiusValue_;
    const gfx::Rect s = selection_->frame();
    // The mask's own origin lies at one radius in from this view's, so the radius is taken off
    // both coordinates.
    maskView_->setCropRect(s.offsetBy(-r, -r));
    // In the order of the handle tags, 1 to 8.
    const gfx::Point centres[] = {{s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.minX(), s.maxY()},
                                  {s.maxX(), s.maxY()}, {s.minX(), s.midY()}, {s.maxX(), s.midY()},
                                  {s.midX(), s.minY()}, {s.midX(), s.maxY()}};
    for (int i = 1; i <= 8; ++i) touchViews_[static_cast<std::size_t>(i)]->setCenter(centres[i - 1]);
    selection_->setNeedsDisplay();
    setNeedsDisplay();
}

bool PhotoCropSelectView::touchOutOfCropRect(gfx::Point p) const {
    // The top-left and bottom-right handles span the whole area. If a handle reaches 10 points out
    // from the selection's corner, a touch 12 points out is already outside.
    const gfx::Rect topLeft = touchViews_[1]->frame(), bottomRight = touchViews_[4]->frame();
    return p.x <= topLeft.minX() - kHandleSlack || p.x >= bottomRight.maxX() + kHandleSlack ||
           p.y <= topLeft.minY() - kHandleSlack || p.y >= bottomRight.maxY() + kHandleSlack;
}

// A selection no more than 20 points wide or high has no such inner area.
bool PhotoCropSelectView::currentIsSelectView(gfx::Point p) const {
    const gfx::Rect s = selection_->frame();
    return p.x > s.minX() + kInnerBand && p.x < s.maxX() - kInnerBand && p.y > s.minY() + kInnerBand &&
           p.y < s.maxY() - kInnerBand;
}

// A positive step lowers the top edge and shrinks the selection. With a height of 80 and a minimum
// of 50, a step of 29 passes but 30 becomes 0. A step past the picture's edge is cut to end
// exactly on it.
gfx::Point PhotoCropSelectView::adjustTop(gfx::Point d) const {
    const gfx::Rect s = selection_->frame(), l = limits();
    if (d.y + s.minY() <= l.minY())
        d.y = l.minY() - s.minY();
    else if (gMinimumSize.height >= s.height() - d.y)
        d.y = 0;
    return d;
}

// The signs are reversed from adjustTop(): here a positive step makes the selection grow.
gfx::Point PhotoCropSelectView::adjustBottom(gfx::Point d) const {
    const gfx::Rect s = selection_->frame(), l = limits();
    if (d.y + s.maxY() >= l.maxY())
        d.y = l.maxY() - s.maxY();
    else if (gMinimumSize.height >= s.height() + d.y)
        d.y = 0;
    return d;
}

// Leaves d.y alone, as the top and bottom rules leave d.x, so adjustCorner() can chain one of each
// in either order.
gfx::Point PhotoCropSelectView::adjustLeft(gfx::Point d) const {
    const gfx::Rect s = selection_->frame(), l = limits();
    if (d.x + s.minX() <= l.minX())
        d.x = l.minX() - s.minX();
    else if (gMinimumSize.width >= s.width() - d.x)
        d.x = 0;
    return d;
}

gfx::Point PhotoCropSelectView::adjustRight(gfx::Point d) const {
    const gfx::Rect s = selection_->frame(), l = limits();
    if (d.x + s.maxX() >= l.maxX())
        d.x = l.maxX() - s.maxX();
    else if (gMinimumSize.width >= s.width() + d.x)
        d.x = 0;
    return d;
}

gfx::Point PhotoCropSelectView::adjustCorner(gfx::Point d, bool top, bool left) const {
    const auto rules = [&](gfx::Point p) {
        p = top ? adjustTop(p) : adjustBottom(p);
        return left ? adjustLeft(p) : adjustRight(p);
    };
    const gfx::Point u = rules(d);
    // Projection on the diagonal from the opposite corner to the dragged one: the shape is kept.
    const gfx::Rect s = selection_->frame();
    const double ex = left ? -s.width() : s.width(), ey = top ? -s.height() : s.height();
    const double length = std::hypot(ex, ey);
    // A selection without a size has no diagonal, and the division below would be by zero.
    if (length == 0) return {0, 0};
    // For a 100 by 100 selection dragged at its bottom-right corner by (20, 0), this is 2000 /
    // 20000 = 0.1, a step of (10, 10).
    const double along = (u.x * ex + u.y * ey) / (length * length);
    const gfx::Point k{along * ex, along * ey};
    // The projection can move an axis the finger did not, so the rules are applied again to the
    // projected step.
    const gfx::Point v = rules(k);
    // The smallest share of the step that the rules let through on either axis. If (10, 10) has
    // only 4 points of room to the right, the share is 0.4 and the step (4, 4); a step refused on
    // one axis is refused on both. An axis without movement is left out, as it would divide by
    // zero.
    double m = std::numeric_limits<double>::infinity();
    if (k.x != 0) m = std::min(m, std::abs(v.x) / std::abs(k.x));
    if (k.y != 0) m = std::min(m, std::abs(v.y) / std::abs(k.y));
    // A step that runs into a limit is shortened along the diagonal as a whole, so the shape stays.
    return m < 1 ? gfx::Point{k.x * m, k.y * m} : k;
}

gfx::Point PhotoCropSelectView::adjusted(gfx::Point d) const {
    const gfx::Rect s = selection_->frame(), l = limits();
    switch (touchTag_) {
        // Moving keeps the size, so only the picture's edges matter, each axis by itself: with the
        // right edge at 90 and the limit at 100, a step of 25 becomes 10.
        case 0:
            if (d.x + s.minX() <= l.minX())
                d.x = l.minX() - s.minX();
            else if (d.x + s.maxX() >= l.maxX())
                d.x = l.maxX() - s.maxX();
            if (d.y + s.minY() <= l.minY())
                d.y = l.minY() - s.minY();
            else if (d.y + s.maxY() >= l.maxY())
                d.y = l.maxY() - s.maxY();
            return d;
        case 1: return adjustCorner(d, true, true);
        case 2: return adjustCorner(d, true, false);
        case 3: return adjustCorner(d, false, true);
        case 4: return adjustCorner(d, false, false);
        case 5: return adjustLeft(d);
        case 6: return adjustRight(d);
        case 7: return adjustTop(d);
        // Tag 8, since handleMovePoint() lets only 0 to 8 through.
        default: return adjustBottom(d);
    }
}

void PhotoCropSelectView::apply(gfx::Point d) {
    if (d.x == 0 && d.y == 0) return;
    gfx::Rect s = selection_->frame();
    // A corner's tag sets two of these flags, so both of its sides move below.
    const bool top = touchTag_ == 1 || touchTag_ == 2 || touchTag_ == 7;
    const bool bottom = touchTag_ == 3 || touchTag_ == 4 || touchTag_ == 8;
    const bool left = touchTag_ == 1 || touchTag_ == 3 || touchTag_ == 5;
    const bool right = touchTag_ == 2 || touchTag_ == 4 || touchTag_ == 6;
    if (touchTag_ == 0) s = s.offsetBy(d.x, d.y);
    // Origin and height change by opposite amounts, which holds the bottom edge still: y 10 and
    // height 80 with a step of 5 become 15 and 75.
    if (top) s = {s.x(), s.y() + d.y, s.width(), s.height() - d.y};
    if (bottom) s.size.height += d.y;
    if (left) s = {s.x() + d.x, s.y(), s.width() - d.x, s.height()};
    if (right) s.size.width += d.x;
    selection_->setFrame(s);
}

bool PhotoCropSelectView::handleMovePoint(gfx::Point p) {
    // Drops a drag on a view that is neither the selection nor a handle, such as this view itself
    // with its tag of 111111.
    if (touchTag_ < 0 || touchTag_ >= 9) return false;
    apply(adjusted({p.x - beginPoint_.x, p.y - beginPoint_.y}));
    return true;
}

void PhotoCropSelectView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    const auto& touch = touches.front();
    const gfx::Point p = touch->locationInView(this);
    const auto touched = touch->view();
    const int touchedTag = touched ? touched->tag() : -1;
    if (event.allTouches().size() == 1 && (touchedTag < 0 || touchOutOfCropRect(p))) return;
    beginCancelTouching_ = true;
    // A fade from an earlier touch may have set the alpha to 0.
    selection_->setAlpha(1);
    selection_->drawLines();
    // Position goes before the view that was hit: well inside the selection a touch moves it,
    // whatever lies there.
    touchTag_ = currentIsSelectView(p) ? 0 : touchedTag;
    beginPoint_ = p;
}

void PhotoCropSelectView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    const auto& touch = touches.front();
    const auto touched = touch->view();
    if ((touched && touched->tag() < 0) || event.allTouches().size() > 1 || !beginCancelTouching_) return;
    const gfx::Point p = touch->locationInView(this);
    handleMovePoint(p);
    // Earlier steps are already in the selection's frame, so the next one is measured from here
    // and not from where the drag began.
    beginPoint_ = p;
    redraw();
}

void PhotoCropSelectView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    beginCancelTouching_ = false;
    clearLinesWithAnimation();
}

void PhotoCropSelectView::clearLinesWithAnimation() {
    // The completion runs after the fade, when this view may be gone; a weak pointer lets it find
    // that out without keeping the view alive.
    const std::weak_ptr<PhotoCropSelectView> self = sharedAs<PhotoCropSelectView>();
    ui::View::animate(0.5, 0.5, 0, [this] { selection_->setAlpha(0); }, [self](bool) {
        auto view = self.lock();
        if (!view) return;
        // A touch that began in the meantime keeps the grid.
        if (!view->beginCancelTouching_) view->selection_->clearLines();
        // With the lines off the selection draws nothing, so full alpha shows no grid and leaves
        // it ready for the next touch.
        view->selection_->setAlpha(1);
    });
}
