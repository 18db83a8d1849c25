/*
 * Shows a region of coordinates as a grid with annotation views and one shared callout on top.
 * Points and coordinates are related linearly through region_ and the view's bounds, and drawing,
 * placing and pin dropping all use the same conversion. showAnnotationViews() gives views to
 * annotations near the region and puts the others' views aside for reuse. A change of region only
 * marks the view for layout and display; layoutSubviews() then updates the views and their places.
 * Selection belongs to the annotation, not its view, and layoutCallout() derives the callout from
 * it.
 */
#include "ui/MapView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "graphics/Context.h"
#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kPinWidth = 32, kPinHeight = 39;
// layoutCallout() relies on this height: 4 above, a title of 20, a subtitle of 16 and 4 below make
// 44.
constexpr double kCalloutHeight = 44;
constexpr double kCalloutMaxWidth = 280;

// A grid step of 1, 2 or 5 times a power of ten, giving about `lines` lines over `extent`.
double gridStep(double extent, int lines) {
    // log10 below needs a positive value.
    if (extent <= 0) return 1;
    // For an extent of 10 and 6 lines, raw is 1.67 and power 1, so the step is 2. For 360, raw is
    // 60 and power 10; 50 is too small, so the step becomes 100.
    const double raw = extent / lines;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

}  // namespace

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

void AnnotationView::touchesEnded(const TouchSet&, const Event&) {
    // map_ is null while the view is set aside or after its map is gone, and the tap is then
    // ignored.
    if (map_) map_->tapped(*this);
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setBounds({0, 0, kPinWidth, kPinHeight});
    // The needle's tip, at the bottom left of the head, stands on the point.
    centerOffset = {8, -16};
}

void PinAnnotationView::draw(gfx::Context& context, const gfx::Rect&) {
    // Any colour other than Red or Green gets the purple head.
    const gfx::Color head = pinColor == PinAnnotationColor::Red     ? gfx::Color::rgb(0.85, 0.1, 0.1)
                            : pinColor == PinAnnotationColor::Green ? gfx::Color::rgb(0.1, 0.7, 0.2)
                                                                    : gfx::Color::rgb(0.55, 0.2, 0.75);
    context.setStrokeColor(gfx::Color::gray());
    context.setLineWidth(2);
    // Tied to the size and centerOffset set in the constructor: the view's origin lies at (8 - 16,
    // -16 - 19.5) = (-8, -35.5) from the coordinate, so the needle's foot at (7, 35) comes within
    // about a point of it.
    context.strokeLineSegments({{7, 35}, {9, 14}});
    context.setFillColor(head);
    context.fillEllipse({2, 2, 14, 14});
    context.setFillColor(gfx::Color::white(1, 0.6));
    context.fillEllipse({5, 5, 4, 4});
}

MapView::MapView() { setUp(); }

MapView::MapView(const gfx::Rect& frame) : View(frame) { setUp(); }

MapView::~MapView() {
    // The timer's callback captures this map, and annotation views held elsewhere can outlive it,
    // so both links are cut here.
    regionTimer_.cancel();
    for (auto& [annotation, view] : views_) view->map_ = nullptr;
}

void MapView::setUp() {
    setBackgroundColor(gfx::Color::rgb(0.93, 0.91, 0.86));
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    callout_ = std::make_shared<View>();
    callout_->setBackgroundColor(gfx::Color::black().withAlpha(0.8));
    callout_->layer().setCornerRadius(8);
    callout_->setHidden(true);
    calloutTitle_ = std::make_shared<Label>();
    calloutTitle_->setFont(gfx::Font::boldSystemFontOfSize(15));
    calloutTitle_->setTextColor(gfx::Color::white());
    calloutTitle_->setBackgroundColor(gfx::Color::clear());
    calloutSubtitle_ = std::make_shared<Label>();
    calloutSubtitle_->setFont(gfx::Font::systemFontOfSize(12));
    calloutSubtitle_->setTextColor(gfx::Color::white());
    calloutSubtitle_->setBackgroundColor(gfx::Color::clear());
    callout_->addSubview(calloutTitle_);
    callout_->addSubview(calloutSubtitle_);
    addSubview(callout_);

    auto press = std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer& g) {
        // Began comes once per press, so holding or moving the finger places no further pins.
        if (userCanPlacePin && g.state() == GestureState::Began) placePin(g.locationInView(this));
    });
    addGestureRecognizer(press);
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    auto delegate = delegate_.lock();
    // Told before region_ changes, so the delegate can still read the old region.
    if (delegate) delegate->mapView_regionWillChangeAnimated(*this, animated);
    region_ = region;
    region_.center.latitude = std::clamp(region_.center.latitude, -90.0, 90.0);
    // The lower limits keep the spans above zero, since the coordinate conversion divides by them.
    // A span of 0 becomes 1e-6.
    region_.span.latitudeDelta = std::clamp(region_.span.latitudeDelta, 1e-6, 180.0);
    region_.span.longitudeDelta = std::clamp(region_.span.longitudeDelta, 1e-6, 360.0);
    setNeedsLayout();
    setNeedsDisplay();
    // Drops a did-change call still waiting from an earlier animated change, so a quick series of
    // them ends in a single call, for the last.
    regionTimer_.cancel();
    if (!animated) {
        if (delegate) delegate->mapView_regionDidChangeAnimated(*this, false);
        return;
    }
    // region_ already holds the new value; only the delegate's call waits for the duration.
    regionTimer_ = ns::performAfter(kRegionAnimationDuration, [this] {
        if (auto d = delegate_.lock()) d->mapView_regionDidChangeAnimated(*this, true);
    });
}

