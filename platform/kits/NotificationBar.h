#pragma once

#include "foundation/RunLoop.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace kit {

// A small bar that slides down over the status bar of the key window with a message and an optional accessory
// (a spinner, a tick picture) before it. Once shown it lives on its own until it has hidden, whoever made it,
// so a page that shows one may go away while the bar still reports. Used from the main thread.
class NotificationBar : public ui::View {
public:
    static constexpr double kHeight = 20;
    static constexpr double kSlideSeconds = 0.3;

    NotificationBar();
    ~NotificationBar() override;

    const std::string& title() const;
    void setTitle(const std::string& title, bool animated = false);
    const ui::View::Ptr& accessoryView() const { return accessory_; }
    void setAccessoryView(ui::View::Ptr view, bool animated = false);

    // Slides in at the top of the key window, over its status bar.
    void show();
    void hide(bool animated = true);
    void hideAfter(double seconds);
    // From show() until hide().
    bool isShowing() const { return showing_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    ui::View::Ptr accessory_;
    bool showing_ = false;
    ns::TimerToken hideTimer_;
};

}  // namespace kit
