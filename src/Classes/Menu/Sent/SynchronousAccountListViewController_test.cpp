/*
 * Drives the broadcast chooser as a user would, through a window and a navigation stack, and
 * checks what it shows against what it keeps. The fixture puts the accounts into the session first
 * and then pushes the chooser, since the screen works from those lists. Taps change the working
 * list. The right-hand item writes it to user defaults, and reopening builds a new controller
 * whose ticks must then come from the store. The last test calls the static lookups directly and
 * needs no screen.
 */
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"

#include <gtest/gtest.h>

#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// The type and the bid together name a target. The name also serves as nickname, and it is the
// name of the current account that ends the key of the stored list.
ns::Value account(const char* name, const char* type, const char* bid) {
    return ns::Value::dictionary({{"name", name}, {"nickname", name}, {"type", type}, {"bid", bid},
                                  {"head", "http://127.0.0.1:9/50"}, {"key", "token"}, {"secret", "secret"}});
}

// The current account is Sina 185 with bid 1. Sina 186 (bid 5) and Tencent qq (bid 2) can be
// ticked, while NetEase and Sohu get no accounts, so their sections test the empty case.
struct Chooser : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<SynchronousAccountListViewController> chooser;

    void SetUp() override {
        auto data = OverallData::sharedOverallData();
        data->setUsedUser(account("185", "SINA", "1"));
        data->setSinaAccountList(ns::Value::array({account("185", "SINA", "1"), account("186", "SINA", "5")}));
        data->setTencentAccountList(ns::Value::array({account("qq", "QQ", "2")}));
        open();
    }
    void TearDown() override { OverallData::ClearOverallData(); }

    // Replaces both the stack and the chooser, so a tile reference taken before this call must not
    // be used after it. Settling comes last so that the rows are laid out when a test asks for
    // their cells.
    void open() {
        stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(stack);
        chooser = std::make_shared<SynchronousAccountListViewController>();
        stack->pushViewController(chooser, false);
        t::settle();
    }
    // All tiles of a service sit in the single row of its section. A height of 80 tells them from
    // other buttons in the cell, so a change of tile size must be made here too. An index past the
    // last tile throws from at().
    ui::Button& tile(int section, int index) {
        auto cell = chooser->accoutTable()->cellForRowAtIndexPath({section, 0});
        std::vector<ui::Button*> tiles;
        for (auto* button : t::findAll<ui::Button>(*cell))
            if (button->frame().size.height == 80) tiles.push_back(button);
        return *tiles.at(static_cast<std::size_t>(index));
    }
    // The tiles of the section that carry the tick.
    int ticks(int section) {
        // A ticked tile shows the tick picture, so comparing each image view with that named image
        // gives 1 or 0 to add up.
        int count = 0;
        auto cell = chooser->accoutTable()->cellForRowAtIndexPath({section, 0});
        for (auto* picture : t::findAll<ui::ImageView>(*cell))
            count += picture->image() == gfx::imageNamed("user_btn.png");
        return count;
    }
    // Reads the defaults, not the chooser, so an unsaved tick does not appear here. A removed list
    // yields an empty vector.
    std::vector<std::string> storedBids() {
        std::vector<std::string> bids;
        for (const ns::Value& target : ns::UserDefaults::standard().objectForKey("SynchronousAccount_185").items())
            bids.push_back(target["bid"].stringValue());
        return bids;
    }
    // The tap goes to the item's custom view, and a second passes so that leaving the screen is
    // finished before anything is checked.
    void done() {
        t::tap(*chooser->navigationItem().rightBarButtonItem()->customView());
        t::advance(1.0);
    }
};

TEST_F(Chooser, StartsWithTheCurrentAccountAloneAndStoresNothingForIt) {
    EXPECT_EQ(chooser->accountArray().size(), 1u);
    EXPECT_EQ(ticks(0), 1);
    EXPECT_EQ(ticks(1), 0);
    t::tap(tile(0, 0));
    EXPECT_EQ(chooser->accountArray().size(), 1u) << "the current account cannot be unticked";
    EXPECT_EQ(ticks(0), 1);
    // A service without accounts shows that it has none.
    chooser->accoutTable()->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Middle, false);
    // The NetEase row has to be scrolled in and laid out first, because the next line uses its
    // cell without a null check.
    t::settle();
    EXPECT_NE(t::findByText(*chooser->accoutTable()->cellForRowAtIndexPath({2, 0}), "   无账号"), nullptr);
    done();
    EXPECT_NE(stack->topViewController(), chooser);
    EXPECT_TRUE(storedBids().empty());
}

