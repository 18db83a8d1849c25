#pragma once

#include "Classes/Menu/Sent/SentBaseViewController.h"

// The composer opened with a library item: its text in the editor and its picture attached; it sends like every
// composer and closes itself after a send that reached an account.
class SourcesEditSentViewController : public SentBaseViewController {
public:
    SourcesEditSentViewController() = default;

    const ns::Value& SourcesEditDic() const { return SourcesEditDic_; }
    // The item's text is the text the composer opens with: what the person writes then outlives the view.
    void setSourcesEditDic(ns::Value dictionary);

    // Shows the item's picture while it is still the one attached.
    void getloadData();
    void sendButtonClick() override;
    void ClearData() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The item's picture dictionary when it counts (exactly three entries), else absent.
    const ns::Value& picture() const;
    // The picture's "path" when it is a complete address (a video's still).
    std::optional<std::string> completeAddress() const;

    ns::Value SourcesEditDic_;
};
