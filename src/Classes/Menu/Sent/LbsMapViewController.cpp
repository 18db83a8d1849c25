/*
 * Shows a map with one pin above a table of places, and reports the chosen place by a
 * notification. The owner fills in lat, lon and locNameStr before the view loads, since
 * viewDidLoad copies them into the region and the pin, while the table reads locarray whenever it
 * asks for rows. Choosing a row posts its entry and then leaves the way the back button does.
 */
#include "Classes/Menu/Sent/LbsMapViewController.h"

#include "Share_Logic/OVerallimage.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr const char* kPinIdentifier = "LbsMapPin";

}  // namespace

void LbsMapViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto back = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    back->setImage(images.mwb_home_backlogImage());
    back->setBackgroundColor(gfx::Color::clear());
    back->setUserInteractionEnabled(true);
    back->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { cancelButtonClick(); }, weak_from_this()));
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));

    // The screen must already be held by a shared_ptr here, as shared_from_this has nothing to
    // share otherwise.
    const auto self = std::static_pointer_cast<LbsMapViewController>(shared_from_this());
    locTable = std::make_shared<ui::TableView>(gfx::Rect{0, 150, 320, 270});
    locTable->setDataSource(self);
    locTable->setDelegate(self);
    view()->addSubview(locTable);

    UsermapView = std::make_shared<ui::MapView>(gfx::Rect{0, 0, 320, 150});
    UsermapView->mapType = ui::MapType::Standard;
    UsermapView->zoomEnabled = true;
    UsermapView->scrollEnabled = true;
    UsermapView->setDelegate(self);
    view()->addSubview(UsermapView);
    // The centre comes first, latitude before longitude, then a span of 0.01 by 0.01 degrees,
    // about 1.1 km from north to south.
    UsermapView->setRegion({{lat, lon}, {0.01, 0.01}}, true);
    ann = std::make_shared<DisplayMap>();
    ann->coordinate_ = {lat, lon};
    ann->title_ = locNameStr;
    // The delegate is set by now, so the map can ask this screen for the pin's view.
    UsermapView->addAnnotation(ann);
    UsermapView->selectAnnotation(ann, false);
}

void LbsMapViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ui::AnnotationView> LbsMapViewController::mapView_viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::Annotation>& annotation) {
    std::shared_ptr<ui::AnnotationView> pin = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier);
    if (!pin) {
        auto made = std::make_shared<ui::PinAnnotationView>(annotation, kPinIdentifier);
        made->pinColor = ui::PinAnnotationColor::Red;
        made->animatesDrop = true;
        pin = made;
    }
    // Done for a reused view too, which may still carry the annotation it served before.
    pin->setAnnotation(annotation);
    pin->canShowCallout = true;
    // The callout opens once the pin has dropped.
    ns::performAfter(0.1, [self = std::weak_ptr<ui::Responder>(weak_from_this()), this] {
        // The screen may go within the 0.1 seconds; `this` is used only when the weak pointer can
        // still be locked.
        if (self.lock()) showCallout();
    });
    return pin;
}

void LbsMapViewController::showCallout() {
    // Does nothing until viewDidLoad has made both the map and the pin.
    if (UsermapView && ann) UsermapView->selectAnnotation(ann, true);
}

int LbsMapViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(locarray.size());
}

std::shared_ptr<ui::TableViewCell> LbsMapViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // Set on every call, since a reused cell still holds the name of the row it showed before.
    cell->textLabel().setText(locarray[static_cast<std::size_t>(indexPath.row)]["name"].stringValue());
    return cell;
}

void LbsMapViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The whole entry goes out as userInfo, not just the name the row shows, so listeners also get
    // the other values it holds.
    ns::NotificationCenter::defaultCenter().post("RefreshLocal", {}, locarray[static_cast<std::size_t>(indexPath.row)]);
    cancelButtonClick();
}
