// The two-tab repost page as a person uses it after logging in: it opens on the favourites, the tab buttons switch
// to the link and back (which reloads the favourites and takes the keyboard away), what the hosted screens open
// lands on the page's own stack, and an account switch made from its title shows the other account's favourites.
#include <gtest/gtest.h>

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/BroadcastWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "reposts/RepostsFixture.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

using namespace repoststest;

namespace {

// Puts the repost page into a real window and works it through taps, typed text and its own
// handlers. Favourites are dictionaries that RegularContactsList saves under an account key, and
// the grid turns them into tiles, so the tests compare tile names with what was saved. SetUp
// stores both accounts' lists before the page is shown, because the page opens on the favourites
// tab. Checks come after settle, advance or waitFor, once the screen has caught up with the
// action.
ns::Value favourite(const std::string& name, const std::string& uid) {
    return ns::Value::dictionary({{"name", name}, {"uid", uid}, {"imageurl", "nullimage"}, {"isVip", "0"}});
}

struct RepostPage : ::testing::Test {
    hftest::StandIn standIn;
    shelltest::Shell shell;
    std::shared_ptr<BroadcastWeiboViewController> page = std::make_shared<BroadcastWeiboViewController>();

    void SetUp() override {
        // An empty string from logInDemo means success. A fatal failure here ends SetUp, and gtest
        // then skips the test body.
        ASSERT_EQ(shelltest::Shell::logInDemo("1850000001"), "");
        RegularContactsList::save("1850000001", ns::Value::array({favourite("读书会", "1850000006")}));
        // Needed by the account switch test: the list has to be in the store under the other
        // account's key before that account becomes current.
        RegularContactsList::save("linxiaoyu", ns::Value::array({favourite("城市旅行家", "citytraveler")}));
        timelinetest::showInTabArea(*shell.window, page);
        t::settle();
    }

    ui::NavigationController& stack() { return *page->navigationController(); }
    RegularContactsViewController& grid() { return *page->regularcontactsview; }
    UrlBroadcastViewController& link() { return *page->urlBroadcastViewController; }
    // Both tabs are looked at, so a page showing both screens at once, or neither, fails.
    bool showsFavourites() { return t::isShown(*grid().friendsView) && !t::isShown(*link().view()); }
    bool showsLink() { return !t::isShown(*grid().friendsView) && t::isShown(*link().userName); }
    gfx::Image::Ptr face(const ui::Button& button) { return button.imageForState(ui::ControlStateNormal); }
    // Leaves the link in the field with the keyboard up; callers assert the result, since a later
    // check that the keyboard went away would prove nothing if it had never come.
    bool typingALink() { return t::typeInto(*link().userName, "weibo.com/1850000001/abc"); }

