// The favourite repost contacts as a person keeps them against the stand-in: opened from the square's tile, filled
// from the contacts list with tick boxes, a favourite deleted by its mark, a favourite's posts opened, the list
// stored per account; and the square's search field choosing favourites that the list stores itself.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "foundation/UserDefaults.h"
#include "reposts/RepostsFixture.h"

using namespace repoststest;

namespace {

// Compares three views of the same favourites: the boxes ticked in the contacts list, the grid's
// tiles and the array in UserDefaults. Confirming the list writes the array under
// "accountfriends_" plus the account's key, and the grid draws tile i from entry i with the add
// tile after the last, which the indexes in these tests rely on. The parameterised tests go
// through the square for each service; the RegularContactsGrid tests store a list first and then
// push a grid of their own, which reads it.
const std::string kSinaKey = "accountfriends_1850000001";

struct RegularContacts : RepostScreens, ::testing::TestWithParam<Service> {
    void SetUp() override { start(GetParam()); }

    // Returns null when the tap did not lead to the grid. EXPECT is used because gtest's ASSERT
    // macros need a void function, so callers assert the pointer themselves.
    std::shared_ptr<RegularContactsViewController> openGrid() {
        EXPECT_TRUE(t::tapPicture("Repos.png"));
        t::advance(1);
        return top<RegularContactsViewController>();
    }
    // Tencent favourites are stored under the account's name, Sina ones under its numeric id.
    std::string key() const {
        return GetParam() == Service::tencent ? "accountfriends_linxiaoyu" : kSinaKey;
    }
    // Reads the store afresh on each call, so it shows what was really saved and not the grid's
    // own array.
    ns::Value stored() const { return ns::UserDefaults::standard().objectForKey(key()); }
};

TEST_P(RegularContacts, TickedContactsBecomeFavouritesInTickOrderAndAMarkDeletesOne) {
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->hidesBottomBarWhenPushed());
    ASSERT_EQ(tileNames(*grid), std::vector<std::string>{"添加"});
    EXPECT_EQ(grid->friendsView->subviews().at(0)->frame().origin, (gfx::Point{11, 20}));

    // With no favourites yet, the first button in the grid belongs to the add tile.
    t::tap(*t::findAll<ui::Button>(*grid->friendsView).at(0));
    auto list = contactsList(*window);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "联系人");
    ASSERT_TRUE(tick(*list, "读书会"));
    ASSERT_TRUE(tick(*list, "城市旅行家"));
    ASSERT_TRUE(tick(*list, "鹤帆助手"));
    // Ticking a friend twice leaves the selection as it was.
    ASSERT_TRUE(tick(*list, "城市旅行家"));
    ASSERT_TRUE(tick(*list, "城市旅行家"));
    confirm(*list);
    EXPECT_EQ(top<RegularContactsViewController>(), grid);

    // The order is that of the last tick. Three ticks give 读书会, 城市旅行家, 鹤帆助手; unticking the second
    // removes it, and ticking it again appends it behind 鹤帆助手.
    const std::vector<std::string> chosen = {"读书会", "鹤帆助手", "城市旅行家"};
    EXPECT_EQ(tileNames(*grid), (std::vector<std::string>{"读书会", "鹤帆助手", "城市旅行家", "添加"}));
    EXPECT_EQ(names(stored()), chosen);
    // The uid matters because the grid leaves out a stored entry that has none.
    for (const auto& entry : stored().items()) EXPECT_FALSE(entry["uid"].stringValue().empty());

    // A long press shows the mark; the mark deletes that favourite.
    t::longPress(avatarButton(*grid, 1));
    // Within a tile, button 0 is the avatar and button 1 the delete mark.
    ui::Button& mark = *t::findAll<ui::Button>(*grid->friendsView->subviews().at(1)).at(1);
    ASSERT_TRUE(t::isShown(mark));
    t::tap(mark);
    t::settle();
    EXPECT_EQ(names(stored()), (std::vector<std::string>{"读书会", "城市旅行家"}));
    EXPECT_EQ(tileNames(*grid), (std::vector<std::string>{"读书会", "城市旅行家", "添加"}));

    // After the deletion the first tap acts at once: the favourite's posts.
    t::tap(avatarButton(*grid, 1));
    t::advance(1);
    auto posts = top<FriendStatusViewController>();
    ASSERT_TRUE(posts);
    // Tile 1 was 鹤帆助手 until the deletion. The favourite behind it has moved up, and the tap must
    // open that one's uid, not the deleted one's.
    EXPECT_EQ(posts->nsUid(), stored()[1]["uid"].stringValue());
    EXPECT_EQ(posts->title(), "城市旅行家");
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
}

