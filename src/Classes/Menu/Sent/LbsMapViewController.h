#pragma once

#include "foundation/Value.h"
#include "ui/MapView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The place picker's pin: the place's point, with the place's name as its title.
class DisplayMap : public ui::PointAnnotation {};

// The place picker of the composer: a map with a pin on the post's place and, under it, the places nearby. Choosing
// one posts "RefreshLocal" with the place ("name", "pointx" longitude, "pointy" latitude) and goes back.
class LbsMapViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::MapViewDelegate {
public:
    double lat = 0;
    double lon = 0;
    std::string locNameStr;
    ns::Value locarray;

    void cancelButtonClick();
    void showCallout();

    std::shared_ptr<ui::AnnotationView> mapView_viewForAnnotation(ui::MapView& map,
                                                                  const std::shared_ptr<ui::Annotation>& annotation) override;
    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::MapView>& mapView() const { return UsermapView; }
    const std::shared_ptr<ui::TableView>& table() const { return locTable; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::MapView> UsermapView;
    std::shared_ptr<ui::TableView> locTable;
    std::shared_ptr<DisplayMap> ann;
};
