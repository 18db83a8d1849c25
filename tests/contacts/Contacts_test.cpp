// The contacts list as a person uses it against the stand-in, through its pickers: the composer's mention picker
// for Sina (version 2 and 1) and Tencent accounts, grouped by pinyin initial, kept per account and fetched again by
// the refresh item, searched locally and at the service; the Tencent paging and a fetch failing half way; the
// letter picker opening a conversation.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Classes/Menu/BroadcastList/ContactBook.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterFriendsViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"
#include "Share_Logic/POAPinyin.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/NotificationCenter.h"
#include "timelines/TimelineFixture.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace t = ui::testing;
using timelinetest::Query;
using timelinetest::queriesTo;
using timelinetest::showInTabArea;
using timelinetest::useDemoAccount;
using Account = timelinetest::Service;

namespace {

struct Case {
    Account service;
    const char* name;
    const char* log;
    const char* path;
};
const Case kCases[] = {
    {Account::sinaV2, "SinaV2", "sina_v2", "/2/friendships/friends.json"},
    // This client writes the path with a leading "/" after the host's own.
    {Account::sinaV1, "SinaV1", "sina_v1", "//statuses/friends.json"},
    {Account::tencent, "Tencent", "tencent_api", "/api/friends/user_idollist"},
};
// GoogleTest finds this function by argument-dependent lookup and prints the case's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The names of the users the demo user follows: Tencent nicknames, Sina screen names.
const std::vector<std::string> kFollowed = {"鹤帆助手", "城市旅行家", "美食小当家", "科技早报", "摄影爱好者老陈", "读书会", "张伟"};
// The replacement must come before the sort, while back() is still the last entry of kFollowed:
// "张伟" becomes "张伟的日常" for both Sina versions. The result is sorted to match what names() returns.
std::vector<std::string> followed(Account service) {
    auto names = kFollowed;
    if (service != Account::tencent) names.back() = "张伟的日常";
    std::sort(names.begin(), names.end());
    return names;
}

struct MentionPicker : ::testing::TestWithParam<Case> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<SentViewController> composer = std::make_shared<SentViewController>();

    void SetUp() override {
        // The account data is shared by the whole process, so it is emptied here and again in
        // TearDown to keep one case's accounts out of the next.
        OverallData::ClearOverallData();
        useDemoAccount(GetParam().service);
        window->setRootViewController(std::make_shared<ui::NavigationController>(composer));
        t::settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam().service == Account::tencent; }
    std::vector<Query> asked() { return queriesTo(standIn, GetParam().log, GetParam().path); }