TEST_P(RegularContacts, CancellingTheListKeepsTheFavouritesAndUntickingDropsAStoredOne) {
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    t::tap(*t::findAll<ui::Button>(*grid->friendsView).at(0));
    auto list = contactsList(*window);
    ASSERT_TRUE(list);
    ASSERT_TRUE(tick(*list, "读书会"));
    ASSERT_TRUE(tick(*list, "鹤帆助手"));
    confirm(*list);
    ASSERT_EQ(names(stored()), (std::vector<std::string>{"读书会", "鹤帆助手"}));

    // Two favourites take tiles 0 and 1, so the add tile is at index 2.
    t::tap(*t::findAll<ui::Button>(*grid->friendsView->subviews().at(2)).at(0));
    list = contactsList(*window);
    ASSERT_TRUE(list);
    // 读书会 is stored and therefore starts ticked: this tap unticks it, while the next one ticks a
    // new friend. Cancelling has to throw away both kinds of change.
    ASSERT_TRUE(tick(*list, "读书会"));
    ASSERT_TRUE(tick(*list, "城市旅行家"));
    list->cancleButtonClick();
    t::advance(1);
    EXPECT_EQ(names(stored()), (std::vector<std::string>{"读书会", "鹤帆助手"}));
    // The grid's own array is checked besides the store, since a cancelled edit could otherwise
    // linger on screen.
    EXPECT_EQ(names(*grid->friendsArray), (std::vector<std::string>{"读书会", "鹤帆助手"}));

    t::tap(*t::findAll<ui::Button>(*grid->friendsView->subviews().at(2)).at(0));
    list = contactsList(*window);
    ASSERT_TRUE(list);
    ASSERT_TRUE(tick(*list, "读书会"));
    confirm(*list);
    EXPECT_EQ(names(stored()), std::vector<std::string>{"鹤帆助手"});
}

TEST_P(RegularContacts, TheSquaresSearchFieldChoosesFavouritesThatTheListStoresItself) {
    // save takes the bare account key and adds the "accountfriends_" prefix itself, which is why
    // stored() finds the list under key().
    RegularContactsList::save(GetParam() == Service::tencent ? "linxiaoyu" : "1850000001",
                              ns::Value::array({ns::Value::dictionary(
                                  {{"name", "读书会"}, {"uid", "1850000006"}, {"imageurl", "nullimage"}, {"isVip", "0"}})}));
    t::tap(*square->_searchBar);
    auto list = contactsList(*window);
    ASSERT_TRUE(list);
    // With bCheck true there is no grid to take the choice back, so confirming the list has to
    // write the store.
    EXPECT_TRUE(list->bCheck());
    EXPECT_EQ(list->friendsRemberDic()["1850000006"].stringValue(), "YES");
    ASSERT_TRUE(tick(*list, "城市旅行家"));
    confirm(*list);
    // The favourite stored before keeps its place and the newly ticked one follows it.
    EXPECT_EQ(names(stored()), (std::vector<std::string>{"读书会", "城市旅行家"}));

    // A row opens the contact's profile.
    t::tap(*square->_searchBar);
    list = contactsList(*window);
    ASSERT_TRUE(list);
    // A tap on the name, outside the tick box, opens the profile instead of changing the
    // selection.
    ASSERT_TRUE(t::tapText("鹤帆助手"));
    t::advance(1);
    auto profile = top<ShowUserViewController>();
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->tUserName().empty());
    ASSERT_TRUE(t::waitFor([&] { return !profile->isLoading(); }));
}