void MapView::setCenterCoordinate(LocationCoordinate2D center, bool animated) {
    setRegion({center, region_.span}, animated);
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) { addAnnotations({annotation}); }

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    // Null entries are skipped, and so are objects already on the map; two different objects with
    // equal coordinates both stay.
    for (const auto& a : annotations)
        if (a && std::find(annotations_.begin(), annotations_.end(), a) == annotations_.end()) annotations_.push_back(a);
    showAnnotationViews();
}

void MapView::removeAnnotation(const Annotation* annotation) {
    // Deselecting comes first, while the view is still in views_, or the delegate would not hear
    // of it. The list entry goes last, as it may be what keeps the annotation alive.
    if (selected_.get() == annotation) deselectAnnotation(annotation, false);
    putAside(annotation);
    std::erase_if(annotations_, [&](const auto& a) { return a.get() == annotation; });
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation* annotation) const {
    const auto it = views_.find(annotation);
    return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    const auto it = reusable_.find(identifier);
    if (it == reusable_.end()) return nullptr;
    auto view = it->second;
    reusable_.erase(it);
    view->prepareForReuse();
    return view;
}

// With a centre latitude of 50 and a span of 10, the map shows 45 to 55 but views are kept from 40
// to 60.
bool MapView::isInRegion(LocationCoordinate2D c) const {
    // A margin of half the region keeps views of points just outside ready for a small move.
    return std::abs(c.latitude - region_.center.latitude) <= region_.span.latitudeDelta &&
           std::abs(c.longitude - region_.center.longitude) <= region_.span.longitudeDelta;
}

void MapView::putAside(const Annotation* annotation) {
    const auto it = views_.find(annotation);
    if (it == views_.end()) return;
    auto view = it->second;
    views_.erase(it);
    view->removeFromSuperview();
    view->selected_ = false;
    // A view in the reuse pool must not report taps to the map.
    view->map_ = nullptr;
    reusable_.emplace(view->reuseIdentifier(), view);
}

void MapView::showAnnotationViews() {
    auto delegate = delegate_.lock();
    // Views that left the region go to the pool first, so the loop below can reuse them for
    // annotations that came in.
    for (const auto& a : annotations_)
        if (!isInRegion(a->coordinate())) putAside(a.get());
    std::vector<std::shared_ptr<AnnotationView>> added;
    for (const auto& a : annotations_) {
        if (views_.count(a.get()) || !isInRegion(a->coordinate())) continue;
        // This call runs while annotations_ is being walked, so the delegate must not add or
        // remove annotations in it.
        std::shared_ptr<AnnotationView> view = delegate ? delegate->mapView_viewForAnnotation(*this, a) : nullptr;
        if (!view) {
            // Without a view from the delegate, a pooled or new pin is used. A pooled view under
            // "pin" that is not a PinAnnotationView fails the cast and is let go.
            auto pin = std::dynamic_pointer_cast<PinAnnotationView>(dequeueReusableAnnotationViewWithIdentifier("pin"));
            if (!pin) pin = std::make_shared<PinAnnotationView>(a, "pin");
            pin->canShowCallout = true;
            view = pin;
        }
        // A reused view may still carry its former annotation, and placeView() reads the
        // coordinate from the view's own.
        view->setAnnotation(a);
        view->map_ = this;
        views_[a.get()] = view;
        // Below the callout, so that a pin added later does not cover it.
        insertSubviewBelow(view, callout_.get());
        placeView(*view);
        if (auto* pin = dynamic_cast<PinAnnotationView*>(view.get()); pin && pin->animatesDrop) {
            // The pin falls from above the map to its place.
            const gfx::Point end = pin->center();
            // Starts one map height above its place: with an end at y 200 on a map 480 high, the
            // pin starts at -280.
            pin->setCenter({end.x, end.y - bounds().size.height});
            View::animate(PinAnnotationView::kDropDuration, [pin, end] { pin->setCenter(end); });
        }
        added.push_back(view);
    }
    // One call for the whole batch, after the new views are in the hierarchy, and none if nothing
    // was added.
    if (!added.empty() && delegate) delegate->mapView_didAddAnnotationViews(*this, added);
    layoutCallout();
}