    // Gives null when another screen is on top or when loading does not end in time, so callers
    // assert the result before using it. If kept contacts are shown, the wait ends at once.
    std::shared_ptr<friendWithsentViewcontroller> openPicker() {
        EXPECT_TRUE(t::tapPicture("1_13.png"));
        t::advance(1);
        auto picker = std::dynamic_pointer_cast<friendWithsentViewcontroller>(t::topController(*window));
        if (picker && !t::waitFor([&] { return !picker->isLoading(); })) return nullptr;
        t::settle();
        return picker;
    }
    // Reads the flat list rather than the groups and sorts it, so comparisons do not depend on the
    // order of the service's reply.
    std::vector<std::string> names(const friendWithsentViewcontroller& picker) {
        std::vector<std::string> out;
        for (const auto& contact : picker.friends.friendsList().items()) out.push_back(contact["name"].stringValue());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(MentionPicker, ListsTheFollowedGroupedKeepsThemAndMentionsTheOneChosen) {
    composer->textView()->setText("周末见");
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    const auto expected = followed(GetParam().service);
    EXPECT_EQ(names(*picker), expected);
    ASSERT_TRUE(picker->keyArray);
    EXPECT_TRUE(std::is_sorted(picker->keyArray->begin(), picker->keyArray->end()));
    // Walks each row of each section and works its letter out again from the name, which checks
    // that the table's sections and keyArray line up index by index.
    for (int section = 0; section < static_cast<int>(picker->keyArray->size()); ++section)
        for (int row = 0; row < picker->table_list->numberOfRowsInSection(section); ++row)
            EXPECT_EQ(POAPinyin::firstLetterGroup(picker->contactAt({section, row})["name"].stringValue()),
                      (*picker->keyArray)[static_cast<std::size_t>(section)]);
    const auto requests = asked();
    // One request is enough: the seven followed users fill neither a Tencent page of 30 nor a Sina
    // page of 200.
    ASSERT_EQ(requests.size(), 1u);
    if (tencent()) {
        EXPECT_EQ(requests[0].at("reqnum"), "30");
        EXPECT_EQ(requests[0].at("startindex"), "0");
    } else {
        EXPECT_EQ(requests[0].at("count"), "200");
        // The first page has a different cursor in the two Sina versions: -1 in version 1 and 0 in
        // version 2.
        EXPECT_EQ(requests[0].at("cursor"), GetParam().service == Account::sinaV1 ? "-1" : "0");
    }
    // The contacts are kept under the current account's key, and the grouped form must come back
    // equal to the one on screen.
    const auto stored = ContactBook::stored(ListLoads::currentAccount());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->friendsDic(), picker->friends.friendsDic());

    const ns::Value chosen = picker->contactAt({0, 0});
    auto cell = picker->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::advance(1);
    EXPECT_EQ(composer->navigationController()->presentedViewController(), nullptr);
    // A Tencent mention is written with the account's uid, since the listed name is only a
    // nickname; Sina mentions use the screen name. A space closes the mention so that further
    // typing stays apart from it.
    const std::string mention = chosen[tencent() ? "uid" : "name"].stringValue();
    EXPECT_EQ(composer->textView()->text(), "周末见@" + mention + " ");

    // Opened again, the kept contacts show without asking; the refresh item asks again.
    picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(names(*picker), expected);
    // Still one request in total, so the second opening was served from the kept contacts; the
    // refresh below makes it two.
    EXPECT_EQ(asked().size(), 1u);
    picker->reslfhButtonClick();
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_EQ(names(*picker), expected);
}

TEST_P(MentionPicker, TheBackItemClosesThePickerAndLeavesTheTextAsItWas) {
    composer->textView()->setText("周末见");
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    const auto back = picker->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    t::tap(*back->customView());
    t::advance(1);
    EXPECT_EQ(composer->navigationController()->presentedViewController(), nullptr);
    EXPECT_EQ(composer->textView()->text(), "周末见");
    // Going back must not bring up the keyboard.
    EXPECT_FALSE(composer->textView()->isFirstResponder());
}

TEST_P(MentionPicker, SearchesByInitialsOrCharactersThenAtTheService) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    auto search = [&](const std::string& text) {
        picker->_searchBar->setText(text);
        picker->searchBarSearchButtonClicked(*picker->_searchBar);
        // Both flags are needed: isSearching() alone is also false in a picker that has not
        // entered search mode.
        EXPECT_TRUE(t::waitFor([&] { return picker->bSearch && !picker->isSearching(); }));
        t::settle();
        std::vector<std::string> found;
        for (const auto& contact : picker->searchfriendslist.items()) found.push_back(contact["name"].stringValue());
        return found;
    };
    // The letters are pinyin initials: zhang wei gives "zw", which also begins the initials of the
    // longer Sina name.
    EXPECT_EQ(search("zw"), (std::vector<std::string>{tencent() ? "张伟" : "张伟的日常"}));
    EXPECT_EQ(picker->table_list->numberOfSections(), 1);
    // Characters match inside a name too, here the third and fourth of five.
    EXPECT_EQ(search("旅行"), (std::vector<std::string>{"城市旅行家"}));

    // No followed name contains these characters, so a hit can only come from the service. For
    // Sina version 1 the result is expected to stay empty.
    const auto remote = search("小雨");
    if (GetParam().service == Account::sinaV1)
        EXPECT_TRUE(remote.empty());
    else
        EXPECT_NE(std::find(remote.begin(), remote.end(), "林小雨"), remote.end());
    // Three searches were made but at most one reached the service: those with local matches, "zw"
    // and "旅行", sent no request.
    EXPECT_EQ(queriesTo(standIn, "tencent_api", "/api/search/user").size(), tencent() ? 1u : 0u);

    // Emptying the field shows the groups again.
    picker->searchBar_textDidChange(*picker->_searchBar, "");
    EXPECT_FALSE(picker->bSearch);
    EXPECT_EQ(picker->table_list->numberOfSections(), static_cast<int>(picker->keyArray->size()));

