/*
 * Shows one status with its comments and offers reposting, commenting, quoting, sharing,
 * favoriting and deleting it. Loads and actions do their network work on a worker and come back to
 * the main thread to change the page. Each service has its own comment list, and isTencent() picks
 * which one the table reads and which client is called. beginLoadData lets one load run at a time,
 * and endLoadData closes it by hiding the overlay and reloading the table. Comments and counts
 * live outside the views, so a view made again can show them without a new load.
 */
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_View/LoadingOverlay.h"

#include <unordered_set>

#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Share_View/ShortUrlAnalyseViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Regex.h"
#include "graphics/NamedImages.h"
#include "kits/NotificationBar.h"
#include "services/ChatShareKit.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

constexpr const char* kCellIdentifier = "CommentListTableViewCell";
constexpr int kDeleteAlertTag = 1;
constexpr int kMoreSheetTag = 0;
constexpr int kShareSheetTag = 1;

// The id passes through a signed type, so values above 9223372036854775807 come out negative:
// 18446744073709551615 becomes "-1". Keys, requests and links all use this form.
std::string idText(std::uint64_t id) { return std::to_string(static_cast<std::int64_t>(id)); }

// A page of comments, with the counts that came with a refresh.
template <class Item>
struct CommentPage {
    std::vector<std::shared_ptr<Item>> comments;
    // Filled only by a refresh whose count request succeeded; otherwise it stays at its default,
    // which the receiver recognises by its not being a dictionary.
    ns::Value counts;
};

// A Tencent page of comments and, with a refresh, the post itself for its counts.
struct TencentCommentPage {
    // No value means the list did not arrive, which differs from a list that arrived empty: only
    // the second replaces the comments on a refresh.
    std::optional<SourceList> comments;
    std::shared_ptr<Source> post;
};

// The two overloads give both services one kind of key, so appendNew can serve either list.
std::string commentKey(const Comment& comment) { return idText(comment.aid); }
std::string commentKey(const Source& source) { return source.weiboid.value_or(""); }

// Appends the comments not listed yet.
template <class Item>
void appendNew(std::vector<std::shared_ptr<Item>>& list, std::vector<std::shared_ptr<Item>> page) {
    // Pages can overlap when new comments push old ones along. The set starts with the keys
    // already listed and grows with each one added, so repeats inside the page are dropped too: a
    // list 5, 4 and a page 4, 3, 3 give 5, 4, 3. Tencent items without an id share the empty key,
    // so one of them at most is added.
    std::unordered_set<std::string> listed;
    for (const auto& item : list) listed.insert(commentKey(*item));
    for (auto& item : page)
        if (listed.insert(commentKey(*item)).second) list.push_back(std::move(item));
}

std::shared_ptr<ui::ImageView> notifyImage(const char* name) {
    auto view = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 16, 16});
    view->setImage(gfx::imageNamed(name));
    return view;
}

}  // namespace

DetialWeiboViewController::~DetialWeiboViewController() { releaseViews(); }

void DetialWeiboViewController::releaseViews() {
    // Runs on an unload and again from the destructor. The resets at the end make the second run
    // find null pointers and do nothing.
    if (detialTableview) {
        detialTableview->setDelegate({});
        detialTableview->setDataSource({});
        detialTableview->removeFromSuperview();
    }
    // The overlay sits on the navigation view, which outlives this page's view.
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
    detialTableview.reset();
    HUD.reset();
    shortUrlButton.reset();
}

// Type 0 is Tencent, and any other type is handled as Sina. The account is asked anew at each
// call, not remembered by the page.
bool DetialWeiboViewController::isTencent() const { return OverallData::sharedOverallData()->nUsedType() == 0; }

std::string DetialWeiboViewController::tempStr() const {
    if (!detailStatus_) return "";
    const std::string text = detailStatus_->text.value_or("");
    // The space keeps a link at the end of the first text from running on into the reposted text
    // when the links are searched.
    if (detailStatus_->retweeted_status && detailStatus_->retweeted_status->text)
        return text + " " + *detailStatus_->retweeted_status->text;
    return text;
}