    // The account switcher on screen.
    NewBaseAccountListViewController* switcher() {
        // Climbs from each table through its superviews to a view whose controller is the
        // switcher. The first match decides: if its table is hidden the answer is null, and no
        // further table is tried.
        for (auto* table : t::findAll<ui::TableView>(*shell.window))
            for (ui::View* up = table; up; up = up->superviewPointer())
                if (auto* found = dynamic_cast<NewBaseAccountListViewController*>(up->viewController()))
                    return t::isShown(*table) ? found : nullptr;
        return nullptr;
    }
};

TEST_F(RepostPage, OpensOnTheFavouritesAndTheTabButtonsSwitchBetweenTheTwo) {
    const auto& images = OVerallimage::sharedOVerallimage();
    EXPECT_TRUE(showsFavourites());
    EXPECT_FALSE(t::isShown(*page->table_list));
    // The two buttons' faces change as a pair: the down image on one goes with the plain image on
    // the other.
    EXPECT_EQ(face(*page->friendbcButton), images.mwb_bc_bcDownImage());
    EXPECT_EQ(face(*page->urlbcButton), images.mwb_bc_urlImage());
    EXPECT_EQ(tileNames(grid()), (std::vector<std::string>{"读书会", "添加"}));
    EXPECT_TRUE(t::findByText(*page->navigationItem().titleView(), "林小雨"));

    t::tap(*page->urlbcButton);
    t::settle();
    EXPECT_TRUE(showsLink());
    EXPECT_EQ(face(*page->friendbcButton), images.mwb_bc_bcImage());
    EXPECT_EQ(face(*page->urlbcButton), images.mwb_bc_urlDownImage());
    ASSERT_TRUE(typingALink());

    // Favourites added elsewhere show when the tab comes back; the link's keyboard goes.
    RegularContactsList::save("1850000001",
                              ns::Value::array({favourite("读书会", "1850000006"), favourite("鹤帆助手", "5000000001")}));
    t::tap(*page->friendbcButton);
    t::settle();
    EXPECT_TRUE(showsFavourites());
    EXPECT_FALSE(link().userName->isFirstResponder());
    EXPECT_EQ(face(*page->friendbcButton), images.mwb_bc_bcDownImage());
    // The page was built from a list of one favourite, so the second tile shows that the stored
    // list was read again on the way back to this tab.
    EXPECT_EQ(tileNames(grid()), (std::vector<std::string>{"读书会", "鹤帆助手", "添加"}));

    // The menu button takes the keyboard away too.
    t::tap(*page->urlbcButton);
    ASSERT_TRUE(typingALink());
    page->leftBarBtnTapped();
    t::settle();
    EXPECT_FALSE(link().userName->isFirstResponder());
}

TEST_F(RepostPage, LetGoWhileCoveredItComesBackOnTheTabChosenWithTheLinkTyped) {
    t::tap(*page->urlbcButton);
    ASSERT_TRUE(typingALink());
    // Typing ends before the view goes, so what has to survive is the finished text rather than an
    // edit in progress.
    ASSERT_TRUE(t::lowerKeyboard());
    timelinetest::coverAndLetGo(*page);
    // Makes sure the view is really gone. Otherwise the checks after uncover would pass on the old
    // view; now tab, button face and text must come from what the controllers keep.
    ASSERT_FALSE(page->isViewLoaded());
    timelinetest::uncover(*page);
    EXPECT_TRUE(showsLink());
    EXPECT_EQ(face(*page->urlbcButton), OVerallimage::sharedOVerallimage().mwb_bc_urlDownImage());
    EXPECT_EQ(link().userName->text(), "weibo.com/1850000001/abc");
}

TEST_F(RepostPage, WhatTheHostedScreensOpenLandsOnThePagesStack) {
    t::tap(avatarButton(grid(), 0));
    t::advance(1);
    // The cast gives null when some other screen is on top, and the assertion then stops the test
    // before posts is used.
    auto posts = std::dynamic_pointer_cast<FriendStatusViewController>(stack().topViewController());
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->nsUid(), "1850000006");
    EXPECT_EQ(posts->title(), "读书会");
    EXPECT_TRUE(posts->hidesBottomBarWhenPushed());
    // The load ends before the pop, so its answer cannot arrive in the middle of the link steps
    // that follow.
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
    stack().popViewController(false);
    t::settle();

    t::tap(*page->urlbcButton);
    const auto found = OverallData::sharedOverallData()->sinaWeibo2_tools()
                           ->statusUpdate_inReplyToStatusId_latitude_longitude("今天去看海", 0, 200.0, 200.0);
    ASSERT_TRUE(found);
    ASSERT_TRUE(t::typeInto(*link().userName, statuslinks::sinaStatusLink("1850000001", found->aid)));
    t::tapPicture("mwb_url_Ok.png");
    // The card is filled by the time isResolving turns false; reading it earlier would find no
    // text.
    ASSERT_TRUE(t::waitFor([&] { return !link().isResolving(); }));
    t::settle();
    EXPECT_TRUE(t::findByText(*link().view(), "今天去看海"));
    t::tap(*link().recordBtn);
    t::advance(1);
    // The composer is presented as a sheet over the page, not pushed, so it is looked up from the
    // window instead of from stack().
    auto composer = std::dynamic_pointer_cast<BroadSentViewController>(t::topController(*shell.window));
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->weiboInfoDic()["weiId"].stringValue(), std::to_string(found->aid));
    composer->cancelButtonClick();
    t::advance(1);
    EXPECT_EQ(t::topController(*shell.window), page);
}

