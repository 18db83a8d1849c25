/*
 * Shows mentions, comments and private letters behind three buttons. Mentions and comments share
 * one table and rows_, with nButtonTag_ naming the list in it, so a change between them starts the
 * list over. The letters belong to a controller of their own, whose view takes the table's place
 * while bCheckPrivate_ is set. oldUserName_ records whose rows the table holds; it is compared
 * with the current account on appearing and on a change of list.
 */
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/MentionView/PrivateWithMentionViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {

constexpr int kTencentMentions = 0;
constexpr int kTencentComments = 0x40;

// Keeps the order, since the cursors are read from the first and last post. No comments give no
// posts, which counts as an empty page.
StatusList commentsAsPosts(const CommentList& comments) {
    StatusList posts;
    for (const auto& comment : comments) posts.push_back(JsonStatusParser::CommentToStatus(comment));
    return posts;
}

}  // namespace

void MentioneViewController::viewDidLoad() {
    StatusListTab::viewDidLoad();
    initView();
    auto& center = ns::NotificationCenter::defaultCenter();
    // Both are registered under this controller, so that viewDidUnload can remove them together;
    // otherwise the next load of the view would add them a second time.
    center.addObserver(weak_from_this(), "ChangeBase_myweibo_mention",
                       [this](const ns::Notification&) { changeAccount(); });
    center.addObserver(weak_from_this(), "getprivate",
                       [this](const ns::Notification& notice) { getPrivate(notice); });
}

void MentioneViewController::initView() {
    const double height = view()->bounds().height();
    // showPrivateView gives the letters the same area as the table, so this has to be set before
    // it is called below. A view 480 high leaves 349 for either.
    setUpHeight_ = height;
    table_list->setFrame({0, 40, 320, height - 131});
    view()->setBackgroundColor(gfx::Color::clear());

    headView = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 43));
    headView->setBackgroundColor(GlobalMethods::backgroundColor());
    view()->addSubview(headView);
    // Adds to headView, which therefore has to exist first. Each button is 80 wide, so the x
    // values 31, 121 and 211 leave gaps of 10.
    auto makeButton = [this](double x, void (MentioneViewController::*action)()) {
        auto button = std::make_shared<ui::Button>(gfx::Rect(x, 5, 80, 33));
        button->setBackgroundColor(gfx::Color::clear());
        button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside,
                          weak_from_this());
        headView->addSubview(button);
        return button;
    };
    mentionButton = makeButton(31, &MentioneViewController::mentionBtnPressed);
    conmentButton = makeButton(121, &MentioneViewController::conmentBtnPressed);
    privateButton = makeButton(211, &MentioneViewController::privateBtnPressed);
    // The lists, the letters and which of them shows stay across an unload of the view: a load follows another
    // account, or fills a list that has nothing yet.
    if (!followCurrentAccount() && rows_.rowCount() == 0 && !isLoading()) beginLoadData(kRefresh);
    // viewDidUnload took the letters' view out of the old view; if they were showing, they are put
    // into the new one.
    if (bCheckPrivate_) showPrivateView();
    showButtons();
}

// True means that the list was started over for another account, which spares initView a load of
// its own. The name is noted first, so the next call finds it equal. A new account begins with its
// mentions.
bool MentioneViewController::followCurrentAccount() {
    if (oldUserName_ == ListLoads::currentAccount()) return false;
    oldUserName_ = ListLoads::currentAccount();
    nButtonTag_ = kMentions;
    // After an unload the buttons are null, and showButtons uses them unchecked.
    if (mentionButton) showButtons();
    startOver();
    return true;
}

// nButtonTag_ still names the table's list while the letters show, so bCheckPrivate_ is tested as
// well; otherwise two buttons would look pressed.
void MentioneViewController::showButtons() {
    const bool mentions = !bCheckPrivate_ && nButtonTag_ == kMentions;
    const bool comments = !bCheckPrivate_ && nButtonTag_ == kComments;
    mentionButton->setBackgroundImage(gfx::imageNamed(mentions ? "altmeDown.png" : "altme.png"));
    conmentButton->setBackgroundImage(gfx::imageNamed(comments ? "commentDown.png" : "comment.png"));
    privateButton->setBackgroundImage(gfx::imageNamed(bCheckPrivate_ ? "privateDown.png" : "private.png"));
}

void MentioneViewController::viewWillAppear(bool animated) {
    StatusListTab::viewWillAppear(animated);
    followCurrentAccount();
    if (table_list) table_list->reloadData();
}

void MentioneViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Asked first, since view() would load the view merely to remove it. The controller itself is
    // kept for the next load.
    if (privateView && privateView->isViewLoaded()) privateView->view()->removeFromSuperview();
    headView.reset();
    mentionButton.reset();
    conmentButton.reset();
    privateButton.reset();
    StatusListTab::viewDidUnload();
}

void MentioneViewController::accountListButton() {
    nTypeChange = 6;
    StatusListTab::accountListButton();
}

void MentioneViewController::changeAccount() {
    // The letters are told of the change and the table is left alone. oldUserName_ keeps the old
    // account, and this difference makes switchTo start the list over later.
    if (bCheckPrivate_) {
        ns::NotificationCenter::defaultCenter().post("PrivateChange");
        return;
    }
    oldUserName_ = ListLoads::currentAccount();
    startOver();
}

void MentioneViewController::switchTo(int list) {
    hidePrivateView();
    // The account may have changed while the letters were shown: its rows are never shown under another.
    if (nButtonTag_ != list || oldUserName_ != ListLoads::currentAccount()) {
        oldUserName_ = ListLoads::currentAccount();
        // Set before startOver, because the load picks its request by this tag. Going from
        // mentions to the letters and back under the same account changes nothing here and keeps
        // the rows.
        nButtonTag_ = list;
        getTop();
        startOver();
    }
    showButtons();
}