void DetialWeiboViewController::openStatus(ui::ViewController& opener, std::shared_ptr<Status> status) {
    auto* navigation = opener.navigationController();
    if (!navigation || !status) return;
    auto detail = std::make_shared<DetialWeiboViewController>();
    detail->setDetailStatus(std::move(status));
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

void DetialWeiboViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto& images = OVerallimage::sharedOVerallimage();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("微博详细页"));
    // The button handlers capture a bare this, so the weak owner is passed along with them to
    // stand for the page's lifetime.
    const std::weak_ptr<const void> owner = weak_from_this();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, owner));
    navigationItem().setRightBarButtonItem(tappableImageItem(
        "刷新", images.mwb_home_refreshlogImage(), {0, 0, 47, 31}, [this] { refreshButtonClick(); }, owner));
    // The views come before the load, because beginLoadData shows the overlay that initView
    // creates.
    initView();
    // The comments a refresh brought stay across an unload of the view; only a page that has none yet asks.
    if (!commentsArrived_) beginLoadData(kRefresh);
}

void DetialWeiboViewController::viewDidUnload() {
    releaseViews();
    ui::ViewController::viewDidUnload();
}

void DetialWeiboViewController::initView() {
    // The 90 points left free hold the action bar, which DrawBar places at the table's lower edge:
    // in a view 460 high the table takes 370 and the bar runs from 370 to 416.
    const double height = view()->bounds().height();
    detialTableview = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, height - 90));
    detialTableview->setDelegate(sharedAs<ui::TableViewDelegate>());
    detialTableview->setDataSource(sharedAs<ui::TableViewDataSource>());
    detialTableview->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    detialTableview->setBackgroundColor(GlobalMethods::backgroundColor());
    view()->addSubview(detialTableview);

    // Without a navigation controller the overlay falls back to the page's own view.
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    // Has to follow the table's creation, as the bar takes its position from the table's frame.
    DrawBar();
}

void DetialWeiboViewController::DrawBar() {
    auto& images = OVerallimage::sharedOVerallimage();
    auto bar = std::make_shared<ui::View>(gfx::Rect(0, detialTableview->frame().height(), 320, 46));
    bar->setBackgroundColor(gfx::Color::black());
    // Each entry pairs a label and its images with a member function, so one loop can build and
    // wire the whole bar.
    struct Item {
        const char* label;
        gfx::Image::Ptr normal, pressed;
        void (DetialWeiboViewController::*action)();
    };
    const Item items[] = {
        {"转播", images.mwb_home_broadcastlogImage(), images.mwb_home_broadcastDownlogImage(),
         &DetialWeiboViewController::broadButtonClick},
        {"评论", images.mwb_home_commentlogImage(), images.mwb_home_commentDownlogImage(),
         &DetialWeiboViewController::commentButtonClick},
        {"引用", images.mwb_home_yingyonglogImage(), images.mwb_home_yingyongDownlogImage(),
         &DetialWeiboViewController::quoteButtonClick},
        {"分享", gfx::imageNamed("mwb_home_urlanalyse.png"), gfx::imageNamed("mwb_home_urlanalyseDown.png"),
         &DetialWeiboViewController::weixinButtonClick},
        {"更多", images.mwb_home_privatelogImage(), images.mwb_home_privateDownlogImage(),
         &DetialWeiboViewController::moreButtonClick},
    };
    // Buttons are 80 wide but start every 64 points, at 0, 64, 128, 192 and 256, so five steps
    // fill the 320 of the bar. Each later button lies over the last 16 points of the one before
    // it.
    double x = 0;
    for (const auto& item : items) {
        auto button = std::make_shared<ui::Button>(gfx::Rect(x, 0, 80, 44));
        button->setBackgroundImage(item.normal);
        button->setBackgroundImage(item.pressed, ui::ControlStateHighlighted);
        // The member pointer is copied for the handler, because items is a local array that is
        // gone by the time a button is tapped.
        const auto action = item.action;
        button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
        auto label = std::make_shared<ui::Label>(gfx::Rect(1, 24, 80, 24));
        label->setText(item.label);
        label->setFont(gfx::Font::systemFontOfSize(11));
        label->setTextColor(gfx::Color::white());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColor(gfx::Color::clear());
        button->addSubview(label);
        bar->addSubview(button);
        // This button alone is kept in a member and given a picture for its disabled state.
        if (std::string(item.label) == "分享") {
            button->setBackgroundImage(gfx::imageNamed("mwb_home_urlanalyseEnble.png"), ui::ControlStateDisabled);
            shortUrlButton = button;
        }
        x += 64;
    }
    view()->addSubview(bar);
}

void DetialWeiboViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void DetialWeiboViewController::refreshButtonClick() {
    if (detialTableview) detialTableview->setContentOffset({0, 0}, false);
    beginLoadData(kRefresh);
}

// Loads.

void DetialWeiboViewController::beginLoadData(int kind) {
    // Unknown kinds and a page without a status are turned away before the overlay is shown, since
    // only a finished load hides it again.
    if ((kind != kRefresh && kind != kMore) || !detailStatus_) return;
    // A second request during a load is dropped, so tapping refresh or the more row repeatedly
    // does not ask for the same page twice.
    if (loads_.isLoading()) return;
    if (HUD) HUD->show(true);
    if (isTencent())
        loadTencent(kind);
    else
        loadSina(kind);
}

void DetialWeiboViewController::loadSina(int kind) {
    const auto data = OverallData::sharedOverallData();
    const bool v1 = readsThroughSinaVersion1(*data);
    auto v1Client = data->sinaWeibo_tools();
    auto v2Client = data->sinaWeibo2_tools();
    const bool refresh = kind == kRefresh;
    // iPage moves on only after a page has arrived, so a failed load of more comments asks for the
    // same page the next time.
    const int page = refresh ? 1 : iPage;
    const std::uint64_t statusId = detailStatus_->aid;
    // The number 1 stands for the Sina list and must match the one given to finish below; the
    // Tencent load uses 0. Everything the worker needs is copied into its capture, so it does not
    // read the page's members.
    const ListLoadTicket ticket = loads_.issue(1);
    using Page = CommentPage<Comment>;
    fetchOnWorker<DetialWeiboViewController, Page>(
        std::static_pointer_cast<DetialWeiboViewController>(shared_from_this()),
        [v1, v1Client, v2Client, refresh, page, statusId]() -> std::optional<Page> {
            Page result;
            result.comments = v1 ? v1Client->getComments_count_page(statusId, kCommentPage, page)
                                 : v2Client->getComments_count_page(statusId, kCommentPage, page);
            if (refresh) {
                // The counts never fail the page: a missing reply leaves them as they were.
                try {
                    result.counts = v1 ? v1Client->getStatusCounts({statusId}).value_or(ns::Value())
                                       : v2Client->getStatusCounts({statusId});
                } catch (const std::exception&) {
                }
            }
            return result;
        },
        [ticket, refresh, page, v1](DetialWeiboViewController& self, std::optional<Page> result) {
            // A ticket that finish does not accept, or a missing result, leaves the list, page
            // number and counts untouched. endLoadData below runs in either case, so the overlay
            // does not stay up.
            if (self.loads_.finish(ticket, 1) && result) {
                // Taken before the comments are moved away and before repeats are dropped: a full
                // page that brings only a few new comments still means there may be more.
                const std::size_t got = result->comments.size();
                // Cleared only now that the new page is here, so a failed refresh keeps the old
                // comments on screen.
                if (refresh) self.sinaComments_.clear();
                self.commentsArrived_ = true;
                appendNew(self.sinaComments_, std::move(result->comments));
                self.iPage = page + 1;
                self.more_ = got >= kCommentPage;
                // The counts come as a list with one entry for the one id asked. Version 1 names
                // the repost count "rt" and version 2 "reposts". After a load of more comments
                // there is no such dictionary, and the counts stay as they are.
                if (const ns::Value& entry = result->counts[std::size_t{0}]; entry.isDictionary()) {
                    self.detailStatus_->fcount = entry[v1 ? "rt" : "reposts"].intValue();
                    self.detailStatus_->mcount = entry["comments"].intValue();
                }
            }
            self.endLoadData();
        });
}

