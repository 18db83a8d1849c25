#pragma once

#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "foundation/Value.h"

// Reposts one status with the current account, with an optional comment of the user's own, at once or timed on
// the product server. Shown modally in a navigation controller of its own; pictures, places and broadcasting are
// off here. The repost dictionary: "weiId" (required), "name", "uid", "text", "status" ("1": the status reposts
// another, and its chain "//@name:text" is prefilled behind the cursor).
class BroadSentViewController : public SentBaseViewController {
public:
    BroadSentViewController() = default;

    const ns::Value& weiboInfoDic() const { return weiboInfoDic_; }
    // A status that reposts another opens with its chain.
    void setWeiboInfoDic(ns::Value info);

    // Leaves without offering a draft.
    void cancelButtonClick() override;
    // An empty comment is sent too: a repost needs no text of its own.
    void sendButtonClick() override;
    void ClearData() override;
    // Mentions go in front of the prefilled chain.
    void FriendsButtonClick() override { presentMentionPicker(true); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendWeiboImmediately(const Draft& draft, int nType) override;
    void sendWeiboTiming(const Draft& draft, const std::string& account) override;

private:
    ns::Value weiboInfoDic_;
    std::size_t broadTextLent = 0;
};
