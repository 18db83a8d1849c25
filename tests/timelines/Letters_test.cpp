// Tencent private letters as a person uses them against the stand-in: the letter inbox built from the received
// and the sent letters, paging both, a conversation opened, a letter sent and deleted; a Sina account told it has
// none; a switch of account while a load runs; the letters of the messages tab; a new letter to a contact picked
// from the inbox's write item, and a letter to a status's author.
#include <gtest/gtest.h>

#include <set>

#include "Classes/Menu/Myweibo/HomeView/PrivateLetterSentViewController.h"
#include "Classes/Menu/Myweibo/MentionView/MentioneViewController.h"
#include "Classes/Menu/Myweibo/MentionView/PrivateWithMentionViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterSentViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterViewController.h"
#include "foundation/NotificationCenter.h"
#include "support/LetGo.h"
#include "timelines/TimelineFixture.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/MyTextView.h"
#include "ui/Application.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/Renderer.h"
#include "ui/TextView.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

// Shows the letter inbox of the Tencent demo account. When a test body starts, the first page of
// received and of sent letters has been loaded, so each of the two addresses already has one
// request in the log.
struct LetterInbox : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<PrivateletterViewController> inbox = std::make_shared<PrivateletterViewController>();

    // The account must be set before the inbox is shown, as the first showing starts the load.
    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(Service::tencent);
        showInTabArea(*window, inbox);
        settleLoads();
    }
    void TearDown() override { OverallData::ClearOverallData(); }

    // On a timeout the ASSERT leaves only this helper, and the calling test goes on with a failure
    // recorded.
    void settleLoads() {
        ASSERT_TRUE(t::waitFor([&] { return !inbox->isLoading(); }));
        t::settle();
    }
    std::vector<Query> asked(const std::string& path) { return queriesTo(standIn, "tencent_api", path); }
    // The conversation keys without the marker for the "更多" row. That marker comes last, so index
    // i here is also table row i, which the tests use to open a given conversation.
    std::vector<std::string> peers() {
        std::vector<std::string> out;
        for (const auto& key : inbox->letters()->keyArray())
            if (key != PrivateLetterConversations::kMoreKey) out.push_back(key);
        return out;
    }
    // Adds up all conversations, so it grows with each new letter whichever conversation that
    // letter falls into.
    std::size_t letterTotal() {
        std::size_t total = 0;
        for (const auto& peer : peers()) total += inbox->letters()->conversations()->thread(peer)->size();
        return total;
    }
    // Gives null when the row has no cell or the tap did not bring up a conversation; callers must
    // check the result before using it.
    std::shared_ptr<PrivateletterDetialViewController> openConversation(int row) {
        auto cell = inbox->table_list->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        t::tap(*cell);
        t::settle();
        return std::dynamic_pointer_cast<PrivateletterDetialViewController>(
            inbox->navigationController()->viewControllers().back());
    }
};

