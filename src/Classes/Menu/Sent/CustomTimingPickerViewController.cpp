/*
 * Builds a panel with a date picker and two buttons, and passes the pressed button's tag to a
 * delegate without closing itself. The picker, the panel and the heading exist while the view is
 * loaded, so the accessors call view() first to have loadView make them. When the view is let go
 * its moment is kept in shownDate_ and given to the next picker, from which openOn steps on.
 */
#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"

#include "Share_Logic/OverallData.h"
#include "foundation/Clock.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"

ui::DatePicker& CustomTimingPickerViewController::timingPicker() {
    view();
    return *picker_;
}

const std::shared_ptr<ui::View>& CustomTimingPickerViewController::dateView() {
    view();
    return dateView_;
}

const std::shared_ptr<ui::Label>& CustomTimingPickerViewController::typeLable() {
    view();
    return typeLable_;
}

void CustomTimingPickerViewController::loadView() {
    const bool dateOnly = bChangeDateType_ == 1;
    auto panel = std::make_shared<ui::View>(dateOnly ? gfx::Rect{11, 70, 299, 295} : gfx::Rect{0, 160, 320, 260});
    panel->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    panel->layer().setCornerRadius(8);
    panel->layer().setBorderWidth(4);
    panel->layer().setBorderColor(gfx::Color::rgb255(143, 150, 167));
    panel->setClipsToBounds(true);
    const double width = panel->frame().width();
    typeLable_ = std::make_shared<ui::Label>(gfx::Rect{(width - 160) / 2, 0, 160, 44});
    auto& title = typeLable_;
    title->setText(bChangeDateType_ == 2 ? "设置时间间隔" : bChangeDateType_ == 1 ? "选择日期" : "选择时间");
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::clear());
    panel->addSubview(title);
    // The confirm button ends 10 points before the right edge: its x is 250 in the 320 wide panel
    // and 229 in the 299 wide one.
    for (const auto& [tag, caption, x] : {std::tuple{kCancelTag, "取消", 10.0}, std::tuple{kConfirmTag, "确定", width - 70}}) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 7, 60, 30});
        button->setTag(tag);
        button->setTitle(caption, ui::ControlStateNormal);
        button->setTitleColor(gfx::Color::rgb255(30, 111, 186), ui::ControlStateNormal);
        button->addTarget([this, tag = tag](ui::Control&) { PickerBtnClicked(tag); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
        panel->addSubview(button);
    }
    picker_ = std::make_shared<ui::DatePicker>(gfx::Rect{0, 44, width, 216});
    // The first picker starts at the present moment, a later one at the moment viewDidUnload kept.
    picker_->setDate(shownDate_.value_or(ns::Clock::now()), true);
    if (bChangeDateType_ == 2) {
        picker_->setDatePickerMode(ui::DatePickerMode::CountDownTimer);
        // The stored interval is turned from minutes into seconds: 5 becomes 300.
        picker_->setCountDownDuration(OverallData::sharedOverallData()->timeInterval() * 60.0);
    } else if (bChangeDateType_ == 1) {
        picker_->setDatePickerMode(ui::DatePickerMode::Date);
    }
    panel->addSubview(picker_);
    dateView_ = panel;
    setView(panel);
}

void CustomTimingPickerViewController::viewDidUnload() {
    // Read before the picker is dropped below, as nothing else keeps the moment.
    shownDate_ = picker_->date();
    picker_.reset();
    dateView_.reset();
    typeLable_.reset();
    ui::ViewController::viewDidUnload();
}

void CustomTimingPickerViewController::PickerBtnClicked(int tag) {
    // The delegate is held weakly; once it is gone a press does nothing.
    if (auto delegate = delegate_.lock()) delegate->CustomTimingPickerBtnClicked(tag);
}

void CustomTimingPickerViewController::openOn(ui::View& host) {
    // view() also makes picker_ when the view was not loaded, so this has to come before the date
    // is set. Each opening adds to the moment shown: two in a row without a change move it by 180
    // seconds.
    view()->removeFromSuperview();
    picker_->setDate(picker_->date() + kProposalStep, true);
    host.addSubview(view());
}
