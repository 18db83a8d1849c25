/*
 * Finds the one post a typed web link points to, shows its text and picture on a card and offers
 * it for reposting. confimBtnPressed takes the key from the link and hands it to getSinaWeiboInfo
 * or getWeiboID, depending on the account's service; both give a search to lookUp, which runs it
 * on a worker and ends either with a filled card or in faild. recordBtnPressed passes contentDic
 * to the composer. link_, card_ and repostable_ outlive the view, so initView can restore the
 * screen from them.
 */
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "graphics/Text.h"
#include "kits/ImageCache.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace {

// Sina's id query: one status, not batched, the mid in base 62.
constexpr int kQueryStatus = 1;
constexpr int kNotBatched = 0;
constexpr int kBase62 = 1;

// Made once, at first use. Measuring and drawing must share this font, or the label's frame would
// not fit its text.
const gfx::Font& cardFont() {
    static const gfx::Font font = gfx::Font::fontWithName_size("Verdana", 14);
    return font;
}

}  // namespace

// An overlay that outlives the screen must have no delegate left to report to.
UrlBroadcastViewController::~UrlBroadcastViewController() {
    if (HUD) HUD->setDelegate({});
}

void UrlBroadcastViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
}

// Only the view's parts are let go. The typed link is saved even if it was never confirmed, and a
// running lookup goes on: its result is stored and shown by the next view.
void UrlBroadcastViewController::viewDidUnload() {
    if (userName) link_ = userName->text();
    if (HUD) HUD->setDelegate({});
    // The casts give parts of different classes one pointer type, so that a single loop can take
    // them off the screen.
    for (ui::View* part : {static_cast<ui::View*>(userName.get()), static_cast<ui::View*>(contentLabel.get()),
                           static_cast<ui::View*>(picImageView.get()), static_cast<ui::View*>(HUD.get()),
                           static_cast<ui::View*>(recordBtn.get()), static_cast<ui::View*>(replyBgView.get()),
                           static_cast<ui::View*>(bgScrollView.get())})
        if (part) part->removeFromSuperview();
    userName.reset();
    contentLabel.reset();
    picImageView.reset();
    HUD.reset();
    recordBtn.reset();
    replyBgView.reset();
    bgScrollView.reset();
    ui::ViewController::viewDidUnload();
}

void UrlBroadcastViewController::initView() {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("URL转播"));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    view()->setBackgroundColor(gfx::Color::white());
    auto& images = OVerallimage::sharedOVerallimage();
    images.getUrlRecord();
    images.getBroadImage();

    replyBgView = std::make_shared<ui::ImageView>();
    view()->addSubview(replyBgView);

    contentLabel = std::make_shared<ui::Label>(gfx::Rect{26, 148, 218, 31});
    contentLabel->setBackgroundColor(gfx::Color::clear());
    contentLabel->setNumberOfLines(0);
    contentLabel->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // Has no size and is not on the screen yet; showCard gives it its frame and adds it once there
    // is a post.
    bgScrollView = std::make_shared<ui::ScrollView>(gfx::Rect{30, 50, 0, 0});
    picImageView = std::make_shared<ui::ImageView>(gfx::Rect{26, 248, 50, 50});

    userName = std::make_shared<ui::TextField>(gfx::Rect{15, 12, 240, 28});
    userName->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    userName->setPlaceholder("输入微博地址进行转发");
    userName->setFont(gfx::Font::systemFontOfSize(15));
    userName->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    userName->setText(link_);
    view()->addSubview(userName);

    auto confirm = std::make_shared<ui::Button>(gfx::Rect{262, 10, 47, 31});
    confirm->setBackgroundColor(gfx::Color::clear());
    confirm->setBackgroundImage(images.mwb_urlRecordOkImage(), ui::ControlStateNormal);
    confirm->addTarget([this](ui::Control&) { confimBtnPressed(); }, ui::ControlEventTouchUpInside, weak_from_this());
    view()->addSubview(confirm);

    recordBtn = std::make_shared<ui::Button>(gfx::Rect{60, 265, 205, 42});
    recordBtn->setBackgroundColor(gfx::Color::clear());
    recordBtn->setBackgroundImage(images.mwb_urlRecordZbImage(), ui::ControlStateNormal);
    recordBtn->addTarget([this](ui::Control&) { recordBtnPressed(); }, ui::ControlEventTouchUpInside,
                         weak_from_this());
    // A new button has to take over the state left by the last lookup.
    setRepostEnabled(repostable_);
    view()->addSubview(recordBtn);

    HUD = std::make_shared<kit::ProgressOverlay>(gfx::Rect{60, 70, 200, 200});
    HUD->setDelegate(std::static_pointer_cast<UrlBroadcastViewController>(shared_from_this()));
    HUD->setLabelText("获取微博信息");
    HUD->setDetailsLabelText("请稍后...");
    HUD->setSquare(true);
    // Comes after all parts are made, because showCard lays out the labels, the picture and the
    // scroll view.
    if (card_) showCard();
    // A lookup that began under the previous view is still running, so its overlay is shown again;
    // the end of the lookup hides it.
    if (isResolving()) {
        view()->addSubview(HUD);
        HUD->show(false);
    }
}