TEST_F(LetterInbox, TheFirstShowingBuildsConversationsFromBothStreamsAndMorePagesBothOlder) {
    const auto first = peers();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(inbox->letters()->keyArray().back(), PrivateLetterConversations::kMoreKey);
    bool bothWays = false;
    // Within a conversation letters run from oldest to newest, with equal times allowed. The
    // timestamps are strings and are compared as numbers, because as text "9" would sort after
    // "10".
    for (const auto& peer : first) {
        const auto& letters = *inbox->letters()->conversations()->thread(peer);
        bool received = false, sent = false;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(std::stoll(*letters[i - 1]->timestamp), std::stoll(*letters[i]->timestamp));
            }
            // `name` is the sender and `toname` the receiver, so a match on the first means a
            // received letter and a match on the second a sent one.
            received |= letters[i]->name == peer;
            sent |= letters[i]->toname == peer;
        }
        bothWays |= received && sent;
    }
    // One conversation holding both kinds is enough to show that the two streams are merged by
    // peer and not listed side by side.
    EXPECT_TRUE(bothWays);
    // A page of 20 from each stream.
    const auto loaded = letterTotal();
    EXPECT_EQ(loaded, 40u);

    inbox->table_list->scrollToRowAtIndexPath({0, inbox->table_list->numberOfRowsInSection(0) - 1},
                                              ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    // Only growth is required, since the number of older letters left in each stream is not fixed
    // here.
    EXPECT_GT(letterTotal(), loaded);
    // One tap must page both streams. Flag "0" asks for the newest page and "1" for older letters,
    // and the second request needs a real time and id as its cursor; zeros would not say where to
    // go on.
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
    ASSERT_FALSE(peers().empty());
    const std::string peer = peers().front();
    auto conversation = openConversation(0);
    ASSERT_TRUE(conversation);
    EXPECT_TRUE(conversation->hidesBottomBarWhenPushed());
    // The test keeps the same thread object that the inbox holds, so a letter sent or deleted in
    // the conversation shows up here without a reload.
    const auto thread = inbox->letters()->conversations()->thread(peer);
    ASSERT_EQ(conversation->letterCount(), thread->size());

    // Blank text is refused before anything is sent.
    ASSERT_TRUE(t::typeInto(*conversation->textView, "   "));
    t::tap(*conversation->sentButton);
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "发送内容不能为空");
    ASSERT_TRUE(t::pressAlertButton("确定"));
    // The refusal happens in the app: the service has not been asked at all.
    EXPECT_TRUE(asked("/api/private/add").empty());

    const std::size_t before = thread->size();
    // Removes the three spaces left from the refused try, so the letter sent is exactly the text
    // typed next.
    conversation->textView->setText("");
    ASSERT_TRUE(t::typeInto(*conversation->textView, "周末一起去爬山吧"));
    t::tap(*conversation->sentButton);
    // Turns true once the running operation has been dealt with, which the tests use as the signal
    // that the reply was handled.
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    t::settle();
    ASSERT_EQ(thread->size(), before + 1);
    // Kept beyond the deletion below, because its id is needed to check what was deleted.
    const auto letter = thread->back();
    EXPECT_EQ(letter->text, "周末一起去爬山吧");
    // The new letter carries the account's own name as sender, while the request names the peer as
    // receiver.
    EXPECT_EQ(letter->name, "linxiaoyu");
    EXPECT_EQ(conversation->textView->text(), "");
    const auto sent = asked("/api/private/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("name"), peer);
    EXPECT_EQ(sent[0].at("content"), "周末一起去爬山吧");

    // The new letter is the last row: with 5 letters before, it is row 5 counted from zero.
    auto cell = conversation->privateDetailTable->cellForRowAtIndexPath({0, static_cast<int>(before)});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("删除"));
    ASSERT_TRUE(t::waitFor([&] { return thread->size() == before; }));
    const auto deleted = asked("/api/private/del");
    ASSERT_EQ(deleted.size(), 1u);
    // The letter added after sending must therefore already carry the service's id, or it could
    // not be deleted without a reload.
    EXPECT_EQ(deleted[0].at("id"), letter->weiboid.value_or(""));

    int closed = 0;
    // The token is held to the end of the test, so that the observer is still registered when the
    // conversation closes.
    auto token = ns::NotificationCenter::defaultCenter().addObserver("Close", [&](const ns::Notification&) { ++closed; });
    conversation->cancelButtonClick();
    t::advance(1);
    // Exactly one "Close" is expected; the inbox would otherwise be told twice.
    EXPECT_EQ(closed, 1);
}

TEST_F(LetterInbox, AConversationLetGoWhileCoveredShowsTheLetterSentMeanwhileAndWhatWasTyped) {
    ASSERT_FALSE(peers().empty());
    auto conversation = openConversation(0);
    ASSERT_TRUE(conversation);
    // The number of letters is also the row that the new letter will take.
    const std::size_t before = conversation->letterCount();

    // The reply to a letter sent comes while the covered conversation's view is let go.
    standIn.script("tencent_api_host", R"({"path": "/api/private/add", "hold": true})");
    ASSERT_TRUE(t::typeInto(*conversation->textView, "周末见"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return !asked("/api/private/add").empty(); }));
    ASSERT_TRUE(hftest::coverAndLetGo(*conversation));
    standIn.release();
    // The reply is handled here while the conversation has no view to update.
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    hftest::uncover(*conversation);
    // The table is built anew on return, so the row can only come from the conversation's own
    // data.
    ASSERT_EQ(conversation->privateDetailTable->numberOfRowsInSection(0), static_cast<int>(before + 1));
    auto sent = conversation->privateDetailTable->cellForRowAtIndexPath({0, static_cast<int>(before)});
    ASSERT_TRUE(sent) << "the table shows its foot";
    // The letter's words are in the cell's one MyTextView.
    const auto words = t::findAll<MyTextView>(*sent);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]->text(), "周末见");
    // The text was typed before the view was let go. It must not come back with the new view, as
    // it has been sent in the meantime.
    EXPECT_EQ(conversation->textView->text(), "");
    // The progress display begun by the send must not reappear, since the operation ended while no
    // view was there.
    EXPECT_FALSE(conversation->HUD->isShowing());

    // Words typed and not yet sent are there again.
    ASSERT_TRUE(t::typeInto(*conversation->textView, "还没写完"));
    ASSERT_TRUE(hftest::letGoUnderACover(*conversation));
    EXPECT_EQ(conversation->textView->text(), "还没写完");
}