INSTANTIATE_TEST_SUITE_P(Services, RegularContacts, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

// The grid as the stored list has it: garbage left out, several marks, and the content size by the rows.
TEST(RegularContactsGrid, DeletesTheFavouriteWhoseMarkWasTappedAndGrowsWithItsRows) {
    RepostScreens screens;
    screens.start(Service::sinaV2);
    ns::Value list = ns::Value::array({"garbage", ns::Value::dictionary({{"name", "无号"}})});
    for (int i = 0; i < 9; ++i)
        list.append(ns::Value::dictionary({{"name", "好友" + std::to_string(i)},
                                           {"uid", std::to_string(100 + i)},
                                           {"imageurl", "http://127.0.0.1:1/" + std::to_string(i) + "/50"},
                                           {"isVip", "0"}}));
    // Entry 2 is 好友0, behind the two unusable ones. The stored list now has 12 entries, and the
    // grid keeps 9: the plain text, the entry without a uid and this repeat are dropped.
    list.append(list[2]);
    // Written straight to UserDefaults, so the bad entries reach the grid exactly as they are
    // here.
    ns::UserDefaults::standard().setObject(kSinaKey, list);

    auto grid = std::make_shared<RegularContactsViewController>();
    screens.stack().pushViewController(grid, false);
    t::settle();
    ASSERT_EQ(grid->friendsArray->size(), 9u);
    EXPECT_EQ(grid->friendsView->contentSize(), (gfx::Size{320, 490}));

    // Two marks showing: the tapped mark's favourite goes, not the one pressed last.
    t::longPress(avatarButton(*grid, 0));
    t::longPress(avatarButton(*grid, 4));
    // nCheckDelete counts the marks showing, here those on tiles 0 and 4.
    EXPECT_EQ(grid->nCheckDelete, 2);
    t::tap(*t::findAll<ui::Button>(*grid->friendsView->subviews().at(0)).at(1));
    t::settle();
    EXPECT_EQ(grid->friendsArray->size(), 8u);
    // Removing entry 0 moves the others up by one, so 好友4, which was pressed last, is still there
    // and now sits at index 3.
    EXPECT_EQ((*grid->friendsArray)[0]["name"].stringValue(), "好友1");
    EXPECT_EQ((*grid->friendsArray)[3]["name"].stringValue(), "好友4");
    // The deletion also takes away the mark that was left on 好友4.
    EXPECT_EQ(grid->nCheckDelete, 0);

    // With a mark showing, a tap on its own tile only takes it away.
    t::longPress(avatarButton(*grid, 2));
    t::tap(avatarButton(*grid, 2));
    t::advance(1);
    // The tap was used up by hiding the mark, so no timeline was pushed over the grid.
    EXPECT_EQ(screens.stack().topViewController(), grid);
    EXPECT_FALSE(t::isShown(*t::findAll<ui::Button>(*grid->friendsView->subviews().at(2)).at(1)));
}

TEST(RegularContactsGrid, TheContentSizeGrowsFromTheSixthFavourite) {
    for (const auto& [count, height] : {std::pair{5, 0.0}, std::pair{6, 360.0}}) {
        // Built anew in each round: the destructor clears the account data, so the second count
        // starts from a fresh login.
        RepostScreens screens;
        screens.start(Service::sinaV2);
        ns::Value list = ns::Value::array({});
        for (int i = 0; i < count; ++i)
            list.append(ns::Value::dictionary({{"name", "好友"}, {"uid", std::to_string(i)}, {"imageurl", ""}}));
        RegularContactsList::save("1850000001", list);
        auto grid = std::make_shared<RegularContactsViewController>();
        screens.stack().pushViewController(grid, false);
        t::settle();
        EXPECT_EQ(grid->friendsView->contentSize().height, height) << count;
    }
}

}  // namespace