TEST_F(Chooser, TheCurrentAccountsTileIsTickedByItsNameInTheSharedRowCell) {
    // The session's record of the current account carries a binding renewed since the list was read.
    OverallData::sharedOverallData()->setUsedUser(account("185", "SINA", "9"));
    // The session now says bid 9 while the Sina list still says bid 1. A match by service and
    // binding would fail here, so the tick has to come from the name 185.
    open();
    EXPECT_EQ(ticks(0), 1);
    EXPECT_NE(std::dynamic_pointer_cast<CustomTableCellView>(chooser->accoutTable()->cellForRowAtIndexPath({0, 0})),
              nullptr);
}

TEST_F(Chooser, TicksAreStoredInTheirOrderAndAnUntickedAccountComesBackAtTheEnd) {
    // The working list starts as 1, then gains 2 and 5 in the order of the taps, not in the order
    // of the sections.
    t::tap(tile(1, 0));
    t::tap(tile(0, 1));
    EXPECT_EQ(ticks(0), 2);
    EXPECT_EQ(ticks(1), 1);
    done();
    EXPECT_EQ(storedBids(), (std::vector<std::string>{"1", "2", "5"}));

    open();
    EXPECT_EQ(chooser->accountArray().size(), 3u);
    // The first tap takes 2 out of 1, 2, 5 and the second appends it again, which gives 1, 5, 2.
    t::tap(tile(1, 0));
    t::tap(tile(1, 0));
    done();
    EXPECT_EQ(storedBids(), (std::vector<std::string>{"1", "5", "2"}));

    // Leaving by the back item keeps what was stored.
    open();
    t::tap(tile(0, 1));
    t::tap(*chooser->navigationItem().leftBarButtonItem()->customView());
    t::advance(1.0);
    EXPECT_EQ(storedBids(), (std::vector<std::string>{"1", "5", "2"}));

    // Unticking all but the current account removes the list.
    open();
    // From 1, 5, 2 these taps leave 1, 2 and then 1 alone, and a list of only the current account
    // is not kept.
    t::tap(tile(0, 1));
    t::tap(tile(1, 0));
    done();
    EXPECT_TRUE(storedBids().empty());
}

TEST_F(Chooser, EachServicesHandlerTicksTheRecordItsSendersTagNames) {
    ui::Button sender;
    // Tag 1 is the second Sina record, bid 5, and tag 0 the first Tencent one, bid 2. The handlers
    // are called directly, so no tile is needed.
    sender.setTag(1);
    chooser->sinaButtonClick(sender);
    sender.setTag(0);
    chooser->tencentButtonClick(sender);
    // Tags outside a service's list, or a service without accounts, change nothing.
    sender.setTag(7);
    chooser->sinaButtonClick(sender);
    sender.setTag(0);
    chooser->easeButtonClick(sender);
    chooser->sohuButtonClick(sender);
    EXPECT_EQ(ticks(0), 2);
    EXPECT_EQ(ticks(1), 1);
    done();
    EXPECT_EQ(storedBids(), (std::vector<std::string>{"1", "5", "2"}));
}

// The name plays no part, so a renamed account is still found at index 0. Bid 2 under SINA is not
// found, because the list holds that bid under QQ.
TEST(ChooserLookup, ATargetIsFoundByItsServiceAndBinding) {
    const auto targets = ns::Value::array({account("185", "SINA", "1"), account("qq", "QQ", "2")});
    const struct {
        ns::Value record;
        int index;
    } cases[] = {
        {account("185", "SINA", "1"), 0},
        {account("renamed", "SINA", "1"), 0},
        {account("qq", "QQ", "2"), 1},
        {account("qq", "SINA", "2"), -1},
        {account("186", "SINA", "5"), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SynchronousAccountListViewController::SelectAccountIndex_AccountList(c.record, targets), c.index)
            << c.record["name"].stringValue();
        // The yes-or-no lookup must agree with the index lookup in each case.
        EXPECT_EQ(SynchronousAccountListViewController::CheckAccount_AccountList(c.record, targets), c.index >= 0);
    }
    EXPECT_FALSE(SynchronousAccountListViewController::CheckAccount_AccountList(account("185", "SINA", "1"),
                                                                               ns::Value::array()));
}

}  // namespace