TEST_F(LetterInbox, TheInputBarIsOnePieceWithItsFieldAndASendButtonLabelledOnce) {
    ASSERT_FALSE(peers().empty());
    auto conversation = openConversation(0);
    ASSERT_TRUE(conversation);
    t::snapshot(*window, "letter-conversation");
    // Renders the bar at scale 1, so that a pixel matches a point and the frames of the field and
    // the button can be compared with pixel positions. Returns the points whose colour differs
    // from the bar's own.
    const auto barPixels = [&] {
        const auto bar = ui::renderToImage(*conversation->editView, 1);
        // The reference colour, taken near the top left corner, clear of the field and the button.
        const gfx::Color plain = bar->pixelAt(2, 3);
        // Beside the field and the button the bar shows its own colour everywhere.
        std::vector<gfx::Point> off;
        const gfx::Rect field = conversation->textView->frame(), button = conversation->sentButton->frame();
        // Looks at every second pixel in both directions and starts at row 1, so the topmost row
        // is left out.
        for (int y = 1; y < bar->pixelHeight(); y += 2)
            for (int x = 0; x < bar->pixelWidth(); x += 2) {
                const gfx::Point at{double(x), double(y)};
                // A negative inset widens the frame: 3 points around each control are skipped,
                // leaving room for its border and soft edges.
                if (field.insetBy(-3, -3).contains(at) || button.insetBy(-3, -3).contains(at)) continue;
                if (bar->pixelAt(x, y) != plain) off.push_back(at);
            }
        return off;
    };
    const auto compact = barPixels();
    // The message is evaluated only when the check fails, and then `compact` has at least one
    // element to report.
    EXPECT_TRUE(compact.empty()) << compact.size() << " pixels, the first at " << compact[0].x << "," << compact[0].y;
    // Typing raises the bar, so the same comparison is made in its second position.
    ASSERT_TRUE(t::typeInto(*conversation->textView, "好"));
    EXPECT_TRUE(barPixels().empty()) << "raised";

    // The button's face carries no label of its own under the button's title.
    conversation->sentButton->setTitle("", ui::ControlStateNormal);
    const auto bare = ui::renderToImage(*conversation->sentButton, 1);
    // With the title gone, a line through the middle of the face must have one colour. The 6
    // pixels at either end are left out because the button's edges differ: at a width of 60, x
    // runs from 6 to 53.
    const int middle = bare->pixelHeight() / 2;
    for (int x = 6; x < bare->pixelWidth() - 6; ++x)
        EXPECT_EQ(bare->pixelAt(x, middle), bare->pixelAt(6, middle)) << x;
}

TEST_F(LetterInbox, DeletingAllWithOneRefusalKeepsThatLetterAndSaysSo) {
    ASSERT_FALSE(peers().empty());
    // The longest conversation.
    int row = 0;
    // On a tie the earlier conversation stays chosen, because only a longer one replaces it. The
    // index found is used as the table row as well.
    for (int i = 1; i < static_cast<int>(peers().size()); ++i)
        if (inbox->letters()->conversations()->thread(peers()[i])->size() >
            inbox->letters()->conversations()->thread(peers()[row])->size())
            row = i;
    const auto thread = inbox->letters()->conversations()->thread(peers()[row]);
    auto conversation = openConversation(row);
    ASSERT_TRUE(conversation);
    // Three letters are the least that show the point: one deleted before the refusal, the refused
    // one, and one deleted after it.
    ASSERT_GE(thread->size(), 3u);
    // The deletions go out in thread order, so the second scripted answer meets the letter at
    // index 1.
    const auto refused = (*thread)[1];
    // The first rule names only the path and lets that deletion through; the second refuses with a
    // nonzero "ret" although the status is 200. A status check alone would miss it.
    standIn.script("tencent_api_host",
                   R"([{"path": "/api/private/del"},
                       {"path": "/api/private/del", "status": 200, "body": "{\"ret\":4,\"msg\":\"busy\"}"}])");
    t::tapPicture("mwb_private_deleteall.png");
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("删除全部信息"));
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    t::settle();
    // The run goes on past the refusal: everything else is gone and the one letter the service
    // kept is still listed.
    ASSERT_EQ(thread->size(), 1u);
    EXPECT_EQ(thread->front(), refused);
    // One alert for the whole run, not one for each letter.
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
    // Zero rows means that the former Tencent conversations are gone and that there is no "更多" row
    // either.
    EXPECT_EQ(inbox->table_list->numberOfRowsInSection(0), 0);
    // The write button must give the same notice instead of opening the contact picker.
    inbox->writeButtonClick();
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
}

