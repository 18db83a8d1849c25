#include "Share_View/OstraActionSheet.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/DatePicker.h"
#include "ui/Toolbar.h"

namespace {
// The background of grouped tables, behind the picker.
const gfx::Color kGroupedBackground = gfx::Color::rgb255(197, 204, 212);
}  // namespace

OstraActionSheet::OstraActionSheet(double height, const std::string& sheetTitle) : ui::ActionSheet(std::nullopt) {
    const int blanks = height > 40 ? static_cast<int>(height - 40) / 50 : 0;
    for (int i = 0; i < blanks; ++i) addButtonWithTitle(" ");

    toolBar_ = std::make_shared<ui::Toolbar>(gfx::Rect(0, 0, 320, ui::Toolbar::kHeight));
    toolBar_->setBarStyle(ui::BarStyle::Default);
    // The sheet owns its toolbar and so its items: they never outlive it.
    auto cancel = std::make_shared<ui::BarButtonItem>("取消", ui::BarButtonItemStyle::Bordered,
                                                      [this](ui::BarButtonItem&) { docancel(); });
    auto confirm = std::make_shared<ui::BarButtonItem>("确定", ui::BarButtonItemStyle::Done,
                                                       [this](ui::BarButtonItem&) { done(); });
    auto title = std::make_shared<ui::BarButtonItem>(sheetTitle, ui::BarButtonItemStyle::Plain);
    toolBar_->setItems({cancel, std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace), title,
                        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace), confirm});
    panel_->addSubview(toolBar_);

    const double below = std::max(0.0, height - ui::Toolbar::kHeight);
    view_ = std::make_shared<ui::View>(gfx::Rect(0, ui::Toolbar::kHeight, 320, below));
    view_->setBackgroundColor(kGroupedBackground);
    datePicker_ = std::make_shared<ui::DatePicker>(gfx::Rect(0, 0, 320, below));
    view_->addSubview(datePicker_);
    panel_->addSubview(view_);
}

void OstraActionSheet::layoutPanel() {
    ui::ActionSheet::layoutPanel();
    // The sheet is at least as tall as its bar; the picker covers the blank buttons and, keeping its usual height
    // whatever it is given on the phone, fills the sheet below the bar without reaching past the screen's edge.
    if (panel_->frame().height() < ui::Toolbar::kHeight)
        panel_->setFrame(gfx::Rect(0, bounds().height() - ui::Toolbar::kHeight, bounds().width(), ui::Toolbar::kHeight));
    const double below = std::max(0.0, panel_->bounds().height() - ui::Toolbar::kHeight);
    toolBar_->setFrame(gfx::Rect(0, 0, panel_->bounds().width(), ui::Toolbar::kHeight));
    view_->setFrame(gfx::Rect(0, ui::Toolbar::kHeight, panel_->bounds().width(), below));
    datePicker_->setFrame(view_->bounds());
}

void OstraActionSheet::done() {
    getSelectTime(datePicker_->date());
    dismissWithClickedButtonIndex(0, true);
}

void OstraActionSheet::docancel() { dismissWithClickedButtonIndex(0, true); }

void OstraActionSheet::getSelectTime(double date) {
    if (auto d = delegate_.lock()) d->selectedTime(date);
}
