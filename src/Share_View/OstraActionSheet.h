#pragma once

#include <memory>
#include <string>

#include "ui/ActionSheet.h"

namespace ui {
class DatePicker;
class Toolbar;
}  // namespace ui

// Told the moment chosen in an OstraActionSheet.
class TransparendValueDelegate {
public:
    virtual ~TransparendValueDelegate() = default;
    virtual void selectedTime(double date) = 0;
};

// A date chooser rising as an action sheet: a toolbar with "取消", the sheet's title and "确定" above a date
// picker. "确定" hands the picker's date to the delegate; either button closes the sheet.
class OstraActionSheet : public ui::ActionSheet {
public:
    // The sheet grows to about `height` points (blank buttons make the room the toolbar and picker cover).
    OstraActionSheet(double height, const std::string& sheetTitle);

    void setDelegate(std::weak_ptr<TransparendValueDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }
    const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<ui::View>& view() const { return view_; }

    void done();
    void docancel();
    void getSelectTime(double date);

protected:
    void layoutPanel() override;

private:
    std::weak_ptr<TransparendValueDelegate> delegate_;
    std::shared_ptr<ui::Toolbar> toolBar_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::DatePicker> datePicker_;
};
