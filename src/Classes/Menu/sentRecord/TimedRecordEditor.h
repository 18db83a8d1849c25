#pragma once

#include <optional>
#include <string>

#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "Classes/Menu/Sent/TimedMoment.h"

// What the two editors of a record stored on the product server share: opened modally in their own navigation
// controller, the back arrow closes without saving, save runs the subclass's sendWeiboTiming on a worker, a
// success closes the editor. The record's own moment is saved until a new one is confirmed in the timing picker;
// once confirmed, that one is saved even if the picker is cancelled later (which only turns timing off).
class TimedRecordEditor : public SentBaseViewController {
public:
    // The record's own moment ("yyyy-MM-dd HH:mm:ss"), saved until a new one is confirmed.
    const std::string& strTime() const { return strTime_; }
    void setStrTime(std::string sendtime) { strTime_ = std::move(sendtime); }

    void cancelButtonClick() override;
    void sendButtonClick() override;
    void ClearData() override;
    void CustomTimingPickerBtnClicked(int tag, double date) override;

    static constexpr const char* kBadMoment = "定时时间格式不正确";
    static constexpr const char* kSaved = "发送成功";

protected:
    explicit TimedRecordEditor(double timeFontSize) : timeFontSize_(timeFontSize) {}

    // Takes the record's moment ("yyyy-MM-dd HH:mm:ss") and shows it on the time button.
    void loadMoment(const std::string& sendtime);
    // The moment a save sends, on the product server's clock; nothing when the record's own text is malformed and
    // no moment was confirmed.
    std::optional<TimedMoment> savedMoment(const Draft& draft) const;

private:
    double timeFontSize_;
    std::string strTime_;
    bool bCheckeditTime = false;
};
