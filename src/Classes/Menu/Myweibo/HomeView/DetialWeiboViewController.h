#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/CustomTableCellTargets.h"
#include "Share_View/ListLoads.h"
#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "kits/ProgressOverlay.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace kit {
class NotificationBar;
}
namespace ui {
class Button;
}

// The page of one status of the current account's service: the status at the top of a table, its comments below
// in pages of 20 with a more row while a full page came, and a bar of five actions: "转播", "评论", "引用" hand the
// status to the composers, "分享" sends it to the chat application, "更多" offers favouring and deleting an own
// post. Openers set the status (and, from the comments or mentions list, which status the actions address) before
// pushing it.
class DetialWeiboViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public StatusDetailRowTarget,
                                  public kit::ProgressOverlayDelegate,
                                  public ui::AlertViewDelegate,
                                  public ui::ActionSheetDelegate {
public:
    DetialWeiboViewController() = default;
    ~DetialWeiboViewController() override;

    // The page of a post tapped in a list, pushed on the opener's stack without the tab bar.
    static void openStatus(ui::ViewController& opener, std::shared_ptr<Status> status);

    enum LoadKind { kRefresh = 0, kMore = 1 };
    static constexpr int kCommentPage = 20;
    static constexpr double kMoreRowHeight = 40;
    static constexpr const char* kMoreText = "更多";

    const std::shared_ptr<Status>& detailStatus() const { return detailStatus_; }
    void setDetailStatus(std::shared_ptr<Status> status) { detailStatus_ = std::move(status); }
    bool bCheckReply() const { return bCheckReply_; }
    void setBCheckReply(bool value) { bCheckReply_ = value; }
    int nFromeView() const { return nFromeView_; }
    void setNFromeView(int value) { nFromeView_ = value; }
    // The text searched for links: the status's text and its reposted status's text.
    std::string tempStr() const;

    void cancelButtonClick();
    void refreshButtonClick();
    void beginLoadData(int kind);
    bool isLoading() const { return loads_.isLoading(); }
    // Comments listed and whether the more row follows them.
    std::size_t commentCount() const;
    bool hasMoreRow() const { return more_; }

    // The bar.
    void broadButtonClick();
    void commentButtonClick();
    void quoteButtonClick();
    void weixinButtonClick();
    void moreButtonClick();
    // "短链分析": the addresses of the post's text open in the short-URL analysis.
    void urlAnalyseButtonClick();
    // Every web address in `text`, in order, repeats kept.
    static std::vector<std::string> getUrlAtText(const std::string& text);
    // Scene 1 the friends' circle, anything else a chat.
    void sharetoWeixin(int scene);
    void favButtonClick();
    void destroyFavButtonClick();
    void conFrimDeleteWeibo();
    void deleteWeibo();
    // Whether the status is the account's own: the author's uid against the account's for Sina, the author's
    // name against the account's for Tencent.
    bool selfUsed() const;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void detailPerButtonClick() override;
    void showImage(ui::Button& sender) override;
    void textView_linkTapped(JSCoreTextView& view, const TextLink& link) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    std::shared_ptr<ui::TableView> detialTableview;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    std::shared_ptr<ui::Button> shortUrlButton;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::shared_ptr<Status> detailStatus_;
    bool bCheckReply_ = false;
    int nFromeView_ = 0;

    // Sina comments, or Tencent items converted each time a row needs them.
    std::vector<std::shared_ptr<Comment>> sinaComments_;
    std::vector<std::shared_ptr<Source>> tencentComments_;
    bool more_ = false;
    int iPage = 1;
    ListLoads loads_;
    // Whether a refresh has brought the comments (an unloaded view comes back without asking again).
    bool commentsArrived_ = false;

    void initView();
    void releaseViews();
    void DrawBar();
    bool isTencent() const;
    std::shared_ptr<Comment> commentAt(std::size_t index) const;
    void loadSina(int kind);
    void loadTencent(int kind);
    void endLoadData();
    // Runs the favourite, unfavourite or delete on a worker; its bar shows `busy`, then `done` or `failed`.
    // `onDone` runs on the main thread after a success, also when the page has gone meanwhile.
    void runAction(const std::string& busy, const std::string& done, const std::string& failed,
                   std::function<bool()> call, std::function<void()> onDone);
    void presentComposer(int kind);
};
