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

    // The record given to the editor becomes what it holds: its text the opening text, its moment
    // ("yyyy-MM-dd HH:mm:ss") the one saved until another is confirmed, timing on. Each load of the view shows
    // what the editor holds then, so a view loaded again after a memory warning shows what the person made of it.
    void takeRecord(const std::string& content, const std::string& sendtime);
    void viewDidLoad() override;
    // The moment a save sends, on the product server's clock; nothing when the record's own text is malformed and
    // no moment was confirmed.
    std::optional<TimedMoment> savedMoment(const Draft& draft) const;

private:
    double timeFontSize_;
    std::string strTime_;
    bool bCheckeditTime = false;
    // A cancel of the picker enabled the location button, which a confirmed moment leaves as it was.
    bool locationFreed_ = false;

    // The confirmed moment, else the record's own while timing is on; the location button as the picker left it.
    void showHeldMoment();
};
