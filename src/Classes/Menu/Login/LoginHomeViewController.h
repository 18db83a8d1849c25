#pragma once

#include <memory>

#include "graphics/Geometry.h"
#include "kits/SlideshowView.h"
#include "ui/ViewController.h"

// The welcome screen: three welcome pictures shown in turn with the product's logo, and a bar at the bottom with
// a button to log in and one to register a product account. The root of the login overlay's navigation stack.
// It is the slideshow's delegate but needs none of its news.
class LoginHomeViewController : public ui::ViewController, public kit::SlideshowDelegate {
public:
    LoginHomeViewController() = default;
    ~LoginHomeViewController() override;

    void loginButtonClick();
    void registrationButtonClick();

    // The slideshow's and the bottom bar's frames on the screen in use (taller on a 640 × 1136 screen).
    static gfx::Rect slideshowFrame();
    static gfx::Rect bottomBarFrame();
    const std::shared_ptr<kit::SlideshowView>& slideshow() const { return kenView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    void dropSlideshow();

    std::shared_ptr<kit::SlideshowView> kenView;
};
