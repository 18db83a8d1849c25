/*
 * Finds the Sina users around one position and lists them. viewDidLoad starts the location
 * provider, and either of its callbacks stops it and calls beginLoadData, with the fix or with the
 * fallback place. A worker turns the users into records, and the main thread stores them in
 * userArray_ and reloads the table. loading_ is set before the position is asked for and cleared
 * when the records arrive, so it covers both waits.
 */
#include "Classes/Menu/Myweibo/Broadcast/NearByUserViewController.h"

#include <exception>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/LoadingOverlay.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kCellIdentifier = "CustomTableCell";

// A missing text field becomes an empty string, so each record carries the same five keys. The id
// is kept as text: 12345 becomes "12345".
ns::Value userRecord(const User& user) {
    return ns::Value::dictionary({{"id", std::to_string(static_cast<std::int64_t>(user.uid))},
                                  {"head", user.profile_image_url.value_or("")},
                                  {"distance", std::to_string(user.distance)},
                                  {"last_at", user.last_at.value_or("")},
                                  {"name", user.screen_name.value_or("")}});
}

// The place asked about when the device's position cannot be had: "latitude,longitude" in the build settings.
kit::Location fallbackPlace() {
    const kit::LocationSource source =
        kit::LocationSource::described(BuildSettings::shared().string("nearby_users_fallback_position"));
    return source.fix;
}

}  // namespace

// The provider is stopped and its delegate cleared before the screen goes. The overlay may hang in
// the navigation controller's view, so it would stay on display if it were not removed here.
NearByUserViewController::~NearByUserViewController() {
    stopLocating();
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void NearByUserViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray());
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    // The users found stay across an unload of the view: only a screen with none, and none on their way, looks.
    if (loading_) HUD->show(false);
    // A search starts only when none is running, no users are held and the account type is not 0.
    // With 50 users kept from before an unload, for instance, the table shows those and the
    // provider is not created.
    if (loading_ || !userArray_.empty() || OverallData::sharedOverallData()->nUsedType() == 0) return;
    loading_ = true;
    HUD->show(true);
    locMan = kit::LocationProvider::create();
    // The delegate is set before updates start, so that the first fix or failure has somewhere to
    // go.
    locMan->setDelegate(sharedAs<kit::LocationProviderDelegate>());
    locMan->startUpdatingLocation();
}

// Only the overlay is dropped here. The provider, a running request and the users found carry on,
// and viewDidLoad makes a new overlay and shows it if loading_ is still true.
void NearByUserViewController::viewDidUnload() {
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    ui::TableViewController::viewDidUnload();
}

void NearByUserViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Clearing the delegate and dropping the provider keeps a later fix from starting a second load.
// Calling this again does nothing, which lets both callbacks and the destructor use it.
void NearByUserViewController::stopLocating() {
    if (!locMan) return;
    locMan->stopUpdatingLocation();
    locMan->setDelegate({});
    locMan.reset();
}

void NearByUserViewController::locationProvider_didUpdateToLocation_fromLocation(kit::LocationProvider&,
                                                                                const kit::Location& now,
                                                                                const std::optional<kit::Location>&) {
    stopLocating();
    beginLoadData(now.latitude, now.longitude);
}

// A failed fix does not end the load: the search goes on around the fallback place, and loading_
// stays true until that request is done.
void NearByUserViewController::locationProvider_didFailWithError(kit::LocationProvider&, const std::string&) {
    stopLocating();
    const kit::Location place = fallbackPlace();
    beginLoadData(place.latitude, place.longitude);
}

// Expects loading_ to be set and the overlay to be showing already, and clears both when the
// result arrives. The worker holds the screen weakly and passes its records to the main thread,
// where userArray_ is replaced as a whole.
void NearByUserViewController::beginLoadData(double latitude, double longitude) {
    std::weak_ptr<NearByUserViewController> self =
        std::static_pointer_cast<NearByUserViewController>(shared_from_this());
    ns::startWorker([self, latitude, longitude, client = OverallData::sharedOverallData()->sinaREVodez2_tools()] {
        std::vector<ns::Value> users;
        // A failed request is logged and ends as a normal load with the records made so far,
        // possibly none. loading_ is therefore cleared in that case too, and an empty result lets
        // the next viewDidLoad search again.
        try {
            for (const auto& user : client->getNearbyUser_Long_Count_Page_Range(latitude, longitude, kCount, 1, kRange))
                if (user) users.push_back(userRecord(*user));
        } catch (const std::exception& e) {
            ns::log::debug("exception:{}", e.what());
        }
        ns::performOnMainAndWait([self, users = std::move(users)]() mutable {
            auto screen = self.lock();
            if (!screen) return;
            screen->userArray_ = std::move(users);
            screen->loading_ = false;
            if (screen->HUD) screen->HUD->hide(true);
            // The view may have been unloaded while the worker ran. The records are kept even so,
            // for the table that is built next.
            if (screen->isViewLoaded()) screen->tableView().reloadData();
        });
    });
}

int NearByUserViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(userArray_.size());
}

std::shared_ptr<ui::TableViewCell> NearByUserViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The setter used below belongs to CustomTableCellView, so a reused cell is taken only if it
    // has that type; otherwise a new one is made.
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < userArray_.size())
        cell->setNearByListCell_LogImage(userArray_[row], OVerallimage::sharedOVerallimage().log_image());
    cell->contentView().setBackgroundColor(gfx::Color::white(245.0 / 255));
    return cell;
}
