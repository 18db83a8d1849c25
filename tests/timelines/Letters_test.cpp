// Tencent private letters as a person uses them against the stand-in: the letter inbox built from the received
// and the sent letters, paging both, a conversation opened, a letter sent and deleted; a Sina account told it has
// none; a switch of account while a load runs; the letters of the messages tab.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Classes/Menu/Myweibo/MentionView/PrivateWithMentionViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"
#include "foundation/NotificationCenter.h"
#include "timelines/TimelineFixture.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

struct LetterInbox : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<PrivateletterViewController> inbox = std::make_shared<PrivateletterViewController>();

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(Service::tencent);
        showInTabArea(*window, inbox);
        t::settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }

    void settleLoads() {
        ASSERT_TRUE(t::waitFor([&] { return !inbox->isLoading(); }));
        t::settle();
    }
    std::vector<Query> asked(const std::string& path) { return queriesTo(standIn, "tencent_api", path); }
    std::vector<std::string> peers() {
        std::vector<std::string> out;
        for (const auto& key : inbox->letters()->keyArray())
            if (key != PrivateLetterConversations::kMoreKey) out.push_back(key);
        return out;
    }
    std::size_t letterTotal() {
        std::size_t total = 0;
        for (const auto& peer : peers()) total += inbox->letters()->conversations()->thread(peer)->size();
        return total;
    }
    std::shared_ptr<PrivateletterDetialViewController> openConversation(int row) {
        auto cell = inbox->table_list->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        t::tap(*cell);
        t::settle();
        return std::dynamic_pointer_cast<PrivateletterDetialViewController>(
            inbox->navigationController()->viewControllers().back());
    }
};

TEST_F(LetterInbox, APullBuildsConversationsFromBothStreamsAndMorePagesBothOlder) {
    EXPECT_EQ(inbox->table_list->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(asked("/api/private/recv").empty());

    pullToRefresh(*window, *inbox->table_list);
    settleLoads();
    const auto first = peers();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(inbox->letters()->keyArray().back(), PrivateLetterConversations::kMoreKey);
    bool bothWays = false;
    for (const auto& peer : first) {
        const auto& letters = *inbox->letters()->conversations()->thread(peer);
        bool received = false, sent = false;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(std::stoll(*letters[i - 1]->timestamp), std::stoll(*letters[i]->timestamp));
            }
            received |= letters[i]->name == peer;
            sent |= letters[i]->toname == peer;
        }
        bothWays |= received && sent;
    }
    EXPECT_TRUE(bothWays);
    // A page of 20 from each stream.
    const auto loaded = letterTotal();
    EXPECT_EQ(loaded, 40u);

    inbox->table_list->scrollToRowAtIndexPath({0, inbox->table_list->numberOfRowsInSection(0) - 1},
                                              ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    EXPECT_GT(letterTotal(), loaded);
    for (const char* path : {"/api/private/recv", "/api/private/send"}) {
        const auto requests = asked(path);
        ASSERT_EQ(requests.size(), 2u) << path;
        EXPECT_EQ(requests[0].at("pageflag"), "0");
        EXPECT_EQ(requests[0].at("reqnum"), "20");
        EXPECT_EQ(requests[1].at("pageflag"), "1");
        EXPECT_NE(requests[1].at("pagetime"), "0");
        EXPECT_NE(requests[1].at("lastid"), "0");
    }
}

TEST_F(LetterInbox, AConversationSendsAndDeletesLettersInPlace) {
    pullToRefresh(*window, *inbox->table_list);
    settleLoads();
    const std::string peer = peers().front();
    auto conversation = openConversation(0);
    ASSERT_TRUE(conversation);
    EXPECT_TRUE(conversation->hidesBottomBarWhenPushed());
    const auto thread = inbox->letters()->conversations()->thread(peer);
    ASSERT_EQ(conversation->letterCount(), thread->size());

    // Blank text is refused before anything is sent.
    ASSERT_TRUE(t::typeInto(*conversation->textView, "   "));
    t::tap(*conversation->sentButton);
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "发送内容不能为空");
    ASSERT_TRUE(t::pressAlertButton("确定"));
    EXPECT_TRUE(asked("/api/private/add").empty());

    const std::size_t before = thread->size();
    conversation->textView->setText("");
    ASSERT_TRUE(t::typeInto(*conversation->textView, "周末一起去爬山吧"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    t::settle();
    ASSERT_EQ(thread->size(), before + 1);
    const auto letter = thread->back();
    EXPECT_EQ(letter->text, "周末一起去爬山吧");
    EXPECT_EQ(letter->name, "linxiaoyu");
    EXPECT_EQ(conversation->textView->text(), "");
    const auto sent = asked("/api/private/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("name"), peer);
    EXPECT_EQ(sent[0].at("content"), "周末一起去爬山吧");

    auto cell = conversation->privateDetailTable->cellForRowAtIndexPath({0, static_cast<int>(before)});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("删除"));
    ASSERT_TRUE(t::waitFor([&] { return thread->size() == before; }));
    const auto deleted = asked("/api/private/del");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].at("id"), letter->weiboid.value_or(""));

    int closed = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver("Close", [&](const ns::Notification&) { ++closed; });
    conversation->cancelButtonClick();
    t::advance(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(LetterInbox, DeletingAllWithOneRefusalKeepsThatLetterAndSaysSo) {
    pullToRefresh(*window, *inbox->table_list);
    settleLoads();
    // The longest conversation.
    int row = 0;
    for (int i = 1; i < static_cast<int>(peers().size()); ++i)
        if (inbox->letters()->conversations()->thread(peers()[i])->size() >
            inbox->letters()->conversations()->thread(peers()[row])->size())
            row = i;
    const auto thread = inbox->letters()->conversations()->thread(peers()[row]);
    auto conversation = openConversation(row);
    ASSERT_TRUE(conversation);
    ASSERT_GE(thread->size(), 3u);
    const auto refused = (*thread)[1];
    standIn.script("tencent_api_host",
                   R"([{"path": "/api/private/del"},
                       {"path": "/api/private/del", "status": 200, "body": "{\"ret\":4,\"msg\":\"busy\"}"}])");
    t::tapPicture("mwb_private_deleteall.png");
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("删除全部信息"));
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    t::settle();
    ASSERT_EQ(thread->size(), 1u);
    EXPECT_EQ(thread->front(), refused);
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "删除异常！");
}

