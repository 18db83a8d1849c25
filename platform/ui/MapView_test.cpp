/*
 * Drives a map through its public calls and simulated touches, and checks what its delegate hears
 * and which views it shows. The fixture puts a 320 by 150 map in a window and starts an animated
 * region change, whose end is still to come when each test begins. The delegate records what it is
 * told, so the tests can tell a view built anew from one taken back for reuse. Time moves only as
 * the tests ask: settling does not finish the region change, advancing by its duration does.
 */
#include "ui/MapView.h"

#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;
using ui::Annotation;
using ui::AnnotationView;
using ui::MapView;
using ui::PinAnnotationView;

struct Place : Annotation {
    ui::LocationCoordinate2D where;
    std::string name;
    Place(double lat, double lon, std::string n) : where{lat, lon}, name(std::move(n)) {}
    ui::LocationCoordinate2D coordinate() const override { return where; }
    std::string title() const override { return name; }
};

// The delegate of a place picker: one reuse identifier, red dropping pins with callouts.
struct Delegate : ui::MapViewDelegate {
    // Views built anew and views taken back are counted apart, so a test can prove that the map
    // offered an old view.
    int made = 0, reused = 0, regionChanges = 0;
    std::vector<std::string> selected;
    std::shared_ptr<ui::PointAnnotation> placed;
    std::shared_ptr<AnnotationView> mapView_viewForAnnotation(MapView& map,
                                                              const std::shared_ptr<Annotation>& a) override {
        // Gives null when no view with this identifier has been put aside, and the branch below
        // then builds one.
        auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("place"));
        if (pin) {
            ++reused;
            // A view taken back still names the annotation it showed before, so it has to be
            // pointed at the new one.
            pin->setAnnotation(a);
        } else {
            ++made;
            pin = std::make_shared<PinAnnotationView>(a, "place");
        }
        pin->pinColor = ui::PinAnnotationColor::Red;
        pin->canShowCallout = true;
        pin->animatesDrop = true;
        return pin;
    }
    void mapView_didSelectAnnotationView(MapView&, AnnotationView& view) override {
        selected.push_back(view.annotation()->title());
    }
    void mapView_regionDidChangeAnimated(MapView&, bool) override { ++regionChanges; }
    void mapView_didPlacePin(MapView&, const std::shared_ptr<ui::PointAnnotation>& pin) override { placed = pin; }
};

struct MapViewTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<MapView> map = std::make_shared<MapView>(gfx::Rect{0, 0, 320, 150});
    // The map holds its delegate weakly, so this member is what keeps it alive through the test.
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();

    MapViewTest() {
        map->setDelegate(delegate);
        window->addSubview(map);
        // The span of 0.01 reaches 0.005 degrees to each side of the centre, which decides which
        // places below are shown.
        map->setRegion({{31.824684, 117.214615}, {0.01, 0.01}}, true);
        t::settle();
    }
    // An absent callout and one that is not shown both read as an empty string. The title is
    // expected to be the callout's first subview.
    std::string calloutTitle() {
        auto* callout = map->calloutView();
        if (!callout || !t::isShown(*callout)) return "";
        auto* label = dynamic_cast<ui::Label*>(callout->subviews().at(0).get());
        return label ? label->text() : "";
    }
};

TEST_F(MapViewTest, ARegionAndASelectedPinWithItsCallout) {
    EXPECT_EQ(delegate->regionChanges, 0);
    t::advance(MapView::kRegionAnimationDuration);
    EXPECT_EQ(delegate->regionChanges, 1) << "an animated region change ends after the move";

    auto place = std::make_shared<Place>(31.824684, 117.214615, "科大讯飞");
    map->addAnnotation(place);
    map->selectAnnotation(place, false);
    t::settle();
    auto view = map->viewForAnnotation(place.get());
    ASSERT_TRUE(view);
    // The place is the region's centre, so its point is the middle of the view, 160 and 75. The
    // pin's own centre lies 8 to the right and 16 above, which puts the needle's tip on the point.
    EXPECT_NEAR(view->center().x, 160 + 8, 1e-6) << "the needle stands on the centre";
    EXPECT_NEAR(view->center().y, 75 - 16, 1e-6);
    EXPECT_EQ(delegate->selected, std::vector<std::string>{"科大讯飞"});
    EXPECT_EQ(calloutTitle(), "科大讯飞");
    t::snapshot(*map, "map_view_pin");

    // A tap on the map closes the callout; a tap on the pin opens it again.
    t::tapAt(*window, {20, 130});
    EXPECT_EQ(calloutTitle(), "");
    EXPECT_TRUE(map->selectedAnnotations().empty());
    // The view held since before the callout closed is still the one on the map, so it can be
    // tapped directly.
    t::tap(*view);
    EXPECT_EQ(calloutTitle(), "科大讯飞");
}

TEST_F(MapViewTest, ViewsOfAnnotationsNoLongerShownAreReused) {
    // Both places lie within 0.005 degrees of the centre (b is about 0.0013 north and 0.0014
    // east), so each gets a view at once.
    auto a = std::make_shared<Place>(31.824684, 117.214615, "a");
    auto b = std::make_shared<Place>(31.826, 117.216, "b");
    map->addAnnotations({a, b});
    EXPECT_EQ(delegate->made, 2);
    // Kept before the removal, because afterwards the map answers null for this annotation.
    auto viewOfA = map->viewForAnnotation(a.get());

    map->removeAnnotation(a.get());
    EXPECT_FALSE(map->viewForAnnotation(a.get()));
    auto c = std::make_shared<Place>(31.823, 117.213, "c");
    map->addAnnotation(c);
    EXPECT_EQ(delegate->reused, 1);
    EXPECT_EQ(map->viewForAnnotation(c.get()), viewOfA);
    EXPECT_EQ(viewOfA->annotation(), c);

    // Moving far away puts both views aside; coming back takes them again.
    map->setCenterCoordinate({40, 116.4}, false);
    t::settle();
    EXPECT_FALSE(map->viewForAnnotation(b.get()));
    map->setCenterCoordinate({31.824684, 117.214615}, false);
    t::settle();
    EXPECT_TRUE(map->viewForAnnotation(b.get()) && map->viewForAnnotation(c.get()));
    EXPECT_EQ(delegate->made, 2);
    // One reuse for c and two more on the way back make three, while the count of views made stays
    // at two.
    EXPECT_EQ(delegate->reused, 3);
}

TEST_F(MapViewTest, ALongPressPlacesThePinWhereThePersonPressed) {
    t::longPress(*map);
    EXPECT_FALSE(delegate->placed) << "placing is off unless asked for";

    map->userCanPlacePin = true;
    t::longPress(*map);
    ASSERT_TRUE(delegate->placed);
    // The press lands in the middle of the map, so the pin gets the coordinate of the region's
    // centre.
    EXPECT_NEAR(delegate->placed->coordinate().latitude, 31.824684, 1e-9);
    EXPECT_NEAR(delegate->placed->coordinate().longitude, 117.214615, 1e-9);
    EXPECT_EQ(map->selectedAnnotations().at(0), delegate->placed);
    EXPECT_EQ(calloutTitle(), "31.824684, 117.214615");

    // Pressing elsewhere moves the same pin.
    map->setCenterCoordinate({31.83, 117.22}, false);
    t::longPress(*map);
    EXPECT_EQ(map->annotations().size(), 1u);
    // The region moved under the same press point, so the middle now stands for the new centre.
    EXPECT_NEAR(map->placedPin()->coordinate().latitude, 31.83, 1e-9);
}

}  // namespace
