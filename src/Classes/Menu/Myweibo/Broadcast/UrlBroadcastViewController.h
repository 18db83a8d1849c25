#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Share_View/ListLoads.h"
#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}  // namespace ui
class Source;
class Status;

// "URL转播": the user pastes the web address of a status of the current account's service (Sina: ".../user/mid"
// with the mid in base 62; Tencent: ".../p/t/id"), the status is found on the service and shown as a card with its
// text and picture, and the repost button opens the repost composer for it. Pushed by the square, or hosted as the
// second tab of the two-tab repost page.
class UrlBroadcastViewController : public ui::ViewController, public kit::ProgressOverlayDelegate {
public:
    UrlBroadcastViewController() = default;
    ~UrlBroadcastViewController() override;

    // The back arrow: back to the root of the stack.
    void cancelButtonClick();
    // The confirm button: the link's status is looked up in the background.
    void confimBtnPressed();
    // The repost button: the repost composer for the status on the card.
    void recordBtnPressed();
    // The failure outcome: no status to repost, and the alert.
    void faild();

    // The key of the status a pasted link names: its last "/"-separated part, blanks removed, when the link has
    // the shape of the service's status addresses (with or without a scheme); nothing otherwise.
    static std::optional<std::string> statusKeyOfLink(const std::string& link, bool sina);
    // The repost dictionary of a found status ("text", "name", "uid", "weiId").
    static ns::Value changeToDic(const Status& status);
    static ns::Value changeToDic(const Source& status);
    // A status's base-62 mid as its numeric id: groups of four characters from the end, each decoded, every group
    // after the first written with seven digits. Empty for a mid with a character outside the alphabet.
    static std::string SinaUrlConvertMid(const std::string& mid);
    // One group of base-62 digits as a decimal text; empty for a character outside the alphabet.
    static std::string str62to10(const std::string& group);

    // While a link's status is being looked up.
    bool isResolving() const { return loads_.isLoading(); }
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<ui::TextField> userName;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::ImageView> picImageView;
    ns::Value contentDic;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    std::shared_ptr<ui::Button> recordBtn;
    std::shared_ptr<ui::ImageView> replyBgView;
    std::shared_ptr<ui::ScrollView> bgScrollView;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    // What the card shows of a found status.
    struct FoundStatus {
        std::string text;
        std::string picture;
        ns::Value repost;
    };

    void initView();
    // Shows the card of the status found last, or no card.
    void showCard();
    void getSinaWeiboInfo(const std::string& mid);
    void getWeiboID(const std::string& statusId);
    void lookUp(std::function<std::optional<FoundStatus>()> find);
    void setRepostEnabled(bool enabled);

    ListLoads loads_;
    // What the screen shows, kept while its view is let go: the link typed, the status on the card (none while
    // a link is looked up or after it failed) and whether the repost button reposts contentDic.
    std::string link_;
    std::optional<FoundStatus> card_;
    bool repostable_ = false;
};
