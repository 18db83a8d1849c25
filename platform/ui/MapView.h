#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class MapView;

struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
};
struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};
struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
};

// Something placed on a map.
class Annotation {
public:
    virtual ~Annotation() = default;
    virtual LocationCoordinate2D coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// An annotation that is just its fields.
class PointAnnotation : public Annotation {
public:
    LocationCoordinate2D coordinate() const override { return coordinate_; }
    std::string title() const override { return title_; }
    std::string subtitle() const override { return subtitle_; }
    LocationCoordinate2D coordinate_;
    std::string title_, subtitle_;
};

// The view that marks an annotation on the map, placed with its centre on the annotation's point (plus the
// centre offset). A map puts aside the views of annotations it no longer shows, for reuse by their identifier.
class AnnotationView : public View {
public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<Annotation> annotation) { annotation_ = std::move(annotation); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    bool canShowCallout = false;
    gfx::Point centerOffset;
    bool isSelected() const { return selected_; }

    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    friend class MapView;
    std::shared_ptr<Annotation> annotation_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    MapView* map_ = nullptr;
};

enum class PinAnnotationColor { Red, Green, Purple };

// A pin stuck into the map at the annotation's point; it can drop in from above when it appears.
class PinAnnotationView : public AnnotationView {
public:
    PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    PinAnnotationColor pinColor = PinAnnotationColor::Red;
    bool animatesDrop = false;
    static constexpr double kDropDuration = 0.3;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // Null: the map's own red pin.
    virtual std::shared_ptr<AnnotationView> mapView_viewForAnnotation(MapView&, const std::shared_ptr<Annotation>&) {
        return nullptr;
    }
    virtual void mapView_didAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<AnnotationView>>&) {}
    virtual void mapView_didSelectAnnotationView(MapView&, AnnotationView&) {}
    virtual void mapView_didDeselectAnnotationView(MapView&, AnnotationView&) {}
    virtual void mapView_regionWillChangeAnimated(MapView&, bool /*animated*/) {}
    virtual void mapView_regionDidChangeAnimated(MapView&, bool /*animated*/) {}
    // The person placed the map's pin (see userCanPlacePin).
    virtual void mapView_didPlacePin(MapView&, const std::shared_ptr<PointAnnotation>&) {}
};

enum class MapType { Standard, Satellite, Hybrid };

// A map without tiles: a grid of latitude and longitude lines over the region shown, the annotations' views, and
// the callout of the selected one. Regions map linearly onto the view. With userCanPlacePin, a long press puts the
// map's own pin there (or moves it) and selects it.
class MapView : public View {
public:
    MapView();
    explicit MapView(const gfx::Rect& frame);
    ~MapView() override;

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    MapType mapType = MapType::Standard;
    bool zoomEnabled = true;
    bool scrollEnabled = true;
    bool showsUserLocation = false;
    bool userCanPlacePin = false;

    const CoordinateRegion& region() const { return region_; }
    // With animation the delegate hears of the end of the change after a short move, in run-loop time.
    void setRegion(const CoordinateRegion& region, bool animated);
    LocationCoordinate2D centerCoordinate() const { return region_.center; }
    void setCenterCoordinate(LocationCoordinate2D center, bool animated);
    static constexpr double kRegionAnimationDuration = 0.3;

    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const Annotation* annotation);
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
    // The view showing the annotation, null while it is not shown.
    std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation* annotation) const;
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    void deselectAnnotation(const Annotation* annotation, bool animated);
    std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;
    // The callout on screen, null when none shows.
    View* calloutView() const;

    gfx::Point convertCoordinate_toPointToView(LocationCoordinate2D coordinate, const View* view) const;
    LocationCoordinate2D convertPoint_toCoordinateFromView(gfx::Point point, const View* view) const;
    // The pin a person placed, null before.
    const std::shared_ptr<PointAnnotation>& placedPin() const { return placedPin_; }

    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    friend class AnnotationView;
    std::weak_ptr<MapViewDelegate> delegate_;
    CoordinateRegion region_{{39.9042, 116.4074}, {0.05, 0.05}};
    std::vector<std::shared_ptr<Annotation>> annotations_;
    std::map<const Annotation*, std::shared_ptr<AnnotationView>> views_;
    std::multimap<std::string, std::shared_ptr<AnnotationView>> reusable_;
    std::shared_ptr<Annotation> selected_;
    std::shared_ptr<View> callout_;
    std::shared_ptr<Label> calloutTitle_, calloutSubtitle_;
    std::shared_ptr<PointAnnotation> placedPin_;
    ns::TimerToken regionTimer_;

    void setUp();
    bool isInRegion(LocationCoordinate2D c) const;
    void showAnnotationViews();
    void putAside(const Annotation* annotation);
    void placeView(AnnotationView& view) const;
    void layoutCallout();
    void placePin(gfx::Point point);
    void tapped(AnnotationView& view);
};

}  // namespace ui
