#pragma once

#include <memory>
#include <string>

#include "ui/AlertView.h"

// Asks once for a rating in the app store: every launch is counted in the user defaults, and the launch whose
// number equals the configured run count shows the question a second after start; "是" opens the store page.
class AFKReviewTroller : public ui::AlertViewDelegate, public std::enable_shared_from_this<AFKReviewTroller> {
public:
    // At process start, before the application exists: counts this launch and schedules setup 1.0 s later on
    // the main run loop.
    static void load();
    // The stored launch counter (0 when none).
    static long numberOfExecutions();
    // The application's page in the app store.
    static std::string storePage();

    explicit AFKReviewTroller(long numberOfExecutions) : numberOfExecutions_(numberOfExecutions) {}

    // Shows the question when this launch's number is the configured run count.
    void setup();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void alertView_didDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;

    static constexpr const char* kRunCountKey = "kAFKReviewTrollerRunCountDefault";

private:
    long numberOfExecutions_;
    std::shared_ptr<AFKReviewTroller> self_;  // the question's only owner while it is up
};