    // A switch of account ends a search and lists the new account's contacts.
    search("zw");
    useDemoAccount(GetParam().service, true);
    // The open picker learns of the new account through this notification.
    ns::NotificationCenter::defaultCenter().post("ChangeBase_broad");
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    EXPECT_FALSE(picker->bSearch);
    // The qualifier is required, because the new local variable already hides the member function
    // within its own initializer.
    const auto names = this->names(*picker);
    // This name is not among the first account's contacts, so finding it shows that the list was
    // replaced.
    EXPECT_NE(std::find(names.begin(), names.end(), "林小雨"), names.end());
}

TEST_P(MentionPicker, ASwitchToAnAccountWhoseFetchFailsShowsNoneOfTheEarlierContacts) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    // The list must hold something first, or finding it empty after the switch would say nothing.
    ASSERT_FALSE(names(*picker).empty());
    standIn.script(std::string(GetParam().log) + "_host",
                   ns::toJson(ns::Value::dictionary({{"path", GetParam().path}, {"status", 500}, {"body", "busy"}})));
    useDemoAccount(GetParam().service, true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_broad");
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    t::settle();
    // One request for each account: the second fetch was really tried and refused, not skipped.
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_TRUE(names(*picker).empty());
    EXPECT_EQ(picker->table_list->numberOfSections(), 0);
}

// The generator's text becomes the suffix of each test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Services, MentionPicker, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Tencent reply of `count` followed users.
std::string tencentUsers(int count) {
    // The numbers are padded to two digits, so 30 users run from user00 to user29. hasnext is 0
    // even for a full page, yet the paging test expects another request, so the number of users
    // received is what leads to the next page.
    ns::Value users = ns::Value::array({});
    for (int i = 0; i < count; ++i)
        users.append(ns::Value::dictionary({{"name", fmt::format("user{:02}", i)},
                                            {"nick", fmt::format("用户{:02}", i)},
                                            {"head", ""},
                                            {"isvip", 0}}));
    return ns::toJson(ns::Value::dictionary(
        {{"ret", 0}, {"msg", "ok"}, {"data", ns::Value::dictionary({{"info", users}, {"hasnext", 0}})}}));
}

TEST(TencentContacts, AFullPageAsksForTheNextAndAFetchFailingHalfWayKeepsWhatWasKept) {
    hftest::StandIn standIn;
    auto window = t::startApplication();
    // No fixture does the clearing for this test, so it empties the shared data itself here and at
    // its end.
    OverallData::ClearOverallData();
    useDemoAccount(Account::tencent);
    auto inbox = std::make_shared<PrivateletterViewController>();
    showInTabArea(*window, inbox);
    t::settle();
    inbox->writeButtonClick();
    t::advance(1);
    auto picker = std::dynamic_pointer_cast<BroadcastListViewController>(t::topController(*window));
    ASSERT_TRUE(picker);
    auto* navigation = picker->navigationController();
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    ASSERT_EQ(picker->friends.friendsList().size(), kFollowed.size());

    const std::string path = "/api/friends/user_idollist";
    // The two replies are used in order: a full page of 30 and then an error, so the refresh
    // breaks off after its first page.
    standIn.script("tencent_api_host",
                   ns::toJson(ns::Value::array({ns::Value::dictionary({{"path", path}, {"status", 200}, {"body", tencentUsers(30)}}),
                                                ns::Value::dictionary({{"path", path}, {"status", 500}, {"body", "busy"}})})));
    picker->reslfhButtonClick();
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    auto asked = queriesTo(standIn, "tencent_api", path);
    // One request from opening the picker and two from the refresh. The second page starts at 30,
    // just past users 0 to 29.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].at("startindex"), "30");
    // The 30 users already received are dropped: both the screen and the stored book keep the
    // earlier seven until a fetch has run to its end.
    EXPECT_EQ(picker->friends.friendsList().size(), kFollowed.size());
    EXPECT_EQ(ContactBook::stored("linxiaoyu")->friendsList().size(), kFollowed.size());

    // Thirty exactly: the second page, empty, ends the list.
    standIn.script("tencent_api_host", ns::toJson(ns::Value::dictionary({{"path", path}, {"status", 200}, {"body", tencentUsers(30)}})));
    picker->reslfhButtonClick();
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    // Three requests from before plus two for this refresh.
    EXPECT_EQ(queriesTo(standIn, "tencent_api", path).size(), 5u);
    EXPECT_EQ(picker->friends.friendsList().size(), 30u);
    EXPECT_EQ(ContactBook::stored("linxiaoyu")->friendsList().size(), 30u);

    // A contact opens the conversation with it on the picker's stack.
    t::settle();
    const ns::Value chosen = picker->contactAt({0, 0});
    auto cell = picker->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::advance(1);
    auto conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(navigation->topViewController());
    ASSERT_TRUE(conversation);
    // The conversation with a newly chosen contact starts without letters.
    EXPECT_EQ(conversation->letterCount(), 0u);
    OverallData::ClearOverallData();
}

