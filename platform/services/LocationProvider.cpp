/*
 * Answers position searches from one process-wide source instead of hardware. Starting a search
 * copies the current source and schedules its answer on the run loop; the answer is delivered only
 * if that same search is still running. Stopping, or releasing the provider, makes a pending
 * answer void. The source sits behind a mutex, while a provider's own state has no lock and
 * belongs to the main thread.
 */
#include "services/LocationProvider.h"

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/Text.h"

#include <charconv>
#include <mutex>

namespace kit {

namespace {

// Accepts a number only when it fills the whole trimmed text: for "1x" the parse stops at the x,
// before the end, so the result is empty.
std::optional<double> readNumber(const std::string& text) {
    const std::string trimmed = ns::trimWhitespace(text);
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The source the host or a test set; a testing reset sets it back to failing.
struct Source {
    std::mutex mutex;
    LocationSource current = LocationSource::failing();
};

// The source is allocated once and never freed, so the pointer held by the reset callback stays
// valid. Registering inside the static's initializer means the callback is added a single time.
Source& chosenSource() {
    static Source* const made = [] {
        auto* kept = new Source;
        ns::registerTestingReset([kept] {
            std::lock_guard lock(kept->mutex);
            kept->current = LocationSource::failing();
        });
        return kept;
    }();
    return *made;
}

}  // namespace

LocationSource LocationSource::at(double latitude, double longitude, double accuracy, double delay) {
    LocationSource s;
    s.kind = Kind::Fix;
    // The timestamp 0 is a placeholder; answer() stamps the fix when it is delivered.
    s.fix = Location{latitude, longitude, accuracy, 0};
    s.delay = delay;
    return s;
}

LocationSource LocationSource::failing(std::string error, double delay) {
    LocationSource s;
    s.kind = Kind::Failure;
    s.error = std::move(error);
    s.delay = delay;
    return s;
}

LocationSource LocationSource::silent() {
    LocationSource s;
    s.kind = Kind::Silent;
    return s;
}

LocationSource LocationSource::described(const std::string& description) {
    const std::string text = ns::trimWhitespace(description);
    if (text.empty() || text == "fail") return failing();
    if (text == "none") return silent();
    const auto parts = ns::splitText(text, ",");
    if (parts.size() == 2 || parts.size() == 3) {
        const auto latitude = readNumber(parts[0]);
        const auto longitude = readNumber(parts[1]);
        // A missing accuracy becomes 5, but one that is present and unreadable stays empty and
        // rejects the whole description.
        const auto accuracy = parts.size() == 3 ? readNumber(parts[2]) : std::optional<double>(5);
        // The comparisons are written so that a NaN, which from_chars can read, fails them and is
        // rejected.
        if (latitude && longitude && accuracy && *latitude >= -90 && *latitude <= 90 && *longitude >= -180 &&
            *longitude <= 180 && *accuracy >= 0)
            return at(*latitude, *longitude, *accuracy);
    }
    ns::log::warn("a position source is \"latitude,longitude[,accuracy]\", \"fail\" or \"none\"; no position");
    return failing();
}

std::shared_ptr<LocationProvider> LocationProvider::create() {
    return std::shared_ptr<LocationProvider>(new LocationProvider());
}

void LocationProvider::setSource(LocationSource source) {
    auto& kept = chosenSource();
    std::lock_guard lock(kept.mutex);
    kept.current = std::move(source);
}

LocationSource LocationProvider::source() {
    auto& kept = chosenSource();
    std::lock_guard lock(kept.mutex);
    return kept.current;
}

void LocationProvider::startUpdatingLocation() {
    // A failure does not end the search, so after one a new answer needs stopUpdatingLocation()
    // first; a start without it returns here.
    if (updating_) return;
    updating_ = true;
    // The number ties the scheduled answer to this search. Start gives 1, stop 2, the next start
    // 3: an answer still pending from the first search carries 1 and is dropped, although
    // updating_ is true again.
    const unsigned generation = ++generation_;
    // The copy is fixed for this search; a later setSource() affects only searches started after
    // it.
    const LocationSource s = source();
    if (s.kind == LocationSource::Kind::Silent) return;
    // A weak pointer keeps the pending answer from prolonging the provider's life.
    std::weak_ptr<LocationProvider> weak = weak_from_this();
    ns::performAfter(s.delay, [weak, generation, s] {
        if (auto self = weak.lock()) self->answer(generation, s);
    });
}

void LocationProvider::stopUpdatingLocation() {
    updating_ = false;
    ++generation_;
}

void LocationProvider::answer(unsigned generation, const LocationSource& s) {
    if (!updating_ || generation != generation_) return;
    auto delegate = delegate_.lock();
    if (s.kind == LocationSource::Kind::Failure) {
        if (delegate) delegate->locationProvider_didFailWithError(*this, s.error);
        return;
    }
    Location now = s.fix;
    now.timestamp = ns::RunLoop::main().now();
    const std::optional<Location> before = location_;
    // Stored before the delegate is told, so location() already gives the new fix inside the
    // callback, while the earlier one is passed as a separate copy.
    location_ = now;
    if (delegate) delegate->locationProvider_didUpdateToLocation_fromLocation(*this, now, before);
}

}  // namespace kit
