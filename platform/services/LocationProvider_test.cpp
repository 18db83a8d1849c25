/*
 * Drives position searches by moving the main run loop's clock by hand, so delays are tested
 * without real waiting. A recording delegate collects what each search delivers, and the tests
 * compare those lists after each step. The source is shared by all providers, so each search test
 * sets the one it needs before starting. The last test checks the text form of a source on its
 * own, without a provider.
 */
#include "services/LocationProvider.h"

#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using kit::Location;
using kit::LocationProvider;
using kit::LocationSource;

// Keeps each callback's arguments in order of arrival; previous[i] belongs to fixes[i], since both
// are appended in the same call.
struct Recorder : kit::LocationProviderDelegate {
    std::vector<Location> fixes;
    std::vector<std::optional<Location>> previous;
    std::vector<std::string> errors;
    // Goes false at the first callback off the main thread and stays false, so one check at the
    // end covers all the fixes and errors received.
    bool onMain = true;
    void locationProvider_didUpdateToLocation_fromLocation(LocationProvider&, const Location& now,
                                                           const std::optional<Location>& before) override {
        onMain = onMain && ns::isMainThread();
        fixes.push_back(now);
        previous.push_back(before);
    }
    void locationProvider_didFailWithError(LocationProvider&, const std::string& error) override {
        onMain = onMain && ns::isMainThread();
        errors.push_back(error);
    }
};

TEST(LocationProvider, AnswersFromTheSetSourceAfterItsDelay) {
    LocationProvider::setSource(LocationSource::at(31.824684, 117.214615, 10, 1.5));
    auto delegate = std::make_shared<Recorder>();
    auto provider = LocationProvider::create();
    provider->setDelegate(delegate);
    provider->startUpdatingLocation();
    // The delay is 1.5 seconds: at 1.4 nothing may have arrived, and the next 0.1 reaches it.
    ns::RunLoop::main().advance(1.4);
    EXPECT_TRUE(delegate->fixes.empty());
    ns::RunLoop::main().advance(0.1);
    ASSERT_EQ(delegate->fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate->fixes[0].latitude, 31.824684);
    EXPECT_DOUBLE_EQ(delegate->fixes[0].longitude, 117.214615);
    EXPECT_DOUBLE_EQ(delegate->fixes[0].horizontalAccuracy, 10);
    // The first fix of a provider has no predecessor.
    EXPECT_FALSE(delegate->previous[0]);
    EXPECT_TRUE(delegate->onMain);

    // A second search reports the fix before it as the previous one.
    provider->stopUpdatingLocation();
    // This source has no delay, so running the loop until idle is enough to deliver its fix. The
    // stop before it is needed because a fix leaves the provider updating, and a second start
    // would then be ignored.
    LocationProvider::setSource(LocationSource::at(1, 2));
    provider->startUpdatingLocation();
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->fixes.size(), 2u);
    ASSERT_TRUE(delegate->previous[1]);
    EXPECT_DOUBLE_EQ(delegate->previous[1]->latitude, 31.824684);
    EXPECT_DOUBLE_EQ(provider->location()->longitude, 2);
}

TEST(LocationProvider, FailureSilenceAndStopping) {
    auto delegate = std::make_shared<Recorder>();
    auto provider = LocationProvider::create();
    provider->setDelegate(delegate);

    LocationProvider::setSource(LocationSource::failing("denied", 0.5));
    provider->startUpdatingLocation();
    ns::RunLoop::main().advance(1);
    EXPECT_EQ(delegate->errors, std::vector<std::string>{"denied"});
    // A failure reports an error but leaves the last fix untouched, here still none.
    EXPECT_FALSE(provider->location());

    // Stopped before the answer: nothing arrives.
    provider->stopUpdatingLocation();
    LocationProvider::setSource(LocationSource::at(1, 2, 5, 0.5));
    provider->startUpdatingLocation();
    provider->stopUpdatingLocation();
    // Moves past the 0.5 second delay, so a wrongly delivered fix would show up in the check for
    // empty fixes below.
    ns::RunLoop::main().advance(1);

    // A silent source never answers.
    LocationProvider::setSource(LocationSource::silent());
    provider->startUpdatingLocation();
    ns::RunLoop::main().advance(60);
    EXPECT_TRUE(delegate->fixes.empty());
    // The single error is "denied" from the first search; neither the stopped nor the silent
    // search added one.
    EXPECT_EQ(delegate->errors.size(), 1u);
    // Silence does not end a search: it runs until it is stopped.
    EXPECT_TRUE(provider->isUpdating());

    // A provider released while searching is never called back.
    provider.reset();
    ns::RunLoop::main().advance(1);
}

TEST(LocationProvider, ADescriptionGivesTheDesktopSource) {
    struct Case {
        const char* value;
        LocationSource::Kind kind;
        // The numbers matter only for the Fix rows; the others leave them at 0 and they are not
        // compared.
        double latitude = 0, longitude = 0, accuracy = 0;
    };
    using K = LocationSource::Kind;
    // The rows cover each way to be refused: latitude 91 and longitude 181 lie just out of range,
    // the accuracy -3 is negative, "1;2" gives one piece and "1,2,3,4" gives four. Blanks around
    // the text and around each number are dropped, and two numbers alone get the accuracy 5.
    const std::vector<Case> cases{
        {"", K::Failure},             {"  ", K::Failure},
        {"fail", K::Failure},         {"none", K::Silent},
        {"31.8,117.2", K::Fix, 31.8, 117.2, 5},
        {" -33.9 , 151.2 , 20 ", K::Fix, -33.9, 151.2, 20},
        {"91,0", K::Failure},         {"0,181", K::Failure},
        {"1,2,-3", K::Failure},       {"1;2", K::Failure},
        {"1x,2", K::Failure},         {"1,2,3,4", K::Failure},
    };
    for (const Case& c : cases) {
        const LocationSource s = LocationSource::described(c.value);
        const std::string label = c.value;
        EXPECT_EQ(s.kind, c.kind) << label;
        if (c.kind == K::Fix) {
            EXPECT_DOUBLE_EQ(s.fix.latitude, c.latitude) << label;
            EXPECT_DOUBLE_EQ(s.fix.longitude, c.longitude) << label;
            EXPECT_DOUBLE_EQ(s.fix.horizontalAccuracy, c.accuracy) << label;
        }
    }
}

}  // namespace
