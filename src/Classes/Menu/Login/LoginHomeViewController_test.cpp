/*
 * Runs the welcome screen inside a started application and checks its frames on two phone sizes,
 * the turns of the slideshow and the state of the navigation bar across pushes and pops. Every
 * test builds a Welcome, which sets up the window and the stack and resets the shared application
 * when it goes out of scope. Time passes through the test driver's advance calls, so the tests
 * state how many seconds go by.
 */
#include "Classes/Menu/Login/LoginHomeViewController.h"

#include <gtest/gtest.h>

#include "graphics/NamedImages.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// The welcome screen as the root of the login overlay's stack, on a screen of the given size.
struct Welcome {
    // Members are initialised in the order they are declared: the application starts before the
    // controllers exist, and the stack needs the finished screen as its root.
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<LoginHomeViewController> screen = std::make_shared<LoginHomeViewController>();
    std::shared_ptr<ui::NavigationController> stack = std::make_shared<ui::NavigationController>(screen);

    explicit Welcome(gfx::Size screenSize = ui::Screen::kPhoneSize) {
        // The size has to be set before the view loads, because viewDidLoad works out its frames
        // once.
        ui::Screen::main().setSize(screenSize);
        window->setRootViewController(stack);
        ui::testing::settle();
    }
    ~Welcome() { ui::Application::shared().resetForTesting(); }
};

}  // namespace

TEST(WelcomeScreen, SlideshowAndBarFitTheScreen) {
    const std::pair<gfx::Size, double> screens[] = {{ui::Screen::kPhoneSize, 460}, {ui::Screen::kTallPhoneSize, 548}};
    for (const auto& [size, height] : screens) {
        // Made inside the loop, so the application is reset before the next size is tried.
        Welcome welcome(size);
        const auto& slideshow = welcome.screen->slideshow();
        ASSERT_TRUE(slideshow);
        EXPECT_EQ(slideshow->frame(), (gfx::Rect{0, 0, 320, height}));
        EXPECT_EQ(slideshow->layer().borderWidth(), 1.0);
        // The bar takes the last 44 points: 460 - 44 = 416 and 548 - 44 = 504.
        EXPECT_EQ(LoginHomeViewController::bottomBarFrame(), (gfx::Rect{0, height - 44, 320, 44}));
        EXPECT_NE(ui::testing::findByImage(*welcome.window, gfx::imageNamed("loginbutton.png")), nullptr);
    }
}

TEST(WelcomeScreen, TheThreePicturesTakeTurnsEveryThreeSecondsRoundAndRound) {
    Welcome welcome;
    const auto& slideshow = *welcome.screen->slideshow();
    const char* names[] = {"New_wellcome_Image1.jpg", "New_wellcome_Image2.jpg", "New_wellcome_Image3.jpg"};
    // Four turns over three pictures give the indices 0, 1, 2, 0, so the last turn proves that the
    // show starts over.
    for (int turn = 0; turn < 4; ++turn) {
        EXPECT_EQ(slideshow.currentIndex(), std::size_t(turn % 3)) << turn;
        EXPECT_EQ(slideshow.currentImageView()->image(), gfx::imageNamed(names[turn % 3])) << turn;
        ui::testing::advance(3.0);
    }
    EXPECT_TRUE(slideshow.isAnimating());
}

TEST(WelcomeScreen, ComingBackFromLoginOrRegistrationHidesTheBar) {
    Welcome welcome;
    EXPECT_TRUE(welcome.stack->isNavigationBarHidden());
    welcome.screen->loginButtonClick();
    // Gives the animated push a second before the bar is checked.
    ui::testing::advance(1.0);
    EXPECT_FALSE(welcome.stack->isNavigationBarHidden());
    welcome.stack->popViewController(true);
    ui::testing::advance(1.0);
    EXPECT_TRUE(welcome.stack->isNavigationBarHidden());

    welcome.screen->registrationButtonClick();
    ui::testing::advance(1.0);
    EXPECT_EQ(welcome.stack->viewControllers().size(), 2u);
    EXPECT_FALSE(welcome.stack->isNavigationBarHidden());
    welcome.stack->popViewController(true);
    ui::testing::advance(1.0);
    EXPECT_TRUE(welcome.stack->isNavigationBarHidden());
}