void MapView::placeView(AnnotationView& view) const {
    const gfx::Point p = convertCoordinate_toPointToView(view.annotation()->coordinate(), this);
    view.setCenter({p.x + view.centerOffset.x, p.y + view.centerOffset.y});
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool) {
    if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end()) return;
    if (selected_ == annotation) return;
    // The old selection ends first, so the delegate hears of the deselection before the new
    // selection.
    if (selected_) deselectAnnotation(selected_.get(), false);
    selected_ = annotation;
    // An annotation outside the kept area has no view: it is still selected, but the delegate is
    // not told.
    if (auto view = viewForAnnotation(annotation.get())) {
        view->selected_ = true;
        if (auto delegate = delegate_.lock()) delegate->mapView_didSelectAnnotationView(*this, *view);
    }
    layoutCallout();
}

void MapView::deselectAnnotation(const Annotation* annotation, bool) {
    if (!selected_ || selected_.get() != annotation) return;
    // Cleared before the delegate is called, so selectedAnnotations() is already empty then. If
    // the delegate selects another annotation, layoutCallout() below works from that one.
    selected_.reset();
    if (auto view = viewForAnnotation(annotation)) {
        view->selected_ = false;
        if (auto delegate = delegate_.lock()) delegate->mapView_didDeselectAnnotationView(*this, *view);
    }
    layoutCallout();
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
    return selected_ ? std::vector<std::shared_ptr<Annotation>>{selected_} : std::vector<std::shared_ptr<Annotation>>{};
}

View* MapView::calloutView() const { return callout_->isHidden() ? nullptr : callout_.get(); }

void MapView::layoutCallout() {
    auto view = selected_ ? viewForAnnotation(selected_.get()) : nullptr;
    const std::string title = selected_ ? selected_->title() : std::string();
    // With the view put aside the callout hides, but selected_ stays, so it can return once the
    // annotation has a view again.
    if (!view || !view->canShowCallout || title.empty()) {
        callout_->setHidden(true);
        return;
    }
    const std::string subtitle = selected_->subtitle();
    calloutTitle_->setText(title);
    calloutSubtitle_->setText(subtitle);
    const double textWidth =
        std::max(calloutTitle_->sizeThatFits({1e6, 20}).width, calloutSubtitle_->sizeThatFits({1e6, 16}).width);
    // Leaves 10 on each side: text 100 wide gives 120, while text 300 wide is held to 280 and its
    // labels to 260.
    const double width = std::min(kCalloutMaxWidth, textWidth + 20);
    // Without a subtitle the title is centred: 12 + 20 + 12 = 44.
    calloutTitle_->setFrame({10, subtitle.empty() ? 12.0 : 4.0, width - 20, 20});
    calloutSubtitle_->setFrame({10, 24, width - 20, 16});
    calloutSubtitle_->setHidden(subtitle.empty());
    const gfx::Rect pin = view->frame();
    // For a standard pin, minX() + 8 is the coordinate's x. With minX() 12 and a width of 120, the
    // centred x of -40 becomes 0. The inner max keeps the upper limit from falling below 0 on a
    // map narrower than the callout, which std::clamp does not allow.
    const double x = std::clamp(pin.minX() + 8 - width / 2, 0.0, std::max(0.0, bounds().size.width - width));
    callout_->setFrame({x, pin.minY() - kCalloutHeight - 2, width, kCalloutHeight});
    callout_->setHidden(false);
    bringSubviewToFront(callout_.get());
}

