#include <gtest/gtest.h>

#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

// A view whose superview was its only owner takes itself off whole: a cell emptying its content view does so.
TEST(ViewTree, AViewHeldOnlyByItsSuperviewRemovesItself) {
    auto window = ui::testing::startApplication();
    auto parent = std::make_shared<ui::View>(gfx::Rect{0, 0, 100, 100});
    window->addSubview(parent);
    for (int i = 0; i < 3; ++i) parent->addSubview(std::make_shared<ui::View>(gfx::Rect{0, 0, 10, 10}));
    while (!parent->subviews().empty()) parent->subviews().back()->removeFromSuperview();
    EXPECT_TRUE(parent->subviews().empty());
}
