#pragma once

#include <string>

#include "Classes/Menu/sentRecord/TimedRecordEditor.h"
#include "foundation/Value.h"

// Changes one waiting timed repost of the current account on the product server: the comment that goes with the
// repost, its moment, or whether it is timed at all. No picture, no place, no further targets.
class EditBroadViewController : public TimedRecordEditor {
public:
    EditBroadViewController() : TimedRecordEditor(14) {}

    const ns::Value& weiboInfoDic() const { return weiboInfoDic_; }
    // The record's comment and moment become what the editor holds.
    void setWeiboInfoDic(ns::Value record);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendWeiboTiming(const Draft& draft, const std::string& account) override;

private:
    ns::Value weiboInfoDic_;
};
