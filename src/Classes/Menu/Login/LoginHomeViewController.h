#pragma once

#include <memory>

#include "graphics/Geometry.h"
#include "ui/ViewController.h"

namespace ui {
class ImageView;
}

// The welcome screen: three welcome pictures shown in turn with the product's logo, and a bar at the bottom with
// a button to log in and one to register a product account. The root of the login overlay's navigation stack.
class LoginHomeViewController : public ui::ViewController {
public:
    LoginHomeViewController() = default;

    void loginButtonClick();
    void registrationButtonClick();

    // The slideshow's and the bottom bar's frames on the screen in use (taller on a 640 × 1136 screen).
    static gfx::Rect slideshowFrame();
    static gfx::Rect bottomBarFrame();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<ui::ImageView> kenView;
};
