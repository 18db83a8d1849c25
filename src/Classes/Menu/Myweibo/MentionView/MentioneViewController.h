#pragma once

#include <memory>
#include <string>

#include "Classes/Menu/Myweibo/StatusListTab.h"

namespace ui {
class Button;
}
namespace ns {
struct Notification;
}
class PrivateWithMentionViewController;

// The messages tab of the current account, tab 1 ("消息") of the five-tab area: under a strip of buttons the
// posts that mention the account or the comments on its posts, from Sina (version 1 or 2) or Tencent, or the
// account's letter conversations laid over them. A pull puts what is new in front of the list, the more row
// appends older items; a tapped item opens its detail page, whose comment action then answers the comment or
// comments on the mentioning post; a tapped conversation opens the conversation.
class MentioneViewController : public StatusListTab {
public:
    MentioneViewController() = default;

    enum List { kMentions = 1, kComments = 2 };
    static constexpr int kPageSize = 20;

    void mentionBtnPressed();
    void conmentBtnPressed();
    void privateBtnPressed();
    // "getprivate": the conversation at the row, opened while the tab is alone on its stack.
    void getPrivate(const ns::Notification& notice);
    void accountListButton() override;
    void changeAccount();
    void updateTheme() override;

    int nButtonTag() const { return nButtonTag_; }
    bool bCheckPrivate() const { return bCheckPrivate_; }

    std::shared_ptr<ui::View> headView;
    std::shared_ptr<ui::Button> mentionButton;
    std::shared_ptr<ui::Button> conmentButton;
    std::shared_ptr<ui::Button> privateButton;
    // Made on the first press of the letters button; kept, with its letters, while the view is let go.
    std::shared_ptr<PrivateWithMentionViewController> privateView;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    int listKind() const override { return nButtonTag_; }
    bool refreshKeepsOlderPosts() const override { return true; }
    void loadSina(int kind, const ListLoadTicket& ticket) override;
    void loadTencent(int kind, const ListLoadTicket& ticket) override;
    double postHeight(const Status& post) override;
    void fillPostCell(CustomTableCellView& cell, const Status& post, int row) override;
    // The detail page answers a comment of the comments list, or comments on a mentioning post.
    void openPost(const std::shared_ptr<Status>& post) override;

private:
    int nButtonTag_ = kMentions;
    bool bCheckPrivate_ = false;
    double setUpHeight_ = 0;
    std::string oldUserName_;

    void initView();
    // Starts the lists over from the mentions when the account is another than theirs; whether it did.
    bool followCurrentAccount();
    void switchTo(int list);
    void showPrivateView();
    void hidePrivateView();
    void showButtons();
};
