// Switches, segmented controls and sliders answer taps and drags with value changed.
#include <gtest/gtest.h>

#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

TEST(SimpleControls, TapsAndDragsChangeValues) {
    auto window = ui::testing::startApplication();
    int changes = 0;
    auto count = [&](ui::Control&) { ++changes; };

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
    ui::testing::tapAt(*window, {260, 115});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    ui::testing::tapAt(*window, {260, 115});
    EXPECT_EQ(changes, 2);

    auto slider = std::make_shared<ui::Slider>(gfx::Rect(10, 200, 223, 30));
    slider->addTarget(count, ui::ControlEventValueChanged);
    window->addSubview(slider);
    ui::testing::drag(*slider, 200, 0);
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    EXPECT_GT(changes, 2);
}

}  // namespace