void MentioneViewController::hidePrivateView() {
    if (table_list) table_list->setHidden(false);
    bCheckPrivate_ = false;
    if (privateView && privateView->isViewLoaded()) privateView->view()->removeFromSuperview();
}

void MentioneViewController::privateBtnPressed() {
    bCheckPrivate_ = true;
    showPrivateView();
    showButtons();
}

void MentioneViewController::showPrivateView() {
    if (table_list) table_list->setHidden(true);
    // Made when first needed and reused afterwards, so the letters outlast a change to another
    // list.
    if (!privateView) privateView = std::make_shared<PrivateWithMentionViewController>();
    privateView->view()->setFrame({0, 40, 320, setUpHeight_ - 131});
    // Called by hand, because the view is only added as a subview and the controller is not
    // presented.
    privateView->viewWillAppear(true);
    view()->addSubview(privateView->view());
}

void MentioneViewController::getPrivate(const ns::Notification& notice) {
    auto* navigation = navigationController();
    // Only while this screen is alone on the stack: once a conversation has been pushed the count
    // is 2, and a further notice opens nothing.
    if (!navigation || navigation->viewControllers().size() != 1) return;
    // The cast does not check the type: a "getprivate" notice has to carry the conversations as
    // its object and the row as its userInfo.
    auto conversations = std::static_pointer_cast<PrivateLetterConversations>(notice.object);
    if (!conversations) return;
    const auto keys = conversations->keyArray();
    // A negative row becomes a huge unsigned number and fails the same range test as a row past
    // the end.
    const auto row = static_cast<std::size_t>(notice.userInfo.intValue());
    if (row >= keys.size()) return;
    auto conversation = PrivateletterDetialViewController::forConversation(conversations, keys[row]);
    if (!conversation) return;
    navigation->pushViewController(conversation, true);
}

void MentioneViewController::mentionBtnPressed() { switchTo(kMentions); }

void MentioneViewController::conmentBtnPressed() { switchTo(kComments); }

void MentioneViewController::updateTheme() {
    if (headView) headView->setBackgroundColor(GlobalMethods::backgroundColor());
    if (table_list) table_list->reloadData();
}

void MentioneViewController::loadSina(int kind, const ListLoadTicket& ticket) {
    const auto data = OverallData::sharedOverallData();
    const bool v1 = readsThroughSinaVersion1(*data);
    auto v1Client = data->sinaWeibo_tools();
    auto v2Client = data->sinaWeibo2_tools();
    const bool refresh = kind == kRefresh;
    // With posts 300 to 120 listed, a refresh asks for what came after 300 and a further page for
    // ids up to 119; the other bound is left out. An empty list gives no bound at all, hence the
    // newest page.
    const std::uint64_t sinceId = refresh ? newerSinceId(rows_.sina) : WeiboClientBase::kNoBound;
    const std::uint64_t maxId = refresh ? WeiboClientBase::kNoBound : olderMaxId(rows_.sina);
    // Read now and copied into the closure, so pressing another button later does not change what
    // this load asks for.
    const bool mentions = nButtonTag_ == kMentions;
    fetchSinaPage(
        kind, ticket, [v1, v1Client, v2Client, sinceId, maxId, mentions]() -> std::optional<StatusList> {
            if (mentions)
                return v1 ? v1Client->getMentions_maxId_count_page(sinceId, maxId, kPageSize, 1)
                          : v2Client->getMentions_maxId_count_page(sinceId, maxId, kPageSize, 1);
            // Comments become posts here, so rows, cells and the detail page treat both lists
            // alike.
            return commentsAsPosts(v1 ? v1Client->getCommentsToMe_maxId_count_page(sinceId, maxId, kPageSize, 1)
                                      : v2Client->getCommentsToMe_maxId_count_page(sinceId, maxId, kPageSize, 1));
        });
}

void MentioneViewController::loadTencent(int kind, const ListLoadTicket& ticket) {
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    const bool refresh = kind == kRefresh;
    const auto& rows = rows_.tencent;
    // Flag 2 goes with the first item's time and id and asks for newer items, flag 1 with the last
    // item's for older ones. An empty list is refreshed with flag 0 and "0" for both.
    const int pageFlag = refresh ? (rows.empty() ? 0 : 2) : 1;
    const std::string pageTime = refresh ? newerPageTime(rows) : olderPageTime(rows);
    const std::string lastId = refresh ? newerLastId(rows) : olderLastId(rows);
    // Both lists come from the same request; only this type tells them apart.
    const int type = nButtonTag_ == kMentions ? kTencentMentions : kTencentComments;
    fetchTencentPage(kind, ticket, [client, pageFlag, pageTime, lastId, type] {
        return client->getMentionsTimeLine_Pagetime_Reqnum_Lastid_nType(pageFlag, pageTime, kPageSize, lastId, type);
    });
}

double MentioneViewController::postHeight(const Status& post) { return CustomTableCellView::computeHeight(post); }

void MentioneViewController::fillPostCell(CustomTableCellView& cell, const Status& post, int) {
    cell.setweiboHomeListCell_LogImage_target(post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                              sharedAs<StatusRowTarget>());
}

void MentioneViewController::openPost(const std::shared_ptr<Status>& post) {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto detail = std::make_shared<DetialWeiboViewController>();
    detail->setDetailStatus(post);
    detail->setHidesBottomBarWhenPushed(true);
    detail->setBCheckReply(true);
    // In commentHandOver, 1 means that the shown status is commented on directly, while 0 together
    // with the reply flag makes it a comment to be answered.
    if (nButtonTag_ == kMentions) detail->setNFromeView(1);
    navigation->pushViewController(detail, true);
}