// The letter recipient list with nothing of its own: the contacts list's title and items, no load until the
// refresh item is tapped, and a contact, from the grouped list or a search, opens that user's timeline.
TEST(LetterFriends, BehavesAsTheContactsListAndOpensTheChosenUsersTimeline) {
    hftest::StandIn standIn;
    auto window = t::startApplication();
    OverallData::ClearOverallData();
    useDemoAccount(Account::tencent);
    auto friendsList = std::make_shared<PrivateletterFriendsViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(friendsList);
    window->setRootViewController(navigation);
    t::settle();
    auto title = std::dynamic_pointer_cast<TitleViewLabel>(friendsList->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "联系人");
    ASSERT_TRUE(friendsList->navigationItem().leftBarButtonItem());
    EXPECT_EQ(friendsList->navigationItem().leftBarButtonItem()->title(), "菜单");
    EXPECT_EQ(friendsList->_searchBar->placeholder(), "搜索好友名称");
    const std::string path = "/api/friends/user_idollist";
    // Showing the list sends nothing, so the single request counted further down belongs to the
    // refresh item.
    EXPECT_TRUE(queriesTo(standIn, "tencent_api", path).empty());
    EXPECT_EQ(friendsList->friends.friendsList().size(), 0u);

    ASSERT_TRUE(t::tapPicture("mwb_home_refreshlog.png"));
    ASSERT_TRUE(t::waitFor([&] { return !friendsList->isLoading(); }));
    t::settle();
    EXPECT_EQ(queriesTo(standIn, "tencent_api", path).size(), 1u);
    EXPECT_EQ(friendsList->friends.friendsList().size(), kFollowed.size());

    const ns::Value chosen = friendsList->contactAt({0, 0});
    t::tap(*friendsList->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1);
    auto timeline = std::dynamic_pointer_cast<FriendStatusViewController>(navigation->topViewController());
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->nsUid(), chosen["uid"].stringValue());
    ASSERT_TRUE(t::waitFor([&] { return !timeline->isLoading(); }));
    t::advance(1);  // the timeline's progress overlay fades out
    // Popped without animation, so the list is on top again for the search that follows.
    navigation->popViewController(false);
    t::settle();

    friendsList->_searchBar->setText("zw");
    friendsList->searchBarSearchButtonClicked(*friendsList->_searchBar);
    ASSERT_TRUE(t::waitFor([&] { return friendsList->bSearch && !friendsList->isSearching(); }));
    t::advance(1);  // the progress overlay fades out
    ASSERT_EQ(friendsList->table_list->numberOfRowsInSection(0), 1);
    auto cell = friendsList->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::advance(1);
    timeline = std::dynamic_pointer_cast<FriendStatusViewController>(navigation->topViewController());
    ASSERT_TRUE(timeline);
    // In search mode a row counts into the search results, not into the groups, so row 0 must open
    // the first result.
    EXPECT_EQ(timeline->nsUid(), friendsList->searchfriendslist[0]["uid"].stringValue());
    EXPECT_EQ(friendsList->searchfriendslist[0]["name"].stringValue(), "张伟");

    // Back from the timeline after a memory warning let the list's view go: the search and its results, as left.
    ui::Application::shared().receiveMemoryWarning();
    // The timeline covers the list at this point, so the list's view is off screen and may be
    // released. The assertion makes sure that it was; otherwise the checks after the pop would
    // read the old view instead of a rebuilt one.
    ASSERT_FALSE(friendsList->isViewLoaded());
    navigation->popViewController(false);
    t::settle();
    EXPECT_EQ(friendsList->_searchBar->text(), "zw");
    EXPECT_TRUE(friendsList->_searchBar->showsCancelButton());
    EXPECT_EQ(friendsList->table_list->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(t::findByText(*window, "搜索结果"));
    OverallData::ClearOverallData();
}

}  // namespace
