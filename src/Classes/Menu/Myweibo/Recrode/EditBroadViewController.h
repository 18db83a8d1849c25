#pragma once

#include <string>

#include "Classes/Menu/sentRecord/TimedRecordEditor.h"
#include "foundation/Value.h"

// Changes one waiting timed repost of the current account on the product server: the comment that goes with the
// repost, its moment, or whether it is timed at all. No picture, no place, no further targets.
class EditBroadViewController : public TimedRecordEditor {
public:
    EditBroadViewController() : TimedRecordEditor(kTimeFontSize) {}

    const ns::Value& weiboInfoDic() const { return weiboInfoDic_; }
    void setWeiboInfoDic(ns::Value record) { weiboInfoDic_ = std::move(record); }
    // The record's comment becomes the pending text; the editor starts timed at the record's own moment.
    void getloadData();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendWeiboTiming(const Draft& draft, const std::string& account) override;

private:
    static constexpr double kTimeFontSize = 14;

    ns::Value weiboInfoDic_;
    // The record has filled the editor.
    bool filled_ = false;
};