void DetialWeiboViewController::loadTencent(int kind) {
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    // With an empty list a request for more turns into a refresh, since there is no last comment
    // to page on from.
    const bool refresh = kind == kRefresh || tencentComments_.empty();
    const std::string rootId = idText(detailStatus_->aid);
    // Tencent pages by position and not by number: the time and id of the last listed comment mark
    // where the next page begins, and "0" for both starts from the top.
    const std::string pageTime = refresh ? "0" : tencentComments_.back()->timestamp.value_or("0");
    const std::string lastId = refresh ? "0" : tencentComments_.back()->weiboid.value_or("0");
    const ListLoadTicket ticket = loads_.issue(0);
    fetchOnWorker<DetialWeiboViewController, TencentCommentPage>(
        std::static_pointer_cast<DetialWeiboViewController>(shared_from_this()),
        [client, refresh, rootId, pageTime, lastId] {
            TencentCommentPage result;
            result.comments = client->getCommentLine_rootid_pageflag_pagetime_reqnum_twitterid(
                1, rootId, refresh ? 0 : 1, pageTime, kCommentPage, lastId);
            // The comment list carries no counts: a refresh reads them from the post, as the Sina one does.
            if (refresh) result.post = client->getWeibo(rootId);
            return result;
        },
        [ticket, refresh](DetialWeiboViewController& self, std::optional<TencentCommentPage> result) {
            if (self.loads_.finish(ticket, 0) && result) {
                // Comments and post are taken separately, so either can arrive and be used when
                // the other is missing.
                if (auto& page = result->comments) {
                    const std::size_t got = page->size();
                    if (refresh) self.tencentComments_.clear();
                    self.commentsArrived_ = true;
                    appendNew(self.tencentComments_, std::move(*page));
                    // The size was read before the move above, so it is the size of the page as it
                    // came, repeats included.
                    self.more_ = got >= kCommentPage;
                }
                if (result->post) {
                    self.detailStatus_->fcount = result->post->count;
                    self.detailStatus_->mcount = result->post->mcount;
                }
            }
            self.endLoadData();
        });
}

// Either view may be gone if the page's view was unloaded during the load. The data is already
// stored by then, and a new table reads it from the lists.
void DetialWeiboViewController::endLoadData() {
    if (HUD) HUD->hide(true);
    if (detialTableview) detialTableview->reloadData();
}

std::size_t DetialWeiboViewController::commentCount() const {
    return isTencent() ? tencentComments_.size() : sinaComments_.size();
}

std::shared_ptr<Comment> DetialWeiboViewController::commentAt(std::size_t index) const {
    // Tencent items are stored as they came and converted at each call. An index past the end
    // gives null, which the callers check for.
    if (isTencent())
        return index < tencentComments_.size() ? JsonSource::SourceToComment(tencentComments_[index]) : nullptr;
    return index < sinaComments_.size() ? sinaComments_[index] : nullptr;
}

// The table: the status, the comments, the more row.

int DetialWeiboViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // With 20 comments and more to come there are 22 rows: row 0 is the status, rows 1 to 20 are
    // comments 0 to 19, and row 21 is the more row.
    return static_cast<int>(commentCount() + 1 + (more_ ? 1 : 0));
}

double DetialWeiboViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The order of the tests matters here and in the cell method: row 0 first, then rows past the
    // comments, so that row - 1 is a valid comment index in what remains.
    if (row == 0) return detailStatus_ ? CustomTableCellView::weiboDetailHeight(*detailStatus_) + 20 : 0;
    if (row > commentCount()) return kMoreRowHeight;
    const auto comment = commentAt(row - 1);
    return CustomTableCellView::commentHeight(comment ? comment->text.value_or("") : "");
}