// Latitude grows upwards and y downwards, so y is measured from the north edge. With a centre of
// 50, a span of 10 and a height of 400, north is 55 and latitude 52.5 gives y = 2.5 / 10 * 400 =
// 100.
gfx::Point MapView::convertCoordinate_toPointToView(LocationCoordinate2D c, const View* view) const {
    const gfx::Size size = bounds().size;
    const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
    const double north = region_.center.latitude + region_.span.latitudeDelta / 2;
    const gfx::Point here{(c.longitude - west) / region_.span.longitudeDelta * size.width,
                          (north - c.latitude) / region_.span.latitudeDelta * size.height};
    return view == this ? here : convertPoint(here, view);
}

LocationCoordinate2D MapView::convertPoint_toCoordinateFromView(gfx::Point point, const View* view) const {
    const gfx::Point here = view == this ? point : convertPointFrom(point, view);
    const gfx::Size size = bounds().size;
    const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
    const double north = region_.center.latitude + region_.span.latitudeDelta / 2;
    // The reverse of the conversion above: y 100 of 400 gives 55 - 0.25 * 10 = 52.5. The max
    // avoids a division by zero while the map has no size.
    return {north - here.y / std::max(1.0, size.height) * region_.span.latitudeDelta,
            west + here.x / std::max(1.0, size.width) * region_.span.longitudeDelta};
}

void MapView::placePin(gfx::Point point) {
    const LocationCoordinate2D c = convertPoint_toCoordinateFromView(point, this);
    if (placedPin_) {
        // Moved: the pin drops anew at its new place.
        if (selected_ == placedPin_) deselectAnnotation(placedPin_.get(), false);
        // Without its view the annotation counts as new to showAnnotationViews(), which then gives
        // it one at the new place.
        putAside(placedPin_.get());
    } else {
        placedPin_ = std::make_shared<PointAnnotation>();
        annotations_.push_back(placedPin_);
    }
    // Coordinate and title must be set before the two calls below: the first tests the coordinate
    // against the region, and the second shows no callout for an empty title.
    placedPin_->coordinate_ = c;
    placedPin_->title_ = fmt::format("{:.6f}, {:.6f}", c.latitude, c.longitude);
    showAnnotationViews();
    selectAnnotation(placedPin_, true);
    if (auto delegate = delegate_.lock()) delegate->mapView_didPlacePin(*this, placedPin_);
}

void MapView::tapped(AnnotationView& view) {
    if (view.annotation()) selectAnnotation(view.annotation(), true);
}

void MapView::touchesEnded(const TouchSet&, const Event&) {
    // A tap on the map itself closes the callout.
    if (selected_) deselectAnnotation(selected_.get(), true);
}

void MapView::layoutSubviews() {
    showAnnotationViews();
    // showAnnotationViews() places only the views it adds, so those already shown are moved here
    // after a change of region or size. The callout follows their new frames and is therefore laid
    // out again afterwards.
    for (auto& [annotation, view] : views_) placeView(*view);
    layoutCallout();
}

void MapView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Size size = bounds().size;
    const double latStep = gridStep(region_.span.latitudeDelta, 6);
    const double lonStep = gridStep(region_.span.longitudeDelta, 6);
    const double south = region_.center.latitude - region_.span.latitudeDelta / 2;
    const double west = region_.center.longitude - region_.span.longitudeDelta / 2;
    std::vector<gfx::Point> lines;
    // Starts at the first multiple of the step inside the region: from a south of 47.3 with a span
    // of 10 the step is 2, and lines fall on 48, 50, 52, 54 and 56.
    for (double lat = std::ceil(south / latStep) * latStep; lat <= south + region_.span.latitudeDelta; lat += latStep) {
        const double y = convertCoordinate_toPointToView({lat, west}, this).y;
        // Each pair of points is one segment, so points must be added in twos.
        lines.insert(lines.end(), {{0, y}, {size.width, y}});
    }
    for (double lon = std::ceil(west / lonStep) * lonStep; lon <= west + region_.span.longitudeDelta; lon += lonStep) {
        const double x = convertCoordinate_toPointToView({south, lon}, this).x;
        lines.insert(lines.end(), {{x, 0}, {x, size.height}});
    }
    context.setStrokeColor(gfx::Color::white(1, 0.9));
    context.setLineWidth(1);
    context.strokeLineSegments(lines);
}

}  // namespace ui