TEST_F(RepostPage, ThePageOpensTheFriendListATimelineOrTheComposerForANotice) {
    // "add" opens the friend list with the given favourites ticked, over the page.
    const ns::Value list = ns::Value::array({favourite("读书会", "1850000006")});
    page->getRegular({"", std::make_shared<std::string>("add"), ns::Value::dictionary({{"list", list}})});
    t::advance(1);
    auto friends = std::dynamic_pointer_cast<FriendslistWeiboViewController>(t::topController(*shell.window));
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->title(), "联系人");
    // The square's search field opens the same list with bCheck true; here the page supplies the
    // favourites and takes the choice back.
    EXPECT_FALSE(friends->bCheck());
    // The array handed in becomes a dictionary keyed by uid, whose value for a ticked friend is
    // the text "YES", not a boolean.
    EXPECT_EQ(friends->friendsRemberDic()["1850000006"].stringValue(), "YES");
    friends->cancleButtonClick();
    t::advance(1);
    EXPECT_EQ(t::topController(*shell.window), page);

    // Any other notice names one favourite, whose timeline is pushed on the page's stack.
    page->getRegular({"", nullptr, favourite("鹤帆助手", "5000000001")});
    t::advance(1);
    auto posts = std::dynamic_pointer_cast<FriendStatusViewController>(stack().topViewController());
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->nsUid(), "5000000001");
    EXPECT_EQ(posts->title(), "鹤帆助手");
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
    stack().popViewController(false);
    t::settle();
    // A notice without a favourite opens nothing.
    page->getRegular({"", nullptr, ns::Value()});
    t::settle();
    EXPECT_EQ(stack().topViewController(), page);

    const ns::Value repost = ns::Value::dictionary({{"text", "今天去看海"}, {"weiId", "42"}});
    // Two keys are enough to open the composer; the weiId is passed through unchanged.
    page->getRegularUrl({"", nullptr, repost});
    t::advance(1);
    auto composer = std::dynamic_pointer_cast<BroadSentViewController>(t::topController(*shell.window));
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->weiboInfoDic()["weiId"].stringValue(), "42");
    composer->cancelButtonClick();
    t::advance(1);

    // Checked before the call, so that the change can be put down to showNavgit.
    EXPECT_TRUE(stack().isToolbarHidden());
    page->showNavgit();
    EXPECT_FALSE(stack().isToolbarHidden());
}

TEST_F(RepostPage, AnAccountSwitchFromTheTitleShowsTheOtherAccountsFavourites) {
    t::tap(*page->urlbcButton);
    ASSERT_TRUE(typingALink());
    ASSERT_TRUE(t::tapText("林小雨"));
    t::settle();
    NewBaseAccountListViewController* panel = switcher();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->nTypeChange(), 9);
    EXPECT_FALSE(link().userName->isFirstResponder());

    // The Tencent account's tile.
    auto cell = panel->accoutTable()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(cell);
    ui::Button* tile = nullptr;
    // The cell may hold other buttons, and the account tile is told apart by its height of 80.
    // With several matches the last one wins; with none, tile stays null and the assertion below
    // stops the test.
    for (auto* button : t::findAll<ui::Button>(*cell))
        if (button->frame().size.height == 80) tile = button;
    ASSERT_TRUE(tile);
    t::tap(*tile);
    t::advance(1);
    // Confirms the switch itself before looking at the tiles. The Tencent account is known by its
    // name, which is also the key its favourites were saved under in SetUp.
    ASSERT_EQ(OverallData::sharedOverallData()->usedUserDic()["name"].stringValue(), "linxiaoyu");
    EXPECT_EQ(tileNames(grid()), (std::vector<std::string>{"城市旅行家", "添加"}));
}

}  // namespace