std::shared_ptr<ui::TableViewCell> DetialWeiboViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    cell->setBackgroundColor(gfx::Color::white(0.97));
    cell->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row == 0) {
        if (detailStatus_)
            cell->setweiboHomeDetailCell_LogImage_target_Index(
                *detailStatus_, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                sharedAs<StatusDetailRowTarget>(), 0);
    } else if (row > commentCount()) {
        cell->setSourcesMore();
    } else if (const auto comment = commentAt(row - 1)) {
        cell->setWeiboCommentListCell_CommentName_CommentDate(
            comment->text.value_or(""), comment->user ? comment->user->screen_name.value_or("") : "",
            comment->created_at.value_or(""));
    }
    return cell;
}

void DetialWeiboViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The more row exists only while more_ is set, and it comes right after the last comment. Taps
    // on other rows do nothing here.
    if (more_ && static_cast<std::size_t>(indexPath.row) == commentCount() + 1) beginLoadData(kMore);
}

// The status row.

void DetialWeiboViewController::detailPerButtonClick() {
    if (!detailStatus_ || !detailStatus_->user) {
        OverallMsg::sharedOverallMsg().showPromptMain("无法获取个人资料");
        return;
    }
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto& author = detailStatus_->user;
    auto profile = std::make_shared<ShowUserViewController>();
    // A Tencent profile is opened by account name, a Sina one by the user object and the numeric
    // id as text.
    if (isTencent()) {
        profile->setTUserName(author->name.value_or(""));
    } else {
        profile->setUserInfo(author);
        profile->setTUserName(idText(author->uid));
    }
    navigation->pushViewController(profile, true);
}

void DetialWeiboViewController::showImage(ui::Button&) {
    if (!detailStatus_) return;
    // The status's own picture goes before that of the status it reposts. When neither has one, an
    // empty address is handed on.
    std::optional<std::string> picture = detailStatus_->original_pic;
    if (!picture && detailStatus_->retweeted_status) picture = detailStatus_->retweeted_status->original_pic;
    EGOPhotoViewController::showPhotoOfAddress(*this, picture.value_or(""));
}

void DetialWeiboViewController::textView_linkTapped(JSCoreTextView&, const TextLink& link) {
    MoiveWebViewController::openPostLink(*this, link.URL);
}

// The bar's actions.

void DetialWeiboViewController::presentComposer(int kind) {
    auto& msg = OverallMsg::sharedOverallMsg();
    // Kind 0 is a repost and any other kind a comment. An id of 0 counts as deleted; a repost also
    // needs its target to exist, while a comment needs only the status itself.
    const auto target = repostTarget(detailStatus_, bCheckReply_);
    if (!detailStatus_ || detailStatus_->aid == 0 || (kind == 0 && (!target || target->aid == 0))) {
        msg.showPromptMain("此微博已被删除！");
        return;
    }
    StatusComposerRequest request;
    request.status = detailStatus_;
    if (kind == 0) {
        request.kind = StatusComposerKind::repost;
        request.handOver = repostHandOver(*detailStatus_, bCheckReply_);
    } else {
        request.kind = StatusComposerKind::comment;
        request.handOver = commentHandOver(*detailStatus_, bCheckReply_, nFromeView_);
        // Whether this is a reply follows from the hand-over dictionary: it is one exactly when
        // that names a "replyId".
        request.reply = request.handOver.contains("replyId");
    }
    if (!request.handOver.isDictionary()) {
        msg.showPromptMain("微博已删除！");
        return;
    }
    openStatusComposer(*this, request);
}

void DetialWeiboViewController::broadButtonClick() { presentComposer(0); }

void DetialWeiboViewController::commentButtonClick() { presentComposer(1); }

void DetialWeiboViewController::quoteButtonClick() {
    if (!detailStatus_) return;
    StatusComposerRequest request;
    request.kind = StatusComposerKind::quote;
    request.status = detailStatus_;
    openStatusComposer(*this, request);
}

void DetialWeiboViewController::weixinButtonClick() {
    auto sheet =
        std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                          std::vector<std::string>{"转发到微信", "转发到朋友圈"});
    // Both sheets of this page report to the same delegate method, which tells them apart by this
    // tag.
    sheet->setTag(kShareSheetTag);
    sheet->showInView(nullptr);
}

