/*
 * Checks the memory warning from three sides: that the idle main loop sends it, that it empties
 * the cache of scaled pictures, and when a further one is due. The last test feeds sizes straight
 * to the threshold, so it needs no real memory growth.
 */
#include "ui/MemoryWatch.h"

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ConfigurationChange.h"
#include "graphics/Context.h"
#include "graphics/ScaledImageCache.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MemoryWatch, TheApplicationIsWarnedOnceTheResidentSizePassesTheBudget) {
    int warnings = 0;
    auto observer = ns::NotificationCenter::defaultCenter().addObserver(
        ui::kApplicationDidReceiveMemoryWarningNotification, [&](const ns::Notification&) { ++warnings; });
    const std::size_t resident = ns::residentBytes();
    // A size of zero would make the watch skip its check and the wait below run out.
    ASSERT_GT(resident, 0u);
    // Half of the present size as budget means the process is past it from the first look.
    ns::test::ConfigurationChange smaller([&](ns::Configuration& c) { c.budgets.residentBytes = resident / 2; });
    ui::watchResidentSize();
    EXPECT_EQ(warnings, 0) << "looked at from the main loop";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return warnings > 0; }, 20));
    EXPECT_EQ(warnings, 1);
}

TEST(MemoryWatch, AWarningLetsGoOfTheScaledCopiesThatDrawingKeeps) {
    const auto picture = gfx::Image::fromPixels(200, 200, std::vector<std::uint32_t>(200 * 200, 0xFF3366CCu));
    gfx::Context context({50, 50}, 2);
    for (int i = 0; i < 2; ++i) context.drawImage(*picture, {0, 0, 50, 50});  // the second asks for a copy
    ASSERT_GT(gfx::ScaledImageCache::shared().bytes(), 0u);
    ui::Application::shared().receiveMemoryWarning();
    EXPECT_EQ(gfx::ScaledImageCache::shared().bytes(), 0u);
}

TEST(MemoryWatch, AfterAWarningTheNextWaitsForAnotherQuarterOfTheBudgetOrANewPass) {
    struct Look {
        std::size_t resident;
        bool warns;
        std::size_t left = 0;  // the size after the warning
    };
    ui::ResidentThreshold threshold;
    int step = 0;
    // With a budget of 100, a warning that leaves 105 sets the threshold to 105 + 25 = 130, so 120
    // is quiet and 131 warns. That leaves 125, so the threshold is 150, which 150 itself does not
    // pass but 157 does. The look at 95 clears it, and 101 warns again.
    for (const Look& look : std::vector<Look>{{90, false},
                                              {110, true, 105},
                                              {120, false},
                                              {131, true, 125},
                                              {150, false},
                                              {157, true, 150},
                                              {95, false},
                                              {101, true, 100}}) {
        EXPECT_EQ(threshold.passedBy(look.resident, 100), look.warns) << "look " << step;
        if (look.warns) threshold.warned(look.left, 100);
        ++step;
    }
}

}  // namespace
