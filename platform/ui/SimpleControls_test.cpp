// Switches, segmented controls and sliders answer taps and drags with value changed; buttons show their titles.
#include <gtest/gtest.h>

#include "graphics/Text.h"
#include "ui/Button.h"
#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// One counter serves all three controls, so the expected totals carry over from one block to the
// next.
TEST(SimpleControls, TapsAndDragsChangeValues) {
    auto window = ui::testing::startApplication();
    int changes = 0;
    auto count = [&](ui::Control&) { ++changes; };

    // The zero size is fine: the switch takes only the origin from the frame and gives itself 79
    // by 27, which leaves an area to tap.
    auto toggle = std::make_shared<ui::Switch>(gfx::Rect(10, 30, 0, 0));
    toggle->addTarget(count, ui::ControlEventValueChanged);
    window->addSubview(toggle);
    ui::testing::tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);

    auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"新浪", "腾讯", "网易"});
    segments->setFrame(gfx::Rect(10, 100, 300, 30));
    segments->addTarget(count, ui::ControlEventValueChanged);
    window->addSubview(segments);
    // The control starts at x 10 and each segment is 100 wide, so 260 is 250 inside it, in the
    // third one.
    ui::testing::tapAt(*window, {260, 115});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    ui::testing::tapAt(*window, {260, 115});
    // One change from the switch and one from the first segment tap; the second tap hits the
    // selected segment and adds none.
    EXPECT_EQ(changes, 2);

    auto slider = std::make_shared<ui::Slider>(gfx::Rect(10, 200, 223, 30));
    slider->addTarget(count, ui::ControlEventValueChanged);
    window->addSubview(slider);
    // Less the thumb of 23, the slider has 200 of travel, so this drag is as long as the full
    // range, and going past the end clamps to the maximum.
    ui::testing::drag(*slider, 200, 0);
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    // The slider reports each move that alters the value, so the exact count depends on the steps
    // of the drag.
    EXPECT_GT(changes, 2);
}

TEST(SimpleControls, AButtonShowsEveryLineOfItsTitleAndNothingOnceTheTitleIsTaken) {
    auto window = ui::testing::startApplication();
    auto button = std::make_shared<ui::Button>(gfx::Rect(0, 0, 107, 95));
    button->setImage(gfx::Image::blank(40, 20));
    window->addSubview(button);
    button->setTitle("12-15\n10:31");
    button->titleLabel().setNumberOfLines(0);
    button->titleLabel().setLineBreakMode(gfx::LineBreakMode::WordWrap);
    ui::testing::settle();
    const gfx::Font& font = button->titleLabel().font();
    // Room for two lines in height, and below for the second line in width, shows that neither
    // line is cut off.
    EXPECT_GE(button->titleLabel().frame().height(), 2 * gfx::measureText("12-15", font).height);
    EXPECT_GE(button->titleLabel().frame().width(), gfx::measureText("10:31", font).width);

    // Taken away, the title leaves the picture alone in the middle.
    button->setTitle(std::nullopt);
    ui::testing::settle();
    EXPECT_EQ(button->titleLabel().text(), "");
    // Half of the button's width of 107.
    EXPECT_DOUBLE_EQ(button->imageView().frame().midX(), 53.5);
}

}  // namespace