void UrlBroadcastViewController::cancelButtonClick() {
    // Goes back to the first screen of the stack, not just to the one before.
    if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
}

// Takes the last part of the link as the key, after removing spaces, if the number of parts fits
// the service. For Sina, "host/user/AbC" has three parts and gives "AbC"; with a slash at the end
// it has four and gives nothing.
std::optional<std::string> UrlBroadcastViewController::statusKeyOfLink(const std::string& link, bool sina) {
    const std::vector<std::string> parts = ns::splitText(ns::replaceAll(link, " ", ""), "/");
    // Sina: [scheme, "", host,] user, mid. Tencent: [scheme, "", host,] two path parts, id.
    const bool shaped = sina ? parts.size() == 5 || parts.size() == 3 : parts.size() == 6 || parts.size() == 4;
    if (!shaped || parts.back().empty()) return std::nullopt;
    return parts.back();
}

void UrlBroadcastViewController::confimBtnPressed() {
    if (!isViewLoaded()) return;
    userName->resignFirstResponder();
    // Only the link confirmed last may fill the card.
    loads_.startOver();
    link_ = userName->text();
    // Drops the old card at once, so that a view rebuilt during the lookup does not show the
    // previous post.
    card_.reset();
    const bool sina = OverallData::sharedOverallData()->nUsedType() != 0;
    const auto key = statusKeyOfLink(link_, sina);
    contentLabel->setText("");
    // Taking the overlay off and adding it again puts it on top; showCard may have added the
    // scroll view over it since.
    HUD->removeFromSuperview();
    view()->addSubview(HUD);
    HUD->show(true);
    if (!key)
        faild();
    else if (sina)
        getSinaWeiboInfo(*key);
    else
        getWeiboID(*key);
}

// Needs two requests, one after the other on the worker: the first turns the link's mid into a
// numeric id, the second fetches the post with that id.
void UrlBroadcastViewController::getSinaWeiboInfo(const std::string& mid) {
    const auto data = OverallData::sharedOverallData();
    // Chosen before the worker starts. A null oldApi means that the post is read through the newer
    // client; the id is converted by the same client in both cases.
    std::shared_ptr<Weibo> oldApi = readsThroughSinaVersion1(*data) ? data->sinaWeibo_tools() : nullptr;
    lookUp([mid, converter = data->sinaWeibo2_tools(), oldApi = std::move(oldApi),
            newApi = data->sinaREVodez2_tools()]() -> std::optional<FoundStatus> {
        const ns::Value reply = converter->getQueryId_Type_Is_batch_IsBase62(mid, kQueryStatus, kNotBatched, kBase62);
        // The reply may carry the id as text or as a number. If no id can be made of it, the
        // lookup ends as not found without the second request.
        const auto id = SentBaseViewController::statusIdOf(reply["id"].textOrNumber().value_or(""));
        if (!id) return std::nullopt;
        const auto status = oldApi ? oldApi->getStatusShow(*id) : newApi->getStatusShow(*id);
        if (!status) return std::nullopt;
        return FoundStatus{status->text.value_or(""), status->thumbnail_pic.value_or(""), changeToDic(*status)};
    });
}