void DetialWeiboViewController::sharetoWeixin(int scene) {
    if (!detailStatus_) return;
    kit::ChatSendRequest request;
    const std::string author = detailStatus_->user ? detailStatus_->user->screen_name.value_or("") : "";
    request.message.title = "来自鹤帆助手-" + author;
    request.message.description = detailStatus_->text.value_or("");
    request.message.thumbnail = gfx::imageNamed("icon.png");
    // For a Tencent status with id 123 the address is the configured host followed by
    // "/api/?mod=detail&type=tencent&wid=123".
    request.message.webpageUrl = BuildSettings::shared().string("product_mobile_host") +
                                 "/api/?mod=detail&type=" + (isTencent() ? "tencent" : "sina") +
                                 "&wid=" + idText(detailStatus_->aid);
    request.scene = scene == 1 ? kit::ChatScene::Timeline : kit::ChatScene::Session;
    kit::ChatShareKit::shared().sendRequest(request);
}

bool DetialWeiboViewController::selfUsed() const {
    if (!detailStatus_ || !detailStatus_->user) return false;
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    // Tencent accounts are matched by account name. For Sina the account's "name" entry is
    // compared with the author's numeric id as text, and an empty entry matches nobody.
    if (isTencent()) return detailStatus_->user->name.value_or("") == account["name"].stringValue();
    const std::string uid = account["name"].stringValue();
    return !uid.empty() && idText(detailStatus_->user->uid) == uid;
}

std::vector<std::string> DetialWeiboViewController::getUrlAtText(const std::string& text) {
    static const auto link = ns::Regex::make(
        R"(https?://[a-zA-Z0-9\-.]+(?::(\d+))?(?:(?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)");
    std::vector<std::string> found;
    if (!link) return found;
    for (const auto& match : link->allMatches(text)) found.push_back(match.text());
    return found;
}

void DetialWeiboViewController::urlAnalyseButtonClick() {
    auto list = std::make_shared<ShortUrlAnalyseViewController>();
    list->setUrlArray(getUrlAtText(tempStr()));
    if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
}

void DetialWeiboViewController::moreButtonClick() {
    if (!detailStatus_) return;
    std::vector<std::string> titles;
    // The entries depend on the account, the links in the text, the favorite state and the author,
    // so a button's index has no fixed meaning.
    if (!isTencent() && !getUrlAtText(tempStr()).empty()) titles.push_back("短链分析");
    titles.push_back(detailStatus_->favorited ? "取消收藏" : "收藏");
    if (selfUsed()) titles.push_back("删除");
    auto sheet = std::make_shared<ui::ActionSheet>(std::string("更多"), sharedAs<ui::ActionSheetDelegate>(), "取消",
                                                   std::nullopt, std::move(titles));
    sheet->setTag(kMoreSheetTag);
    sheet->showInView(nullptr);
}

void DetialWeiboViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == kShareSheetTag) {
        // Index 1 is the second title of the share sheet, the timeline; the first one goes to a
        // single chat.
        sharetoWeixin(buttonIndex == 1 ? 1 : 0);
        return;
    }
    // The choice is read from the button's title because the positions vary. The titles here must
    // stay equal to those set in moreButtonClick.
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == "短链分析")
        urlAnalyseButtonClick();
    else if (title == "收藏")
        favButtonClick();
    else if (title == "取消收藏")
        destroyFavButtonClick();
    else if (title == "删除")
        conFrimDeleteWeibo();
}

