#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <optional>

namespace ui {
class DatePicker;
class Label;
}  // namespace ui

// Told which button of the timing picker was pressed: 2 confirms, any other tag cancels.
class CustomTimingPickerDelegate {
public:
    virtual ~CustomTimingPickerDelegate() = default;
    virtual void CustomTimingPickerBtnClicked(int tag) = 0;
};

// The timing picker panel: a date picker between a cancel button (tag 1) and a confirm button (tag 2). Its owner
// shows it by adding its view and closes it by removing the view.
class CustomTimingPickerViewController : public ui::ViewController {
public:
    static constexpr int kCancelTag = 1;
    static constexpr int kConfirmTag = 2;

    CustomTimingPickerViewController() = default;

    void setDelegate(std::weak_ptr<CustomTimingPickerDelegate> delegate) { delegate_ = std::move(delegate); }
    // 0 date and time, 1 date only ("选择日期"), 2 an interval ("设置时间间隔"); set before the view loads.
    void setBChangeDateType(int type) { bChangeDateType_ = type; }
    int bChangeDateType() const { return bChangeDateType_; }
    ui::DatePicker& timingPicker();
    // The framed panel that holds the picker, its heading and the two buttons; and the heading.
    const std::shared_ptr<ui::View>& dateView();
    const std::shared_ptr<ui::Label>& typeLable();
    // The action of both buttons: hands the pressed button's tag to the delegate.
    void PickerBtnClicked(int tag);
    // Puts the panel on top of `host`, proposing a moment 90 seconds after the one it showed last.
    void openOn(ui::View& host);

    static constexpr double kProposalStep = 90;

protected:
    void loadView() override;
    void viewDidUnload() override;

private:
    std::weak_ptr<CustomTimingPickerDelegate> delegate_;
    int bChangeDateType_ = 0;
    std::shared_ptr<ui::DatePicker> picker_;
    // The moment the picker showed when its view was let go: the next proposal follows it.
    std::optional<double> shownDate_;
    std::shared_ptr<ui::View> dateView_;
    std::shared_ptr<ui::Label> typeLable_;
};