// Here the key from the link is already the post's id, so one request is enough.
void UrlBroadcastViewController::getWeiboID(const std::string& statusId) {
    lookUp([statusId, client = OverallData::sharedOverallData()->tencentREVodez_tools()]()
               -> std::optional<FoundStatus> {
        const auto status = client->getWeibo(statusId);
        if (!status) return std::nullopt;
        // Only the first picture is used; a missing or empty list gives an empty address.
        const bool pictured = status->image && !status->image->empty();
        return FoundStatus{status->text.value_or(""), pictured ? status->image->front() + "/60" : "",
                           changeToDic(*status)};
    });
}

// Runs `find` on a worker and applies its result to the screen. The ticket ties the result to the
// link confirmed last: confirming another one calls startOver, after which finish refuses the
// older ticket and the result is dropped.
void UrlBroadcastViewController::lookUp(std::function<std::optional<FoundStatus>()> find) {
    const ListLoadTicket ticket = loads_.issue(0);
    fetchOnWorker<UrlBroadcastViewController, FoundStatus>(
        std::static_pointer_cast<UrlBroadcastViewController>(shared_from_this()), std::move(find),
        [ticket](UrlBroadcastViewController& screen, std::optional<FoundStatus> found) {
            if (!screen.loads_.finish(ticket, 0)) {
                // A later link or another account owns the card now.
                if (!screen.loads_.isLoading() && screen.HUD) screen.HUD->hide(true);
                return;
            }
            if (!found) {
                screen.faild();
                return;
            }
            screen.card_ = std::move(found);
            // Read from card_, because the result has just been moved out of `found`.
            screen.contentDic = screen.card_->repost;
            screen.repostable_ = true;
            // The result is stored before this check, so a post that arrives while there is no
            // view is shown by the next initView.
            if (!screen.isViewLoaded()) return;
            screen.setRepostEnabled(true);
            screen.showCard();
            screen.HUD->hide(true);
        });
}

// Builds what the composer receives. A post without a user gets an empty name and uid, and the
// numeric ids become text.
ns::Value UrlBroadcastViewController::changeToDic(const Status& status) {
    return ns::Value::dictionary({{"text", status.text.value_or("")},
                                  {"name", status.user ? status.user->name.value_or("") : ""},
                                  {"uid", status.user ? std::to_string(status.user->uid) : ""},
                                  {"weiId", std::to_string(status.aid)}});
}

// Fills the same four keys from a Tencent post: the nick is the name shown, and the account name
// serves as uid.
ns::Value UrlBroadcastViewController::changeToDic(const Source& status) {
    return ns::Value::dictionary({{"text", status.text.value_or("")},
                                  {"name", status.nick.value_or("")},
                                  {"uid", status.name.value_or("")},
                                  {"weiId", status.weiboid.value_or("")}});
}

// Reads up to four characters as a base 62 number, with digits first, then small letters from 10
// and capitals from 36: "10" gives "62" and "zz" gives 35 * 62 + 35, "2205". Four characters stay
// below 62^4, so the value cannot overflow. Empty text is the answer for an empty or too long
// group or a foreign character.
std::string UrlBroadcastViewController::str62to10(const std::string& group) {
    static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (group.empty() || group.size() > 4) return {};
    std::uint64_t value = 0;
    for (const char c : group) {
        const auto digit = kAlphabet.find(c);
        if (digit == std::string_view::npos) return {};
        value = value * 62 + digit;
    }
    return std::to_string(value);
}

