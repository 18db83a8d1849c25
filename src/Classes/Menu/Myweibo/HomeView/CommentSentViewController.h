#pragma once

#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "foundation/Value.h"

// Writes a comment on a status, or a reply to a comment, with the current account; sent at once, without picture,
// place, timing or broadcast. Shown modally in a navigation controller of its own with the keyboard up; it closes
// after a success and keeps its text after a failure. The comment dictionary: "weiboId" (the status), "replyId"
// (the comment answered, read only for a reply).
class CommentSentViewController : public SentBaseViewController {
public:
    CommentSentViewController() = default;

    const ns::Value& weiboInfoDic() const { return weiboInfoDic_; }
    void setWeiboInfoDic(ns::Value info) { weiboInfoDic_ = std::move(info); }
    bool bCheckreply() const { return bCheckreply_; }
    void setBCheckreply(bool reply) { bCheckreply_ = reply; }

    // Leaves without offering a draft.
    void cancelButtonClick() override;
    // An empty text is not refused here: the counter keeps the send item disabled for it.
    void sendButtonClick() override;
    void ClearData() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendWeiboImmediately(const Draft& draft, int nType) override;

private:
    ns::Value weiboInfoDic_;
    bool bCheckreply_ = false;
};
