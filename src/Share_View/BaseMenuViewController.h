#pragma once

#include <memory>
#include <string>

#include "graphics/Geometry.h"
#include "kits/ProgressOverlay.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Window;
}  // namespace ui
class NewBaseAccountListViewController;

// The base of the screens the side menu opens. Each is the root of a navigation stack lying on the window over the
// side menu; the base gives it the menu button that slides the stack aside to uncover the menu, a title showing
// the current microblog account that opens the account switcher, a progress overlay (`HUD`) over the navigation
// view for its loads, and page logging under `viewNameMsg`.
class BaseMenuViewController : public ui::ViewController, public kit::ProgressOverlayDelegate {
public:
    BaseMenuViewController();  // initWithNibName:bundle:
    ~BaseMenuViewController() override;

    // Set by the creator before the view loads.
    bool bCheckShowAccount() const { return bCheckShowAccount_; }
    void setBCheckShowAccount(bool show) { bCheckShowAccount_ = show; }
    const std::string& viewNameMsg() const { return viewNameMsg_; }
    void setViewNameMsg(std::string name) { viewNameMsg_ = std::move(name); }

    // The title button: opens the switcher over the navigation view.
    virtual void accountListButton();
    // Refreshes the title from the session state; also the observer of "ChangeBase".
    virtual void changeAccountShow();
    // Slides the navigation view back to x = 0 and removes the catcher.
    void restoreViewLocation();
    // Slides the navigation view to x = 265, uncovering the side menu.
    virtual void moveToRightSide();
    void animateHomeViewToSide(const gfx::Rect& frame);
    // The menu button: slides the screen aside.
    virtual void leftBarBtnTapped() { moveToRightSide(); }
    void hudWasHidden(kit::ProgressOverlay& overlay) override;

    // Takes every catcher off the window: the menu has closed.
    static void removeCatchers(ui::Window& window);

    static constexpr int kCatcherTag = 10086;
    static constexpr double kOpenX = 265;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The menu button of the navigation bar's left side.
    void setMenuButton();
    // The view that slides and that the switcher opens over: the navigation controller's view. The progress
    // overlay always lies on the navigation controller's view, whatever a subclass answers here.
    virtual ui::View* navigationView();

    std::shared_ptr<ui::ImageView> logImageView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Button> accountButton;
    std::shared_ptr<ui::ImageView> listlogbaseView;
    std::shared_ptr<NewBaseAccountListViewController> accountListView;
    // Square, on the navigation controller's view (the screen's own without one), hidden until a load shows it.
    std::shared_ptr<kit::ProgressOverlay> HUD;
    int nTypeChange = 0;

private:
    bool bCheckShowAccount_ = true;
    std::string viewNameMsg_ = "BaseViewController";

    void buildTitleView();
    void buildProgressOverlay();
};
