#pragma once

#include "Classes/Menu/Sent/SentViewController.h"
#include "foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class Status;

// The composer that opens with content in it, by what its opener sets (one of the three):
// - a status to quote: its text and picture (those of the status it reposts, when it is a repost) to post again;
// - a user name: "@name" to write to;
// - a draft of the unsent-post list with its place in the list: its text, send time and picture come back; left
//   unchanged it is saved again in place, a changed one may be kept in place, and once sent it leaves the list.
// A picture goes out as it was attached, and a broadcast leaves everything in the composer (and the draft kept).
class DetialWeiboSentViewController : public SentViewController {
public:
    DetialWeiboSentViewController();

    // What the opener hands over becomes what the composer opens with; what the person makes of it then outlives
    // the view.
    const std::shared_ptr<Status>& detialStatus() const { return detialStatus_; }
    void setDetialStatus(std::shared_ptr<Status> status);
    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> name);
    const ns::Value& unsendDic() const { return unsendDic_; }
    void setUnsendDic(ns::Value record);
    bool fromUnsend() const { return fromUnsend_; }
    void setFromUnsend(bool draft) { fromUnsend_ = draft; }
    int index() const { return index_; }
    void setIndex(int position) { index_ = position; }

    void cancelButtonClick() override;
    // Nothing happens while the editor is empty.
    void sendButtonClick() override;
    // A sent draft also leaves the unsent-post list, and the composer closes.
    void ClearData() override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void takeDraftMoment();
    void showPictureByAddress();
    void showDraftMoment();
    void forgetDraft();

    std::shared_ptr<Status> detialStatus_;
    std::optional<std::string> userName_;
    ns::Value unsendDic_;
    std::atomic<bool> fromUnsend_ = false;
    std::atomic<int> index_ = -1;
    // The address the picture view loads for a picture attached by address (the draft's, or the quoted post's small
    // one); the draft's send time until the composer first shows, and its moment.
    std::optional<std::string> pictureAddress_;
    std::optional<std::string> momentToTake_;
    std::optional<double> draftMoment_;
};
