// View and layer animations land at once and finish in virtual time.
#include <gtest/gtest.h>

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/testing/Driver.h"

namespace {

// The delay counts towards the end time: 0.1 + 0.3 = 0.4 seconds, so the completion is still
// pending at 0.39 and has run after another 0.01.
TEST(Animation, ViewAnimationsTakeTheirEndStateAtOnceAndCompleteAfterTheDuration) {
    ui::testing::startApplication();
    auto view = std::make_shared<ui::View>(gfx::Rect(0, 0, 100, 100));
    std::vector<bool> done;
    ui::View::animate(0.3, 0.1, ui::AnimationOptionCurveEaseIn, [&] {
        view->setFrame(gfx::Rect(0, 200, 100, 100));
        view->setAlpha(0.5);
    }, [&](bool finished) { done.push_back(finished); });
    // No time has passed yet, so these values show that the changes landed inside the block.
    EXPECT_EQ(view->frame(), gfx::Rect(0, 200, 100, 100));
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_TRUE(ui::Animator::shared().isAnimating(*view));
    ui::testing::advance(0.39);
    EXPECT_TRUE(done.empty());
    ui::testing::advance(0.01);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_FALSE(ui::Animator::shared().isAnimating(*view));

    // The begin/commit form, named.
    bool stopped = false;
    ui::View::beginAnimations("SetSelectBackground");
    ui::View::setAnimationDuration(0.15);
    // The callback attaches to the open block, so it has to be set before the commit.
    ui::View::setAnimationDidStop([&](bool) { stopped = true; });
    view->setCenter({10, 10});
    ui::View::commitAnimations();
    // The first animation has already left the list, so the named one stands alone.
    ASSERT_EQ(ui::Animator::shared().running().size(), 1u);
    EXPECT_EQ(ui::Animator::shared().running()[0].name, "SetSelectBackground");
    ui::testing::advance(0.15);
    EXPECT_TRUE(stopped);
}

TEST(Animation, LayerAnimationsKeepTheirEndStateAndTellWhenTheyStop) {
    ui::testing::startApplication();
    auto view = std::make_shared<ui::View>(gfx::Rect(0, 0, 100, 100));
    auto fade = std::make_shared<ui::BasicAnimation>("opacity");
    fade->toValue = 0.0;
    fade->duration = 0.3;
    fade->fillMode = ui::FillMode::Forwards;
    // Together with the forwards fill, this keeps the end state on the view and the animation
    // under its key after it stops.
    fade->removedOnCompletion = false;
    std::vector<bool> stops;
    fade->onStop = [&](bool finished) { stops.push_back(finished); };
    view->layer().addAnimation(fade, "movement");
    // The alpha is already 0 before time advances, just as with view animations.
    EXPECT_EQ(view->alpha(), 0);
    ui::testing::advance(0.3);
    EXPECT_EQ(stops, std::vector<bool>{true});
    // The animation has finished, yet its key still finds it because removal on completion is off.
    EXPECT_EQ(view->layer().animationForKey("movement"), fade);

    // A transition under a key in use replaces the running one, which stops unfinished.
    auto push = std::make_shared<ui::Transition>();
    push->type = "push";
    push->subtype = "fromTop";
    push->duration = 0.2;
    std::vector<bool> pushStops;
    push->onStop = [&](bool finished) { pushStops.push_back(finished); };
    view->layer().addAnimation(push, "animation");
    auto again = std::make_shared<ui::Transition>(*push);
    // The copy carries the first transition's callback too. Clearing it leaves pushStops to record
    // the replaced one alone.
    again->onStop = nullptr;
    view->layer().addAnimation(again, "animation");
    EXPECT_EQ(pushStops, std::vector<bool>{false});
    ui::testing::advance(0.2);
    // Transitions keep the default removal on completion, so the key is free again after 0.2
    // seconds.
    EXPECT_EQ(view->layer().animationForKey("animation"), nullptr);
}

}  // namespace