// Converts the mid from its right end in groups of four characters and puts each result in front
// of the earlier ones. For "1000a", the group "000a" gives "10", padded to "0000010"; the
// remaining "1" gives "1", so the id is "10000010". One unreadable group makes the whole result
// empty.
std::string UrlBroadcastViewController::SinaUrlConvertMid(const std::string& mid) {
    std::string id;
    for (std::size_t end = mid.size(); end > 0;) {
        // The first group may be shorter than four; the test keeps the unsigned subtraction from
        // wrapping below zero.
        const std::size_t begin = end >= 4 ? end - 4 : 0;
        std::string digits = str62to10(mid.substr(begin, end - begin));
        if (digits.empty()) return {};
        // A group stands for seven decimal digits, so every group but the first keeps its leading zeros.
        if (begin > 0 && digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
        id.insert(0, digits);
        end = begin;
    }
    return id;
}

// Needs card_ to be set and the parts from initView to exist. It can run again for another post,
// since each frame is set anew and each part is added again.
void UrlBroadcastViewController::showCard() {
    const FoundStatus& found = *card_;
    const auto& images = OVerallimage::sharedOVerallimage();
    replyBgView->setFrame({20, 45, 280, 10});
    replyBgView->setUserInteractionEnabled(true);
    double height = 10;

    // Only web addresses are fetched; anything else in a reply shows no picture.
    if (ns::isWebAddress(found.picture)) {
        kit::ImageCache::shared().setImageWithURL(*picImageView, found.picture, images.broad_LogImage());
        replyBgView->addSubview(picImageView);
        height += 100;
    } else {
        // The card before may have had a picture, which must not stay on this one.
        picImageView->removeFromSuperview();
    }

    const gfx::Size measured =
        gfx::measureText(found.text, cardFont(), {270, 2000}, gfx::LineBreakMode::WordWrap);
    contentLabel->setFont(cardFont());
    contentLabel->setFrame({5, 10, measured.width, measured.height});
    contentLabel->setText(found.text);
    // The picture goes under the text, so its place depends on the height just measured.
    picImageView->setFrame({5, measured.height + 10, 100, 100});
    picImageView->layer().setCornerRadius(5);
    picImageView->setClipsToBounds(true);
    height += std::floor(measured.height);
    replyBgView->addSubview(contentLabel);

    // The background gets its real size only now, when the heights of text and picture are both
    // known.
    replyBgView->setFrame({0, 0, 280, height + 10});
    replyBgView->setImage(images.capReply_BgImage());

    bgScrollView->setFrame({22, 50, 290, 200});
    bgScrollView->addSubview(replyBgView);
    // The card scrolls only when it is too tall for the 200 high area. A text 40 high with a
    // picture gives 10 + 100 + 40 = 150 and stays still; one 120 high gives 230 and a content
    // height of 240. The width of 0 rules out sideways scrolling.
    bgScrollView->setContentSize(height >= 200 ? gfx::Size{0, height + 10} : gfx::Size{0, 0});
    view()->addSubview(bgScrollView);
}

// Ends a lookup for a badly shaped link as well as for a post that was not found. The state is
// cleared before the view is checked, so a view built later starts without a card and with the
// button off.
void UrlBroadcastViewController::faild() {
    card_.reset();
    repostable_ = false;
    if (!isViewLoaded()) return;
    setRepostEnabled(false);
    picImageView->setImage(nullptr);
    contentLabel->setBackgroundColor(gfx::Color::clear());
    auto alert = std::make_shared<ui::AlertView>("出错啦", "请检查您的微博地址或网络",
                                                 std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
    alert->show();
    HUD->hide(true);
}

// Needs recordBtn to exist, so initView calls it only after making the button.
void UrlBroadcastViewController::setRepostEnabled(bool enabled) {
    recordBtn->setEnabled(enabled);
    // The button's picture does not change by itself: a faded button says there is nothing to repost.
    recordBtn->setAlpha(enabled ? 1 : 0.4);
}

// The composer gets the post's dictionary before it is presented, in a navigation controller of
// its own.
void UrlBroadcastViewController::recordBtnPressed() {
    auto composer = std::make_shared<BroadSentViewController>();
    composer->setWeiboInfoDic(contentDic);
    presentViewController(std::make_shared<ui::NavigationController>(composer), true);
}
