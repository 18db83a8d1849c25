/*
 * Sends the text of the sheet as a comment on a status or as a reply to a comment. The send button
 * hands the current draft to the base class, and sendWeiboImmediately does the sending for one
 * account type: 1 is Sina, anything else goes to Tencent. What it sends to comes from the comment
 * dictionary, so the opener sets that and the reply flag before sending. Each path that returns
 * from there has reported its outcome through finishSend once.
 */
#include "Classes/Menu/Myweibo/HomeView/CommentSentViewController.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace {

// The comment or reply through either Sina client; a refusal arrives as ServerSideException.
template <typename Client>
void sinaComment(Client& client, bool reply, std::uint64_t statusId, std::optional<std::uint64_t> replyId,
                 const std::string& text) {
    // The caller has made sure that replyId holds a value whenever reply is set; it is
    // dereferenced here without a check.
    if (reply)
        client.statusReply_comment_statusId(*replyId, text, statusId);
    else
        client.comment_commentString(statusId, text);
}

}  // namespace

void CommentSentViewController::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    keepsSendItem = true;
    sendbarButton->setEnabled(true);
    dressAsSheet("评论");
    faceBackImgview->setHidden(true);
}

void CommentSentViewController::viewWillAppear(bool animated) {
    SentBaseViewController::viewWillAppear(animated);
    EditorTextView->becomeFirstResponder();
}

void CommentSentViewController::cancelButtonClick() { leaveSheet(); }

void CommentSentViewController::sendButtonClick() { sendToCurrentAccount(currentDraft()); }

void CommentSentViewController::ClearData() {
    SentBaseViewController::ClearData();
    backToFront();
}

void CommentSentViewController::sendWeiboImmediately(const Draft& draft, int nType) {
    const std::string weiboId = weiboInfoDic_["weiboId"].stringValue();
    const std::string replyId = weiboInfoDic_["replyId"].stringValue();
    // The Tencent client takes the ids as text, so nothing is parsed on this path.
    if (nType != 1) {
        const bool sent = OverallData::sharedOverallData()->tencentWeibo_tools()->sendComment_reid_type(
            draft.text, bCheckreply_ ? replyId : weiboId, 0);
        finishSend(sent ? SentOutcome::kSent : SentOutcome::kFailed, sent);
        return;
    }
    // Sina needs numeric ids. An unusable replyId stops only a reply; for a plain comment it is
    // ignored.
    const auto statusId = statusIdOf(weiboId);
    const auto commentId = statusIdOf(replyId);
    if (!statusId || (bCheckreply_ && !commentId)) {
        finishSend(SentOutcome::kFailed, false);
        return;
    }
    const auto data = OverallData::sharedOverallData();
    try {
        // The version 1 client is used only when bCheckHFAccount() holds and bCheckSian2() does
        // not; the other combinations go through version 2.
        if (data->bCheckHFAccount() && !data->bCheckSian2())
            sinaComment(*data->sinaWeibo_tools(), bCheckreply_, *statusId, commentId, draft.text);
        else
            sinaComment(*data->sinaWeibo2_tools(), bCheckreply_, *statusId, commentId, draft.text);
    } catch (const ServerSideException& e) {
        ns::log::debug("comment refused: {}", e.error.error_code);
        finishSend(SentOutcome::kFailed, false);
        return;
    }
    finishSend(SentOutcome::kSent, true);
}
