// Views, controllers, drawing and view animations are the main thread's: in a debug build, reaching one from
// another thread ends the program at once with a message naming the class and the operation, qualified, on its
// own line (whether or not a stack trace follows).
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "foundation/RunLoop.h"
#include "graphics/Context.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/ViewController.h"

namespace {

void offTheMainThread(const std::function<void()>& work) { std::thread(work).join(); }

TEST(MainThreadCheckDeathTest, CreatingChangingDrawingOrAnimatingOffTheMainThreadEndsTheProgramNamingWhat) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(ns::isMainThread());
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, 100, 20});
    label->setText("on the main thread");

    const struct {
        std::function<void()> work;
        const char* message;
    } cases[] = {
        {[] { std::make_shared<ui::Label>(); }, "ui::View used off the main thread by [^\n]*Label"},
        {[] { std::make_shared<ui::ViewController>(); }, "ui::ViewController used off the main thread"},
        {[&] { label->setText("off"); }, "ui::Label used off the main thread by [^\n]*ui::Label::setText"},
        {[&] { label->setFrame({0, 0, 50, 20}); }, "ui::Label used off the main thread by [^\n]*ui::View::setFrame"},
        {[&] { label->removeFromSuperview(); }, "ui::Label used off the main thread by [^\n]*removeFromSuperview"},
        {[&] {
             gfx::Context context({100, 20});
             ui::renderView(*label, context);
         },
         "ui::Label used off the main thread by [^\n]*ui::renderView"},
        {[] { ui::View::animate(0.2, [] {}); }, "ui::Animator used off the main thread by [^\n]*ui::View::animate"},
        {[] { ui::Application::shared().receiveMemoryWarning(); },
         "ui::Application used off the main thread by [^\n]*receiveMemoryWarning"},
    };
    for (const auto& c : cases) EXPECT_DEATH(offTheMainThread(c.work), c.message);
}

}  // namespace