TEST_F(LetterInbox, ASinaAccountIsToldItHasNoLetters) {
    useDemoAccount(Service::sinaV2);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_weiboprivate");
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
    ASSERT_TRUE(t::pressAlertButton("确定"));
    EXPECT_EQ(inbox->table_list->numberOfRowsInSection(0), 0);
    inbox->writeButtonClick();
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
}

TEST_F(LetterInbox, ASwitchOfAccountDropsTheOldAccountsLettersStillLoading) {
    standIn.script("tencent_api_host", R"([{"path": "/api/private/recv", "delay": 1.0, "status": 200,
        "body": "{\"ret\":0,\"msg\":\"ok\",\"data\":{\"hasnext\":1,\"info\":[{\"id\":\"77\",\"text\":\"旧账号的私信\",\"name\":\"oldpeer\",\"nick\":\"旧\",\"timestamp\":1700000000}]}}"}])");
    pullToRefresh(*window, *inbox->table_list);
    ASSERT_TRUE(t::waitFor([&] { return asked("/api/private/recv").size() == 1; }));
    useDemoAccount(Service::tencent, true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_weiboprivate");
    settleLoads();
    ASSERT_TRUE(t::waitFor([&] { return asked("/api/private/send").size() == 2; }));
    settleLoads();
    EXPECT_EQ(inbox->letters()->accountRemeber(), "zhangwei88");
    EXPECT_FALSE(inbox->letters()->conversations()->thread("oldpeer"));
    EXPECT_FALSE(peers().empty());
}

struct MessagesTabLetters : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<MentioneViewController> tab = std::make_shared<MentioneViewController>();

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(Service::tencent);
        showInTabArea(*window, tab);
        ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
        t::settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    void settleLetters() {
        ASSERT_TRUE(t::waitFor([&] { return !tab->privateView->isLoading(); }));
        t::settle();
    }
    std::size_t refreshes() { return queriesTo(standIn, "tencent_api", "/api/private/recv").size(); }
};

TEST_F(MessagesTabLetters, TheLettersButtonShowsConversationsThatOpenOnTheTabsStack) {
    t::tap(*tab->privateButton);
    t::settle();
    ASSERT_TRUE(tab->privateView);
    EXPECT_TRUE(tab->bCheckPrivate());
    EXPECT_TRUE(tab->table_list->isHidden());
    EXPECT_EQ(tab->privateView->table_list->numberOfRowsInSection(0), 0);

    pullToRefresh(*window, *tab->privateView->table_list);
    settleLetters();
    const auto keys = tab->privateView->letters()->keyArray();
    ASSERT_GT(keys.size(), 1u);
    EXPECT_EQ(refreshes(), 1u);

    auto cell = tab->privateView->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    auto* navigation = tab->navigationController();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(conversation);
    const auto thread = tab->privateView->letters()->conversations()->thread(keys[0]);
    EXPECT_EQ(conversation->letterCount(), thread->size());

    // A second "getprivate" while the conversation is on the stack opens nothing more.
    ns::NotificationCenter::defaultCenter().post("getprivate", tab->privateView->letters()->conversations(),
                                                 ns::Value("0"));
    t::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    ASSERT_TRUE(t::typeInto(*conversation->textView, "收到，谢谢"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    conversation->cancelButtonClick();
    t::advance(1);
    // Leaving after a send rebuilds the list from the first pages, the letter sent among them.
    settleLetters();
    EXPECT_EQ(refreshes(), 2u);
    EXPECT_EQ(queriesTo(standIn, "tencent_api", "/api/private/recv").back().at("pageflag"), "0");
    bool found = false;
    for (const auto& letter : *tab->privateView->letters()->conversations()->thread(keys[0]))
        found |= letter->text == "收到，谢谢";
    EXPECT_TRUE(found);

    t::tap(*tab->mentionButton);
    t::settle();
    EXPECT_FALSE(tab->bCheckPrivate());
    EXPECT_FALSE(tab->table_list->isHidden());
    EXPECT_FALSE(tab->privateView->view()->superview());
}

TEST_F(MessagesTabLetters, AnAccountChangeWhileLettersShowReloadsOnlyTheLetters) {
    t::tap(*tab->privateButton);
    t::settle();
    useDemoAccount(Service::sinaV2);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_mention");
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
    EXPECT_TRUE(queriesTo(standIn, "sina_v2", "/2/statuses/mentions.json").empty());
    EXPECT_EQ(tab->privateView->table_list->numberOfRowsInSection(0), 0);
}

}  // namespace