TEST_F(LetterInbox, ASwitchOfAccountDropsTheOldAccountsLettersStillLoading) {
    // The held reply is valid and brings a peer that occurs nowhere else in this test, so any
    // trace of "oldpeer" later shows that the old answer was let in.
    standIn.script("tencent_api_host", R"([{"path": "/api/private/recv", "hold": true, "status": 200,
        "body": "{\"ret\":0,\"msg\":\"ok\",\"data\":{\"hasnext\":1,\"info\":[{\"id\":\"77\",\"text\":\"旧账号的私信\",\"name\":\"oldpeer\",\"nick\":\"旧\",\"timestamp\":1700000000}]}}"}])");
    pullToRefresh(*window, *inbox->table_list);
    // The first request is the one from SetUp; the second is the pull that is now held.
    ASSERT_TRUE(t::waitFor([&] { return asked("/api/private/recv").size() == 2; }));
    // Same service but the other user, so the service alone cannot tell the old load from the new
    // one.
    useDemoAccount(Service::tencent, true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_weiboprivate");
    // The old account's letters, dropped, come back after the switch.
    standIn.release();
    settleLoads();
    // The three requests are those of SetUp, of the pull for the old account and of the reload for
    // the new one. Loads are settled again afterwards, as the first wait may end before the reload
    // has started.
    ASSERT_TRUE(t::waitFor([&] { return asked("/api/private/send").size() == 3; }));
    settleLoads();
    // The old reply must have been handled by now, or its absence below would prove nothing.
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(inbox->letters()->accountRemeber(), "zhangwei88");
    // A peer without letters has no thread, so the lookup gives null.
    EXPECT_FALSE(inbox->letters()->conversations()->thread("oldpeer"));
    EXPECT_FALSE(peers().empty());
}

// Shows the messages tab of the Tencent account with its mentions loaded. The letters list inside
// it appears only on the first press of the letters button.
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
    // Reads the letters list through the tab, so it may be called only after the letters button
    // was pressed.
    void settleLetters() {
        ASSERT_TRUE(t::waitFor([&] { return !tab->privateView->isLoading(); }));
        t::settle();
    }
    // Counts requests for received letters. These tests never page the letters, so the number
    // equals how often the list was loaded.
    std::size_t refreshes() { return queriesTo(standIn, "tencent_api", "/api/private/recv").size(); }
};