void DetialWeiboViewController::runAction(const std::string& busy, const std::string& done, const std::string& failed,
                                          std::function<bool()> call, std::function<void()> onDone) {
    // The worker and the closing step share ownership of the bar, so it outlives the page if that
    // is left during the call.
    auto notify = std::make_shared<kit::NotificationBar>();
    auto spinner =
        std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(0, 0, 16, 16), ui::ActivityIndicatorViewStyle::White);
    spinner->startAnimating();
    notify->setAccessoryView(spinner);
    notify->setTitle(busy);
    notify->show();
    ns::startWorker([notify, call = std::move(call), onDone = std::move(onDone), done, failed] {
        // An exception from the call counts as a failure, just like a false result, and its text
        // goes only to the debug log.
        bool succeeded = false;
        try {
            succeeded = call();
        } catch (const std::exception& e) {
            ns::log::debug("status action failed: {}", e.what());
        }
        ns::performOnMain([notify, onDone, succeeded, done, failed] {
            // The bar reports even when the page has gone.
            notify->setAccessoryView(notifyImage(succeeded ? "NotifyCheck.png" : "NotifyX.png"), true);
            notify->setTitle(succeeded ? done : failed, true);
            notify->hideAfter(1.5);
            // Runs on the main thread and only after a success. The page may be gone by now, so a
            // callback must not rely on a bare this.
            if (succeeded) onDone();
        });
    });
}

void DetialWeiboViewController::favButtonClick() {
    if (!detailStatus_) return;
    const auto data = OverallData::sharedOverallData();
    const std::uint64_t id = detailStatus_->aid;
    // Both calls are brought to one bool: the Tencent client answers with it directly, while for
    // Sina a null result means failure.
    std::function<bool()> call;
    if (isTencent())
        call = [client = data->tencentWeibo_tools(), id] { return client->favoritesCreate(idText(id)); };
    else
        call = [client = data->sinaWeibo2_tools(), id] { return client->favoritesCreate(id) != nullptr; };
    // The callback holds the status itself and not the page, so the flag reaches the right status
    // even after the page has closed.
    const auto status = detailStatus_;
    runAction("处理中...", "收藏成功", "收藏失败", call,
              [status] { status->favorited = true; });
}

void DetialWeiboViewController::destroyFavButtonClick() {
    if (!detailStatus_) return;
    const auto data = OverallData::sharedOverallData();
    const std::uint64_t id = detailStatus_->aid;
    std::function<bool()> call;
    if (isTencent())
        call = [client = data->tencentWeibo_tools(), id] { return client->favoritesDestroy(idText(id)); };
    else
        call = [client = data->sinaWeibo2_tools(), id] { return client->favoritesDestroy(id) != nullptr; };
    const auto status = detailStatus_;
    // Clearing the flag also makes the more sheet offer "收藏" again the next time it opens.
    runAction("正在删除...", "取消收藏成功", "取消收藏失败", call,
              [status] { status->favorited = false; });
}

void DetialWeiboViewController::conFrimDeleteWeibo() {
    OverallMsg::sharedOverallMsg().showSelectPromptWithTage_delegatetag_tag(
        "您确定要删除当前微博吗？", sharedAs<ui::AlertViewDelegate>(), kDeleteAlertTag);
}

void DetialWeiboViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Button 1 confirms the deletion; the tag keeps the answers of other alerts from deleting
    // anything.
    if (alert.tag() == kDeleteAlertTag && buttonIndex == 1) deleteWeibo();
}

void DetialWeiboViewController::deleteWeibo() {
    if (!detailStatus_) return;
    const auto data = OverallData::sharedOverallData();
    const std::uint64_t id = detailStatus_->aid;
    // For Sina an id of 0 fails at once, without a request to the service.
    std::function<bool()> call;
    if (isTencent())
        call = [client = data->tencentWeibo_tools(), id] { return client->delWeibo(idText(id)); };
    else
        call = [client = data->sinaWeibo2_tools(), id] { return id != 0 && client->statusDestroy(id) != nullptr; };
    // Held weakly, so a running deletion does not keep a page alive that the user has left. In
    // that case nothing is popped, but the notification is still posted.
    std::weak_ptr<DetialWeiboViewController> self =
        std::static_pointer_cast<DetialWeiboViewController>(shared_from_this());
    // The lists that show the post hear of its deletion even when the page was left meanwhile.
    runAction("正在删除...", "删除成功", "删除失败", call, [self] {
        if (auto page = self.lock())
            if (auto* navigation = page->navigationController()) navigation->popViewController(true);
        ns::NotificationCenter::defaultCenter().post("deleteDone");
    });
}
