/*
 * Counts each start of the program and, on one configured launch, asks for a rating a second
 * later. load() fixes the launch number in a prompt object before storing the counter, so a later
 * change of the counter does not alter what setup() compares.
 */
#include "Share_Logic/AFKReviewTroller.h"

#include "Settings/BuildSettings.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"

void AFKReviewTroller::load() {
    const long launch = numberOfExecutions() + 1;
    auto prompt = std::make_shared<AFKReviewTroller>(launch);
    // The closure owns the prompt until setup() has run; on a launch that does not ask, the prompt
    // goes with it.
    ns::performAfter(1.0, [prompt] { prompt->setup(); });
    ns::UserDefaults::standard().setInteger(kRunCountKey, launch);
}

long AFKReviewTroller::numberOfExecutions() {
    return static_cast<long>(ns::UserDefaults::standard().integerForKey(kRunCountKey));
}

void AFKReviewTroller::setup() {
    const auto& settings = BuildSettings::shared();
    if (numberOfExecutions_ != settings.integer("review_run_count")) return;
    // The alert gets only a weak pointer, so without this the prompt would be gone before a button
    // is pressed.
    self_ = shared_from_this();
    auto alert = std::make_shared<ui::AlertView>(settings.string("review_title"), settings.string("review_message"),
                                                 weak_from_this(), "否", std::vector<std::string>{"是"});
    alert->show();
}

void AFKReviewTroller::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 1) ui::Application::shared().openURL(storePage());
}

std::string AFKReviewTroller::storePage() {
    const auto& settings = BuildSettings::shared();
    return settings.string("appstore_host") + "/cn/app/he-fan-zhu-shou/id" + settings.string("appstore_app_id") +
           "?mt=8";
}

// Ends the self-ownership begun in setup(). This may destroy the object, so nothing may touch its
// members afterwards.
void AFKReviewTroller::alertView_didDismissWithButtonIndex(ui::AlertView&, int) { self_.reset(); }