TEST_F(MessagesTabLetters, TheLettersButtonShowsConversationsThatOpenOnTheTabsStack) {
    t::tap(*tab->privateButton);
    t::settle();
    ASSERT_TRUE(tab->privateView);
    EXPECT_TRUE(tab->bCheckPrivate());
    EXPECT_TRUE(tab->table_list->isHidden());
    // The first press loads the account's conversations.
    settleLetters();
    const auto keys = tab->privateView->letters()->keyArray();
    // More than one key means at least one real conversation besides the "更多" marker, so keys[0]
    // can be used as a peer below.
    ASSERT_GT(keys.size(), 1u);
    EXPECT_EQ(tab->privateView->table_list->numberOfRowsInSection(0), static_cast<int>(keys.size()));
    EXPECT_EQ(refreshes(), 1u);
    // Pressed again, the list shows as it is.
    t::tap(*tab->mentionButton);
    t::tap(*tab->privateButton);
    settleLetters();
    // Still one request: going to the mentions and back keeps the letters already loaded.
    EXPECT_EQ(refreshes(), 1u);

    auto cell = tab->privateView->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    // The letters list lies inside the tab and is not on the stack itself; the conversation has to
    // be pushed on the tab's navigation controller.
    auto* navigation = tab->navigationController();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(conversation);
    const auto thread = tab->privateView->letters()->conversations()->thread(keys[0]);
    EXPECT_EQ(conversation->letterCount(), thread->size());
    // The tab's view is let go while the conversation covers it.
    t::advance(1);
    // The covered tab drops its view, but the letters controller and its conversations stay and
    // are used again right below.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(tab->isViewLoaded());

    // A second "getprivate" while the conversation is on the stack opens nothing more.
    ns::NotificationCenter::defaultCenter().post("getprivate", tab->privateView->letters()->conversations(),
                                                 ns::Value("0"));
    t::settle();
    // The tab and the one conversation; a second page would leave the person with two to close.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // A letter is sent here because it is the send that makes leaving the conversation reload the
    // list.
    ASSERT_TRUE(t::typeInto(*conversation->textView, "收到，谢谢"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    conversation->cancelButtonClick();
    t::advance(1);
    // Leaving after a send rebuilds the list from the first pages, the letter sent among them; the letters still
    // lie over the tab.
    ASSERT_TRUE(tab->privateView);
    settleLetters();
    EXPECT_TRUE(tab->bCheckPrivate());
    EXPECT_TRUE(tab->table_list->isHidden());
    // The tab's view was built anew, so the letters view has to be put into the new one.
    EXPECT_EQ(tab->privateView->view()->superview(), tab->view());
    EXPECT_EQ(refreshes(), 2u);
    // The reload starts again from the newest page instead of continuing an older cursor.
    EXPECT_EQ(queriesTo(standIn, "tencent_api", "/api/private/recv").back().at("pageflag"), "0");
    bool found = false;
    for (const auto& letter : *tab->privateView->letters()->conversations()->thread(keys[0]))
        found |= letter->text == "收到，谢谢";
    EXPECT_TRUE(found);

    t::tap(*tab->mentionButton);
    t::settle();
    EXPECT_FALSE(tab->bCheckPrivate());
    EXPECT_FALSE(tab->table_list->isHidden());
    // The mentions button takes the letters view out of the tab instead of only covering it.
    EXPECT_FALSE(tab->privateView->view()->superview());
}

TEST_F(MessagesTabLetters, TheLettersButtonOfASinaAccountSaysItHasNone) {
    useDemoAccount(Service::sinaV2);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_mention");
    // The letters are not showing yet, so the change of account first loads the new mentions; the
    // letters button is pressed after that.
    ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
    t::tap(*tab->privateButton);
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
    t::pressAlertButton("确定");
    EXPECT_EQ(tab->privateView->table_list->numberOfRowsInSection(0), 0);
    // Neither the change of account nor the button may send a Tencent request for a Sina account.
    EXPECT_EQ(refreshes(), 0u);
}

TEST_F(MessagesTabLetters, AnAccountChangeWhileLettersShowReloadsOnlyTheLetters) {
    t::tap(*tab->privateButton);
    t::settle();
    useDemoAccount(Service::sinaV2);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_mention");
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "新浪暂不提供私信功能");
    // While letters show, the change is passed to them alone; the mentions behind them wait until
    // they are shown.
    EXPECT_TRUE(queriesTo(standIn, "sina_v2", "/2/statuses/mentions.json").empty());
    EXPECT_EQ(tab->privateView->table_list->numberOfRowsInSection(0), 0);
}

TEST_F(MessagesTabLetters, AfterAnAccountChangeWhileLettersShowTheMentionsAndCommentsAreTheNewAccounts) {
    const auto shownIds = [&] {
        std::set<std::uint64_t> ids;
        for (std::size_t row = 0; row < tab->postCount(); ++row) ids.insert(tab->postAt(row)->aid);
        return ids;
    };
    // Taps and waits for the list that belongs to the button, so that shownIds() does not read the
    // one before it.
    const auto press = [&](ui::Button& button) {
        t::tap(button);
        ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
        t::settle();
    };
    // Collects the ids of the old account's mentions and then its comments, the lists that must
    // not be seen after the switch.
    std::set<std::uint64_t> earlier = shownIds();
    press(*tab->conmentButton);
    earlier.merge(shownIds());
    press(*tab->mentionButton);
    // With nothing collected the comparison at the end would pass whatever was shown.
    ASSERT_FALSE(earlier.empty());

    t::tap(*tab->privateButton);
    t::settle();
    useDemoAccount(Service::tencent, true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_mention");
    settleLetters();
    // Each list is reached from the letters in turn, so both have to notice on their own that the
    // account changed.
    for (auto* button : {tab->mentionButton.get(), tab->conmentButton.get()}) {
        t::tap(*tab->privateButton);
        t::settle();
        // Counted just before the press, so that one more request afterwards can only come from
        // that press.
        const std::size_t asked = queriesTo(standIn, "tencent_api", "/api/statuses/mentions_timeline").size();
        press(*button);
        const auto requests = queriesTo(standIn, "tencent_api", "/api/statuses/mentions_timeline");
        // Both lists are fetched from the same address, hence the same count serves the mentions
        // and the comments.
        ASSERT_EQ(requests.size(), asked + 1) << "the new account's list is loaded";
        EXPECT_EQ(requests.back().at("pageflag"), "0");
        const auto shown = shownIds();
        EXPECT_FALSE(shown.empty());
        for (const auto id : shown) EXPECT_FALSE(earlier.contains(id)) << id;
    }
}

TEST_F(LetterInbox, TheWriteItemPicksAContactByNameOrSearchAndWritesToIt) {
    inbox->writeButtonClick();
    t::advance(1);
    // The picker is presented above the inbox, so it is looked up as the top controller of the
    // window and has its own navigation stack.
    auto picker = std::dynamic_pointer_cast<PrivateletterSentViewController>(t::topController(*window));
    ASSERT_TRUE(picker);
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    t::settle();
    auto* navigation = picker->navigationController();
    auto title = std::dynamic_pointer_cast<TitleViewLabel>(picker->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "联系人");

    // From the search results, then from the grouped list: the conversation is titled with the contact's
    // nickname and writes to its account name.
    picker->_searchBar->setText("zw");
    picker->searchBarSearchButtonClicked(*picker->_searchBar);
    // Both conditions are needed: one says that results are shown in place of the groups, the
    // other that no search is still running.
    ASSERT_TRUE(t::waitFor([&] { return picker->bSearch && !picker->isSearching(); }));
    t::settle();
    ASSERT_EQ(picker->table_list->numberOfRowsInSection(0), 1);
    t::tap(*picker->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1);
    auto conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(navigation->topViewController());
    ASSERT_TRUE(conversation);
    title = std::dynamic_pointer_cast<TitleViewLabel>(conversation->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "张伟");
    EXPECT_EQ(conversation->letterCount(), 0u);
    // With no letters there is nothing to delete, so the button must not even ask.
    t::tapPicture("mwb_private_deleteall.png");
    t::settle();
    EXPECT_TRUE(t::visibleActionSheets().empty());

    ASSERT_TRUE(t::typeInto(*conversation->textView, "明天见"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    t::settle();
    ASSERT_EQ(conversation->letterCount(), 1u);
    // The letter shows the sender, not the contact: the account's own name and nickname.
    EXPECT_EQ(conversation->letterAt(0)->name, "linxiaoyu");
    EXPECT_EQ(conversation->letterAt(0)->nick, "林小雨");
    EXPECT_EQ(conversation->letterAt(0)->text, "明天见");
    auto sent = asked("/api/private/add");
    ASSERT_EQ(sent.size(), 1u);
    // The title showed the nickname, but the letter must go to the account name behind it.
    EXPECT_EQ(sent[0].at("name"), "zhangwei88");
    // The picker's view is let go while the conversation covers it: back, the search and its result are there.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(picker->isViewLoaded());
    conversation->cancelButtonClick();
    t::advance(1);
    // The very same picker is back on top, with only its view rebuilt.
    EXPECT_EQ(navigation->topViewController().get(), picker.get());
    EXPECT_EQ(picker->_searchBar->text(), "zw");
    ASSERT_EQ(picker->table_list->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(t::findByText(*picker->table_list, "张伟"));

    // Emptying the field ends the search and brings the grouped list back. The delegate method is
    // called directly, as a person's clearing of the field would do.
    picker->searchBar_textDidChange(*picker->_searchBar, "");
    t::settle();
    EXPECT_FALSE(picker->bSearch);
    // Read before the tap, so the conversation can be checked against the contact's own data:
    // "name" for the title and "uid" for the receiver.
    const ns::Value chosen = picker->contactAt({0, 0});
    t::tap(*picker->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1);
    conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(navigation->topViewController());
    ASSERT_TRUE(conversation);
    title = std::dynamic_pointer_cast<TitleViewLabel>(conversation->navigationItem().titleView());
    EXPECT_EQ(title->text(), chosen["name"].stringValue());
    ASSERT_TRUE(t::typeInto(*conversation->textView, "你好"));
    t::tap(*conversation->sentButton);
    ASSERT_TRUE(t::waitFor([&] { return conversation->bCheckOperation(); }));
    sent = asked("/api/private/add");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].at("name"), chosen["uid"].stringValue());
    conversation->cancelButtonClick();
    t::advance(1);

    // Cancelling closes the whole presented stack and uncovers the inbox.
    ASSERT_TRUE(t::tapText("取消"));
    t::advance(1);
    EXPECT_FALSE(inbox->presentedViewController());
    EXPECT_EQ(t::topController(*window).get(), inbox.get());
}

// A letter to a status's author from the comment sheet made a letter composer.
struct LetterToAuthor : ::testing::Test {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    // A plain page at the root is all that is needed to present the composer from.
    std::shared_ptr<ui::NavigationController> stack =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::shared_ptr<PrivateLetterSentViewController> composer = std::make_shared<PrivateLetterSentViewController>();

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(Service::tencent);
        window->setRootViewController(stack);
        t::settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    // The receiver is set before the composer is presented. The composer gets its own navigation
    // controller, whose bar carries the send button.
    void open(const std::string& author) {
        composer->setWeiboInfoDic(ns::Value::dictionary({{"name", author}}));
        stack->presentViewController(std::make_shared<ui::NavigationController>(composer), true);
        t::advance(1);
    }
    // Types the text, taps send and answers the alert; its message.
    std::string send(const std::string& text) {
        // A refused letter stays in the field, so it is cleared first; otherwise a second try
        // would add to the old text.
        composer->textView()->setText("");
        EXPECT_TRUE(t::typeInto(*composer->textView(), text));
        // The send item is made of a custom view, and that view is what takes the tap.
        t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
        // Returned in place of a message, so the caller's comparison fails with a readable reason.
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = answerAlert();
        // A successful send closes the composer and a refused one leaves it open but idle; the
        // wait ends in either case.
        EXPECT_TRUE(t::waitFor([&] { return !isOpen() || !composer->isSending(); }));
        return message;
    }
    std::vector<Query> asked() { return queriesTo(standIn, "tencent_api", "/api/private/add"); }
    bool isOpen() { return stack->presentedViewController() != nullptr; }
};

TEST_F(LetterToAuthor, ALetterToTheAuthorGoesOutAndClosesTheComposer) {
    open("zhangwei88");
    // Blank text cannot be sent.
    ASSERT_TRUE(t::typeInto(*composer->textView(), "   "));
    EXPECT_FALSE(composer->navigationItem().rightBarButtonItem()->isEnabled());
    EXPECT_EQ(send("你的照片拍得真好"), "发送成功！");
    const auto sent = asked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("name"), "zhangwei88");
    EXPECT_EQ(sent[0].at("content"), "你的照片拍得真好");
    EXPECT_FALSE(isOpen());
}

TEST_F(LetterToAuthor, ARefusedLetterSaysWhyAndKeepsTheText) {
    open("linxiaoyu");
    // The receiver is the signed-in account itself, which gets a message of its own.
    EXPECT_EQ(send("写给自己"), "不能给自己发私信");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(composer->textView()->text(), "写给自己");

    standIn.script("tencent_api_host", R"({"path": "/api/private/add", "status": 200,
        "body": "{\"ret\":4,\"errcode\":1,\"msg\":\"对方拒收私信\"}"})");
    // The reason given by the service in "msg" is shown as it came.
    EXPECT_EQ(send("再试一次"), "对方拒收私信");
    standIn.script("tencent_api_host", R"({"path": "/api/private/add", "status": 502, "body": "<html>"})");
    // This reply has an error status and no JSON to take a reason from, so the general message is
    // used.
    EXPECT_EQ(send("再试一次"), "发送失败！");
    EXPECT_TRUE(isOpen());
    // The text of the last try is still there after the failure, ready to be sent again.
    EXPECT_EQ(composer->textView()->text(), "再试一次");
}

}  // namespace
