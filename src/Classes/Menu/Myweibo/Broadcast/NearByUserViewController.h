#pragma once

#include <memory>
#include <vector>

#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "services/LocationProvider.h"
#include "ui/TableViewController.h"

// The Sina users near the device, loaded when the screen opens: one position fix (the place the build settings name
// when none can be had), then the users around it, each row with an avatar and a name. A Tencent account gets no
// rows.
class NearByUserViewController : public ui::TableViewController,
                                 public kit::LocationProviderDelegate,
                                 public kit::ProgressOverlayDelegate {
public:
    NearByUserViewController() = default;
    ~NearByUserViewController() override;

    static constexpr int kCount = 50;
    static constexpr int kRange = 2000;

    void cancelButtonClick();
    bool isLoading() const { return loading_; }
    // The user records ("id", "head", "distance", "last_at", "name") in the order the service gave them.
    const std::vector<ns::Value>& userArray() const { return userArray_; }

    void locationProvider_didUpdateToLocation_fromLocation(kit::LocationProvider& provider, const kit::Location& now,
                                                           const std::optional<kit::Location>& before) override;
    void locationProvider_didFailWithError(kit::LocationProvider& provider, const std::string& error) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;

    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::vector<ns::Value> userArray_;
    std::shared_ptr<kit::LocationProvider> locMan;
    bool loading_ = false;

    void beginLoadData(double latitude, double longitude);
    void stopLocating();
};
