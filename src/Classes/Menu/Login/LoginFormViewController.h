#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "graphics/Geometry.h"
#include "ui/ViewController.h"

namespace kit {
class ProgressOverlay;
}
namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
class View;
}  // namespace ui

// What the product login and registration screens share: the back image on the left of the bar whose label reads
// "返回", or "取消" while the keyboard is up (a tap then only puts the keyboard away); a labelled image on the right
// of the bar; the form's scroll view that grows while the keyboard is up; the Sina and Tencent login buttons; and
// the progress panel over the navigation view while the screen talks to the server.
class LoginFormViewController : public ui::ViewController {
public:
    ~LoginFormViewController() override;

    // The keyboard will show: a 216-point keyboard makes the form 680 high, any other 720.
    void keyboardwillchange(const ns::Notification& notice);
    void cancelkeyboardButtonClick();
    // Sina (tag 1) or Tencent (tag 0).
    virtual void authorizeButtonbuttonClick(int tag) = 0;

    // The form's fields in their order.
    ui::TextField* field(std::size_t index) const;
    bool isPanelShown() const;

protected:
    // The back tap while the keyboard is down.
    virtual void backTapped() = 0;

    void viewWillUnload() override;
    void viewDidUnload() override;

    // Builds the bar items and the form's scroll view; `rightAction` runs on a tap of the right image. The form's
    // fields follow with addField, each showing again what was typed in it before a memory warning let the view go.
    void buildChrome(const std::string& rightTitle, std::function<void()> rightAction);
    // The "你还可以从以下微博登陆" line at labelY and the two service buttons at buttonsY.
    void addMicroblogButtons(double labelY, double buttonsY);
    std::shared_ptr<ui::TextField> addField(const gfx::Rect& frame, bool secure, const std::string& placeholder);
    // Back to the "返回" state with the label at x.
    void showBackState(double labelX);
    void resignFields();

    void showPanel(const std::string& label);
    void hidePanel();
    // From the worker of a refused attempt: on the main thread the panel goes and the reason shows in one step,
    // so the form never takes a tap while the panel of a finished attempt still covers it.
    static void refuseOnMain(std::weak_ptr<ui::Responder> screen, const std::string& message);

    std::shared_ptr<ui::ScrollView> formView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ImageView> barIamge1;
    std::vector<std::shared_ptr<ui::TextField>> fields_;

private:
    bool keyboardUp_ = false;
    // What the fields held when the view was let go, in their order.
    std::vector<std::string> typed_;
    std::shared_ptr<kit::ProgressOverlay> panel_;
};
