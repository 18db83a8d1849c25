#pragma once

#include "Classes/Menu/Myweibo/HomeView/CommentSentViewController.h"

// Writes a Tencent private letter to the author of a status: the comment sheet, whose send goes to the account
// named "name" in its dictionary as a letter. A success closes it; a refusal says why and keeps the text.
class PrivateLetterSentViewController : public CommentSentViewController {
public:
    PrivateLetterSentViewController() = default;

    static constexpr const char* kToYourself = "不能给自己发私信";

protected:
    void sendWeiboImmediately(const Draft& draft, int nType) override;
};
