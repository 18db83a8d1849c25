#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kit {

class LocationProvider;

// One position fix: degrees, and the radius of uncertainty in metres.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0;
    double timestamp = 0;  // run-loop time of the fix
};

// What a provider tells while it updates, always on the main thread.
class LocationProviderDelegate {
public:
    virtual ~LocationProviderDelegate() = default;
    virtual void locationProvider_didUpdateToLocation_fromLocation(LocationProvider&, const Location& /*now*/,
                                                                   const std::optional<Location>& /*before*/) {}
    virtual void locationProvider_didFailWithError(LocationProvider&, const std::string& /*error*/) {}
};

// Where positions come from. This machine has no positioning hardware, so the source is set: by tests, or for
// a desktop run by the application from a description. Until then no position can be had and every search
// fails, which the screens show as "no location".
struct LocationSource {
    enum class Kind {
        Fix,      // answers with `fix`
        Failure,  // answers with `error`
        Silent,   // never answers
    };
    Kind kind = Kind::Failure;
    Location fix;
    std::string error = "location unavailable";
    double delay = 0;  // seconds from the start of updating to the answer

    static LocationSource at(double latitude, double longitude, double accuracy = 5, double delay = 0);
    static LocationSource failing(std::string error = "location unavailable", double delay = 0);
    static LocationSource silent();
    // The source a text describes: "latitude,longitude[,accuracy]", "fail" or "none"; a failing one when
    // empty or unreadable.
    static LocationSource described(const std::string& description);
};

// A search for the device's position: start it, hear of the fix (or the failure) through the delegate, stop it.
// Nothing reaches the delegate after stopUpdatingLocation(). Used from the main thread.
class LocationProvider : public std::enable_shared_from_this<LocationProvider> {
public:
    static std::shared_ptr<LocationProvider> create();

    void setDelegate(std::weak_ptr<LocationProviderDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationProviderDelegate> delegate() const { return delegate_.lock(); }
    // Metres; recorded only, the source decides the accuracy it answers with.
    double desiredAccuracy = kAccuracyBest;
    static constexpr double kAccuracyBest = -1;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }
    // The last fix this provider delivered.
    const std::optional<Location>& location() const { return location_; }

    // The source every provider answers from (tests set it; it starts as fromEnvironment()).
    static void setSource(LocationSource source);
    static LocationSource source();

private:
    LocationProvider() = default;
    void answer(unsigned generation, const LocationSource& source);

    std::weak_ptr<LocationProviderDelegate> delegate_;
    std::optional<Location> location_;
    bool updating_ = false;
    unsigned generation_ = 0;
};

}  // namespace kit
