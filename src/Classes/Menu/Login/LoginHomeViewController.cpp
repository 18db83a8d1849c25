/*
 * Builds the welcome screen: a slideshow behind a logo and a bottom bar, whose two buttons push
 * the login or the registration form. The frames come from static functions that pick their
 * heights by the screen mode. The slideshow runs from viewDidLoad until dropSlideshow, which both
 * viewDidUnload and the destructor call. The navigation bar is hidden again in viewWillAppear,
 * because both pushed forms show it.
 */
#include "Classes/Menu/Login/LoginHomeViewController.h"

#include "Classes/Menu/Login/LoginViewController.h"
#include "Classes/Menu/Login/RegistrationViewController.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
// Needs an exact match: any other mode, a larger one too, gets the short layout.
bool isTallScreen() {
    const auto mode = ui::Screen::main().currentModeSize();
    return mode.width == 640 && mode.height == 1136;
}
}  // namespace

gfx::Rect LoginHomeViewController::slideshowFrame() { return {0, 0, 320, isTallScreen() ? 548.0 : 460.0}; }

// Lies along the slideshow's lower edge, so the two frames must change together: 504 + 44 = 548 on
// the tall screen, 416 + 44 = 460 otherwise.
gfx::Rect LoginHomeViewController::bottomBarFrame() { return {0, isTallScreen() ? 504.0 : 416.0, 320, 44}; }

void LoginHomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    kenView = std::make_shared<kit::SlideshowView>(slideshowFrame());
    kenView->layer().setBorderWidth(1.0);
    kenView->layer().setBorderColor(gfx::Color::black());
    kenView->setDelegate(sharedAs<kit::SlideshowDelegate>());
    std::vector<gfx::Image::Ptr> pictures;
    for (const char* name : {"New_wellcome_Image1.jpg", "New_wellcome_Image2.jpg", "New_wellcome_Image3.jpg"})
        pictures.push_back(gfx::imageNamed(name));
    // Added first, so that the bar and the logo lie above the pictures.
    view()->addSubview(kenView);
    kenView->animateWithImages(std::move(pictures), 3.0, true, true);

    auto bar = std::make_shared<ui::ImageView>(bottomBarFrame());
    bar->setImage(gfx::imageNamed("loginland.png"));
    bar->setUserInteractionEnabled(true);
    auto login = std::make_shared<ui::Button>(gfx::Rect{229, 5, 75, 34});
    login->setBackgroundImage(gfx::imageNamed("loginbutton.png"));
    login->addTarget([this](ui::Control&) { loginButtonClick(); }, ui::ControlEventTouchUpInside, weak_from_this());
    auto registration = std::make_shared<ui::Button>(gfx::Rect{7, 5, 75, 34});
    registration->setBackgroundImage(gfx::imageNamed("registbutton.png"));
    registration->addTarget([this](ui::Control&) { registrationButtonClick(); }, ui::ControlEventTouchUpInside,
                            weak_from_this());
    bar->addSubview(login);
    bar->addSubview(registration);
    view()->addSubview(bar);

    auto logo = std::make_shared<ui::ImageView>(gfx::Rect{0, 30, 160, 25});
    logo->setImage(gfx::imageNamed("hfzhushou.png"));
    view()->addSubview(logo);
}

void LoginHomeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

LoginHomeViewController::~LoginHomeViewController() { dropSlideshow(); }

// Can run twice, on unload and again on destruction: the reset pointer makes the second call
// return at once, as it does when the view was not loaded. The delegate goes first, so stopping
// cannot call back into a controller that is being destroyed.
void LoginHomeViewController::dropSlideshow() {
    if (!kenView) return;
    kenView->setDelegate({});
    kenView->stopAnimation();
    kenView.reset();
}

void LoginHomeViewController::viewDidUnload() {
    dropSlideshow();
    ui::ViewController::viewDidUnload();
}

// Leaves the navigation bar alone, since LoginViewController shows it in its own viewDidLoad.
void LoginHomeViewController::loginButtonClick() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<LoginViewController>(), true);
}

void LoginHomeViewController::registrationButtonClick() {
    auto* navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    navigation->pushViewController(std::make_shared<RegistrationViewController>(), true);
}
