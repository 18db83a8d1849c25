// The account screen and the account switcher as a person uses them: the four services' strips, adding through
// each add button, deleting in delete mode with and without the product account, and switching the working
// account from the title's drop-down list.
#include <string>
#include <vector>

#include "Classes/Menu/Config/AccountViewController.h"
#include "support/LetGo.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/LocalAccountList.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/MultiPlatformAuthorize.h"
#include "Share_View/BaseAccountListViewController.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "Share_View/WebViewController.h"
#include "Share_View/weibologinauthorizeViewcontroller.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "accounts/AccountsFixture.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"

namespace accountstest {
namespace {

// Tests either call logIn() first or fill OverallData by hand, then open the screen, since the
// strips are drawn from the lists found there.
struct AccountScreen : AccountsFixture {
    // Pushes onto the fixture's navigation stack, so top() and backTo() can tell whether this
    // screen or a page above it is showing. The settle lets the push finish before anything is
    // looked up or tapped.
    std::shared_ptr<AccountViewController> open() {
        auto screen = std::make_shared<AccountViewController>();
        navigation->pushViewController(screen, true);
        t::settle();
        return screen;
    }
    // The buttons of a section's strip that show the picture (tiles have none of their own).
    static std::vector<ui::Button*> buttons(ui::TableView& table, int section, const char* picture) {
        // Each section keeps its whole strip in row 0, so one cell is searched. A missing cell
        // gives an empty result, and a null picture matches every button. The pointers are
        // borrowed from the cell's views, so fetch them again after the strip is redrawn.
        std::vector<ui::Button*> out;
        auto cell = table.cellForRowAtIndexPath({section, 0});
        if (!cell) return out;
        for (auto* button : t::findAll<ui::Button>(*cell))
            if (!picture || button->currentImage() == gfx::imageNamed(picture)) out.push_back(button);
        return out;
    }
    void tapBarImage(const std::shared_ptr<ui::BarButtonItem>& item) {
        // A failed ASSERT leaves just this helper, not the calling test, so later failures in the
        // same test may stem from here.
        ASSERT_TRUE(item && item->customView());
        t::tap(*item->customView());
        t::settle();
    }
    // Returns the first record whose field equals the name, or an absent value when none does. The
    // field is a parameter because the NetEase records are searched by "bind_username" while the
    // Tencent and Sina ones are searched by "name".
    ns::Value bidOf(const ns::Value& list, const std::string& field, const std::string& name) {
        for (const auto& record : list.items())
            if (record[field].stringValue() == name) return record["bid"];
        return {};
    }
};

TEST_F(AccountScreen, EachAddButtonOpensItsServicesPage) {
    struct Case {
        int section;
        const char* title;
        int type;
    };
    // The section number also decides the page class checked below: 0 opens
    // weibologinauthorizeViewcontroller, 1 WebViewController, 2 and 3 MultiPlatformAuthorize. Type
    // alone could not tell them apart, as sections 0 and 2 share 1, and sections 1 and 3 share 0.
    const Case cases[] = {{0, "新浪微博账号", 1}, {1, "腾讯微博帐号", 0}, {2, "网易微博账号", 1}, {3, "搜狐微博账号", 0}};
    logIn();
    auto screen = open();
    t::snapshot(*shell->window, "account-screen");
    for (const auto& c : cases) {
        // Brings the section into view first, so that its header is laid out where the tap can
        // land.
        screen->table()->scrollToRowAtIndexPath({c.section, 0}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        auto header = screen->table()->headerViewForSection(c.section);
        ASSERT_TRUE(header);
        EXPECT_TRUE(t::findByText(*header, c.title)) << c.title;
        auto buttons = t::findAll<ui::Button>(*header);
        // Exactly one button in the header makes front() certain to be the add button.
        ASSERT_EQ(buttons.size(), 1u);
        t::tap(*buttons.front());
        t::settle();
        auto* pushed = dynamic_cast<AuthorizeWebViewController*>(top());
        ASSERT_TRUE(pushed) << c.title;
        EXPECT_EQ(pushed->Type, c.type);
        if (c.section == 0) {
            auto* sina = dynamic_cast<weibologinauthorizeViewcontroller*>(pushed);
            ASSERT_TRUE(sina);
            EXPECT_TRUE(sina->bCheckHF);
        }
        // Comparing two booleans checks both directions: section 1 must open this class and the
        // other sections must not.
        EXPECT_EQ(c.section == 1, dynamic_cast<WebViewController*>(pushed) != nullptr);
        EXPECT_EQ(c.section >= 2, dynamic_cast<MultiPlatformAuthorize*>(pushed) != nullptr);
        // Goes back so that the next case starts from the account screen. The pushed pointer is
        // borrowed from the navigation stack and must not be used after this.
        pushed->cancelButtonClick();
        ASSERT_TRUE(backTo(screen.get()));
    }
}

TEST_F(AccountScreen, TheOlderAddPathAsksThenOffersTheSinaPageOfTheLastBoundInterface) {
    logIn();
    auto screen = open();
    // The same steps run with and without the stored "sina2.0" value. SCOPED_TRACE adds the
    // current case to any failure message, since both rounds fail on the same lines.
    for (const bool oauth2 : {false, true}) {
        SCOPED_TRACE(oauth2);
        // The mere presence of this value selects the page: set, the sheet's Sina entry opens
        // weibologinauthorizeViewcontroller; removed, it opens WebViewController. Removing it
        // explicitly keeps the first round independent of what logging in stored.
        if (oauth2) ns::UserDefaults::standard().setObject("sina2.0", "2.0");
        else ns::UserDefaults::standard().removeObject("sina2.0");

        // The question is cancelled first to show that no action sheet follows, then asked again
        // and confirmed to reach the sheet.
        screen->addNewAccount();
        EXPECT_EQ(answerAlert("取消"), "是否添加新账号？");
        EXPECT_TRUE(t::visibleActionSheets().empty());
        screen->addNewAccount();
        EXPECT_EQ(answerAlert("确定"), "是否添加新账号？");
        ASSERT_TRUE(t::pressActionSheetButton("添加新浪账号"));
        t::settle();
        auto* pushed = dynamic_cast<AuthorizeWebViewController*>(top());
        ASSERT_TRUE(pushed);
        // Both pages carry Type 1, so the class checks below are what tell the two interfaces
        // apart.
        EXPECT_EQ(pushed->Type, 1);
        EXPECT_EQ(dynamic_cast<weibologinauthorizeViewcontroller*>(pushed) != nullptr, oauth2);
        EXPECT_EQ(dynamic_cast<WebViewController*>(pushed) != nullptr, !oauth2);
        pushed->cancelButtonClick();
        ASSERT_TRUE(backTo(screen.get()));
    }
}

TEST_F(AccountScreen, DeletingAnAccountUnbindsItPrunesTheTargetsAndTellsTheScreens) {
    logIn();
    auto data = OverallData::sharedOverallData();
    // This name is also the suffix of the defaults key checked at the end,
    // "SynchronousAccount_linxiaoyu".
    const std::string current = data->usedUserDic()["name"].stringValue();
    ASSERT_EQ(current, "linxiaoyu");
    // The bids are read before anything is deleted, because the records that hold them leave the
    // lists during the test.
    const ns::Value tencentBid = bidOf(data->tencentAccountList(), "name", current);
    const ns::Value sinaBid = bidOf(data->sinaAccountList(), "name", "1850000001");
    const ns::Value neteaseBid = bidOf(data->easeyAccountList(), "bind_username", "6500000000000000001");
    // Three targets let both outcomes show in one run: removing Sina leaves two, which are kept,
    // and removing NetEase would leave one, which is not.
    SynchronousAccountList::save(ns::Value::array(
        {ns::Value::dictionary({{"bid", tencentBid}, {"type", "QQ"}, {"name", current}, {"nickname", "林小雨"}}),
         ns::Value::dictionary({{"bid", sinaBid}, {"type", "SINA"}, {"name", "1850000001"}, {"nickname", "林小雨"}}),
         ns::Value::dictionary({{"bid", neteaseBid}, {"type", "163"}, {"name", "6500000000000000001"}})}));

    auto screen = open();
    EXPECT_TRUE(buttons(*screen->table(), 1, "del_btn.png").empty()) << "badges only in delete mode";
    tapBarImage(screen->navigationItem().rightBarButtonItem());
    // Fetched after the tap on the right bar button, because the strip has no badges until delete
    // mode is on.
    auto badges = buttons(*screen->table(), 0, "del_btn.png");
    ASSERT_EQ(badges.size(), 1u);
    t::tap(*badges.front());
    // The Sina account is not the current one, so the first alert is already the outcome, with no
    // question about switching accounts.
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    EXPECT_EQ(notices, std::vector<std::string>{"ChangeBase"});
    // The unbinding request names the account by its bid under "ids" and the service under "type".
    // A count of 1 proves that it was sent and not repeated.
    EXPECT_EQ(countWith("product_api", "/api/index.php", "ids", sinaBid.stringValue()), 1);
    EXPECT_EQ(countWith("product_api", "/api/index.php", "type", "sina"), 1);
    EXPECT_TRUE(data->sinaAccountList().empty());
    EXPECT_TRUE(screen->del) << "still in delete mode";
    const auto targets = SynchronousAccountList::stored();
    ASSERT_TRUE(targets);
    ASSERT_EQ(targets->size(), 2u);
    // With the Sina entry gone the order is Tencent, NetEase, so the NetEase target has moved from
    // index 2 to index 1.
    EXPECT_EQ((*targets)[1]["bid"], neteaseBid);

    // The NetEase badge deletes at once; one target would remain, so none is kept.
    screen->table()->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    badges = buttons(*screen->table(), 2, "del_btn.png");
    ASSERT_EQ(badges.size(), 1u);
    t::tap(*badges.front());
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    // The log still holds the Sina unbinding, so the count goes by the type "163" and not by the
    // number of requests.
    EXPECT_EQ(countWith("product_api", "/api/index.php", "type", "163"), 1);
    EXPECT_FALSE(SynchronousAccountList::stored());
    // The key itself must be gone, not left holding a list of one or an empty list.
    EXPECT_TRUE(ns::UserDefaults::standard().objectForKey("SynchronousAccount_" + current).isAbsent());
}

TEST_F(AccountScreen, TheCurrentAccountIsDeletedOnlyWhenTheServerLetsItGo) {
    // Three attempts follow on the same account: refused by the server, cancelled by the person,
    // then accepted. Each of the first two must leave the state intact for the next.
    logIn();
    auto data = OverallData::sharedOverallData();
    auto screen = open();
    tapBarImage(screen->navigationItem().rightBarButtonItem());

    // Refused: nothing changes, the current account stays and so does its stored name.
    standIn.script("product_api_host",
                   R"({"path": "/api/index.php", "status": 200, "body": "{\"error\": true, \"msg\": \"no\"}"})");
    auto badges = buttons(*screen->table(), 1, "del_btn.png");
    ASSERT_EQ(badges.size(), 1u);
    t::tap(*badges.front());
    // Deleting the current account brings two alerts in turn, first the question that names it and
    // then the outcome. Both have to be answered before the state is checked.
    EXPECT_EQ(answerAlert("确定"), "删除当前账号：林小雨，自动切换到第一个账号");
    EXPECT_EQ(answerAlert("确定"), "账号删除失败");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), "linxiaoyu");
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "linxiaoyu");

    // "取消" keeps it without asking the server.
    standIn.clearLog();
    // The badge is looked up anew for each attempt, because an earlier attempt may have redrawn
    // the strip.
    t::tap(*buttons(*screen->table(), 1, "del_btn.png").front());
    EXPECT_EQ(answerAlert("取消"), "删除当前账号：林小雨，自动切换到第一个账号");
    // The log was cleared after the refused attempt, so a request found here could only come from
    // the cancelled one.
    EXPECT_TRUE(requests("product_api", "/api/index.php").empty());

    t::tap(*buttons(*screen->table(), 1, "del_btn.png").front());
    EXPECT_EQ(answerAlert("确定"), "删除当前账号：林小雨，自动切换到第一个账号");
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    EXPECT_EQ(notices, std::vector<std::string>{"ChangeBase"});
    EXPECT_TRUE(data->tencentAccountList().empty());
    // The Tencent list is now empty, so the first remaining account is the Sina one.
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1850000001") << "the first account of the new list";
}

// A deletion that ends while another screen covers this one, whose view a memory warning let go, is told and
// drawn when the screen is back.
TEST_F(AccountScreen, ADeletionEndingUnderACoveringScreenShowsWhenTheScreenIsBack) {
    logIn();
    auto screen = open();
    tapBarImage(screen->navigationItem().rightBarButtonItem());
    screen->table()->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    auto badges = buttons(*screen->table(), 2, "del_btn.png");
    ASSERT_EQ(badges.size(), 1u);
    // The held answer keeps the deletion unfinished while the screen is covered. Without it the
    // request could end before the cover is in place, and the case would not be tested.
    standIn.script("product_api_host", R"({"path": "/api/index.php", "hold": true})");
    // Cleared before the tap so that the wait below is met by the unbinding request and not by an
    // earlier one.
    standIn.clearLog();
    t::tap(*badges.front());
    ASSERT_TRUE(hftest::coverAndLetGo(*screen));
    // The unbinding is at the stand-in, and held there, before it is let go.
    ASSERT_TRUE(t::waitFor([&] { return !requests("product_api", "/api/index.php").empty(); }));
    standIn.release();
    // The outcome is answered while the other screen still covers this one, so the deletion has
    // ended before the strips are drawn again.
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    hftest::uncover(*screen);
    // The view was let go and built anew, so the earlier scroll position and badge pointers no
    // longer count.
    screen->table()->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    EXPECT_TRUE(buttons(*screen->table(), 2, "del_btn.png").empty()) << "the NetEase account is gone";
    EXPECT_FALSE(buttons(*screen->table(), 0, "del_btn.png").empty()) << "still in delete mode";
}

TEST_F(AccountScreen, WithoutAProductAccountALocalAccountLeavesTheSessionsList) {
    // There is no logIn() here, so no product account exists. The lists are filled by hand and
    // deleting must work without a request to the server.
    auto data = OverallData::sharedOverallData();
    // Both records share the bid "123" and the nickname, so a deletion that matched on either
    // would remove both. One record must be left after the first deletion.
    const ns::Value a = ns::Value::dictionary({{"name", "1850000012"}, {"nickname", "城市旅行家"}, {"type", "SINA"},
                                               {"bid", "123"}, {"key", "t"}, {"secret", "t"}});
    const ns::Value b = ns::Value::dictionary({{"name", "public_12"}, {"nickname", "城市旅行家"}, {"type", "QQ"},
                                               {"bid", "123"}, {"key", "k"}, {"secret", "s"}});
    data->setAccount(ns::Value::array({a, b}));
    // Sorts the combined list into the per-service lists that the strips show; setting the
    // combined list alone is not enough for the badges tapped below.
    data->getAccountClassification(data->accountArray());
    // Makes the Sina account current, which is why its deletion asks the question first.
    data->setUsingAccount_AccountSourceDic(a, {});

    auto screen = open();
    tapBarImage(screen->navigationItem().rightBarButtonItem());
    t::tap(*buttons(*screen->table(), 0, "del_btn.png").front());
    EXPECT_EQ(answerAlert("确定"), "删除当前账号：城市旅行家，自动切换到第一个账号");
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    EXPECT_EQ(data->accountArray().size(), 1u);
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "public_12");
    EXPECT_TRUE(requests("product_api", "/api/index.php").empty());

    // The second account became current when the first one left, so its deletion asks the same
    // question although nobody chose it.
    t::tap(*buttons(*screen->table(), 1, "del_btn.png").front());
    EXPECT_EQ(answerAlert("确定"), "删除当前账号：城市旅行家，自动切换到第一个账号");
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    EXPECT_TRUE(data->accountArray().empty());
    // With no account left to switch to, the current account becomes absent instead of keeping the
    // deleted record.
    EXPECT_TRUE(data->usedUserDic().isAbsent());

    // Leaving with no account offers to quit to the login.
    tapBarImage(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(answerAlert("取消"), "没有绑定账号,请绑定账号或退出！");
    // Cancelling keeps the person on the account screen; the second tap on the same bar button has
    // to ask again before quitting.
    EXPECT_EQ(top(), screen.get());
    tapBarImage(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(answerAlert("退出"), "没有绑定账号,请绑定账号或退出！");
    EXPECT_TRUE(shell->app->loginNavigat);
}

TEST_F(AccountScreen, ADeletedLocalAccountsTokensLeaveTheDeviceWithIt) {
    auto data = OverallData::sharedOverallData();
    // The key and secret are built from the name, for example "key-public_12", so comparing whole
    // records also proves that the right tokens stayed.
    const auto record = [](const char* name, const char* type) {
        return ns::Value::dictionary({{"name", name}, {"nickname", name}, {"type", type}, {"bid", "123"},
                                      {"key", std::string("key-") + name}, {"secret", std::string("secret-") + name}});
    };
    const ns::Value a = record("1850000012", "SINA"), b = record("public_12", "QQ"), c = record("public_13", "QQ");
    data->setAccount(ns::Value::array({a, b, c}));
    data->getAccountClassification(data->accountArray());
    data->setUsingAccount_AccountSourceDic(a, {});
    // Puts the list in the credential store first, so the checks below see what the deletion
    // changed there and not just the list in memory.
    ASSERT_TRUE(LocalAccountList::store(data->accountArray()));
    // The uid equals the first account's name. Deleting that account must therefore remove this
    // identity too, which forAccount checks afterwards.
    ASSERT_EQ(CurrentAccountSource::keep(ns::Value::dictionary({{"uid", "1850000012"}, {"token", "identity-token"}})),
              CurrentAccountSource::Outcome::kept);
    // Reads the credential store directly instead of going through LocalAccountList, so the check
    // does not depend on the code that wrote it. A missing entry is read as JSON null, which
    // equals none of the expected lists.
    const auto stored = [] {
        return ns::parseJson(ns::CredentialStore::shared().get("WeiBoAccount", "accounts").value_or("null"));
    };

    auto screen = open();
    tapBarImage(screen->navigationItem().rightBarButtonItem());
    t::tap(*buttons(*screen->table(), 0, "del_btn.png").front());
    EXPECT_EQ(answerAlert("确定"), "删除当前账号：1850000012，自动切换到第一个账号");
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    // Comparing the whole array also checks that the two remaining accounts keep their order.
    EXPECT_EQ(stored(), ns::Value::array({b, c}));
    EXPECT_TRUE(CurrentAccountSource::forAccount("1850000012").isAbsent());

    // A list the device cannot keep without the account: the account stays.
    refuseCredentials();
    auto badges = buttons(*screen->table(), 1, "del_btn.png");
    ASSERT_EQ(badges.size(), 2u);
    // Index 1 is public_13. The current account is now public_12, so no question comes first and
    // the next alert is the failure.
    t::tap(*badges[1]);
    EXPECT_EQ(answerAlert("确定"), "账号删除失败");
    // The list in memory must stay in step with the stored one: when the shorter list cannot be
    // kept, the account remains in both.
    EXPECT_EQ(data->accountArray(), ns::Value::array({b, c}));
    EXPECT_EQ(notices, std::vector<std::string>{"ChangeBase"}) << "only the first deletion told the screens";
}

TEST_F(AccountScreen, ABadgeOfAStripDrawnBeforeTheListsChangedDeletesNothing) {
    logIn();
    auto data = OverallData::sharedOverallData();
    auto screen = open();
    tapBarImage(screen->navigationItem().rightBarButtonItem());
    // Kept aside so that the true list can be put back after the loop has replaced it.
    const ns::Value sina = data->sinaAccountList();
    ASSERT_EQ(sina.size(), 1u);
    const ns::Value other = ns::Value::dictionary({{"name", "1850000099"}, {"nickname", "另一个"}, {"type", "SINA"},
                                                   {"bid", "999"}});
    // The lists are read again elsewhere while the strip still shows its badges: another account in the place of
    // the one drawn, then none at all.
    for (const ns::Value& list : {ns::Value::array({other}), ns::Value::array()}) {
        // Fetched before the list is swapped, so the tap lands on a badge drawn for the earlier
        // list. The tap also redraws the strip, so the second round finds one badge for the other
        // account and then empties the list beneath it.
        auto badges = buttons(*screen->table(), 0, "del_btn.png");
        ASSERT_EQ(badges.size(), 1u);
        data->setSinaAccountList(list);
        t::tap(*badges.front());
        // Gives a wrong alert or request time to appear before the checks that there is none.
        t::settle();
        EXPECT_TRUE(t::visibleAlerts().empty()) << list.size();
        EXPECT_TRUE(requests("product_api", "/api/index.php").empty()) << "nothing unbound";
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(buttons(*screen->table(), 0, "del_btn.png").empty()) << "the strip shows the list as it is now";

    // Drawn again with the account, its badge deletes it.
    data->setSinaAccountList(sina);
    // Setting the list does not redraw the strip, so the reload is needed to bring the badge back.
    screen->table()->reloadData();
    t::tap(*buttons(*screen->table(), 0, "del_btn.png").front());
    EXPECT_EQ(answerAlert("确定"), "账号删除成功");
    // The earlier taps sent nothing, so the original bid must appear exactly once.
    EXPECT_EQ(countWith("product_api", "/api/index.php", "ids", sina[0]["bid"].stringValue()), 1);
}

// Works on the drop-down lists, which are laid over the navigation's view instead of being pushed,
// so these tests judge closing by the view's alpha and not by top().
struct Switcher : AccountsFixture {
    // The value given here selects which screen's own notice goes out with a choice, so it is set
    // before any tile is tapped. The caller must keep the returned pointer while the list is in
    // use.
    std::shared_ptr<NewBaseAccountListViewController> open(int nTypeChange) {
        auto switcher = std::make_shared<NewBaseAccountListViewController>();
        // Takes the view off whatever holds it, so that adding it to the navigation's view below
        // starts clean.
        switcher->view()->removeFromSuperview();
        switcher->showView();
        switcher->setNTypeChange(nTypeChange);
        navigation->view()->addSubview(switcher->view());
        t::settle();
        return switcher;
    }
    // Taps the tile of the account in the section's strip.
    void tapTile(NewBaseAccountListViewController& switcher, int section, int index) {
        auto cell = switcher.accoutTable()->cellForRowAtIndexPath({section, 0});
        ASSERT_TRUE(cell);
        // A tile is known by its tag, which is its index in the strip, and by its height of 80; a
        // button with the same tag but another height is passed over. The search ends at the first
        // match, because the tap may change the views being walked.
        for (auto* button : t::findAll<ui::Button>(*cell))
            if (button->tag() == index && button->frame().size.height == 80) {
                t::tap(*button);
                t::settle();
                return;
            }
        // Reports a missing tile as a failure, but returns just from this helper; the calling test
        // goes on.
        FAIL() << "no tile " << index;
    }
};

TEST_F(Switcher, EachScreenHearsItsOwnNoticeThenChangeBase) {
    logIn();
    for (int type = -1; type <= 11; ++type) {
        notices.clear();
        // Listens for this type's own notice on top of those the fixture already records. Types
        // without one listen for the placeholder "none", which keeps the add here and the pop_back
        // below paired in each round.
        observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
            NewBaseAccountListViewController::changeNotice(type).value_or("none"),
            [this](const ns::Notification& n) { notices.push_back(n.name); }));
        auto switcher = open(type);
        // This Tencent account is already current after logIn(), so the test also shows that
        // choosing the current account again still posts the notices.
        tapTile(*switcher, 1, 0);
        std::vector<std::string> expected;
        if (const auto own = NewBaseAccountListViewController::changeNotice(type)) expected.push_back(*own);
        expected.push_back("ChangeBase");
        // The vectors are compared whole, so the order counts: the screen's own notice first, then
        // ChangeBase.
        EXPECT_EQ(notices, expected) << type;
        EXPECT_EQ(switcher->view()->alpha(), 0) << "closed";
        // Ends this round's observer. Left in place, it would record a notice twice if a later
        // round used the same name.
        observers.pop_back();
    }
    // The loop takes its expected names from changeNotice itself and so could not catch a wrong
    // one. These two checks pin a type with its own notice and one without.
    EXPECT_EQ(NewBaseAccountListViewController::changeNotice(7), "ChangeBase_weibohome");
    EXPECT_EQ(NewBaseAccountListViewController::changeNotice(11), std::nullopt);
}

TEST_F(Switcher, SwitchingChangesTheAccountThatLaterRequestsSignWith) {
    logIn();
    auto data = OverallData::sharedOverallData();
    // Any non-empty value will do; it gives the switch something to clear, so the absence checked
    // below means something.
    data->setSychronousAccountDic(ns::Value::dictionary({{"x", "y"}}));
    auto switcher = open(7);
    t::snapshot(*shell->window, "account-switcher");
    tapTile(*switcher, 1, 0);
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "linxiaoyu");
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), "linxiaoyu");
    // The used type is 0 for a Tencent account and, after the second switch below, 1 for a Sina
    // one.
    EXPECT_EQ(data->nUsedType(), 0);
    EXPECT_TRUE(data->sychronousAccountDic().isAbsent());
    // The call takes no name, so the name in the answer shows whose token signed the request.
    const auto tencentUser = data->tencentWeibo_tools()->getUserInfo();
    ASSERT_TRUE(tencentUser);
    EXPECT_EQ(tencentUser->name, "linxiaoyu") << "the service knew the account by the token it was signed with";

    // A choice closes the list, so a new one is opened for the second switch.
    switcher = open(7);
    tapTile(*switcher, 0, 0);
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1850000001");
    EXPECT_EQ(data->nUsedType(), 1);
    // Asks for a user other than the current account. The profile just has to arrive; the point is
    // the access token the request carried, checked next.
    const auto sinaUser = data->sinaWeibo2_tools()->getUserShow(1850000002);
    ASSERT_TRUE(sinaUser);
    EXPECT_EQ(countWith("sina_v2", "/2/users/show.json", "access_token",
                        data->usedUserDic()["key"].stringValue()), 1);
}

TEST_F(Switcher, AnAccountWithoutAChosenIdentityBecomesCurrentAndATileOfAnOldListDoesNothing) {
    logIn();
    auto data = OverallData::sharedOverallData();
    ASSERT_EQ(data->usedUserDic()["name"].stringValue(), "linxiaoyu");
    // Empties the chosen identities, so the switch finds none for the Sina account.
    data->setSinaAcountSourceDic(ns::Value::dictionary());
    auto switcher = open(7);
    tapTile(*switcher, 0, 0);
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1850000001") << "what is shown is what posts";
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), "1850000001");
    // Without a chosen identity the tools fall back to the app key from the build settings,
    // together with the account's own token.
    EXPECT_EQ(data->sinaWeibo2_tools()->_consumerKey(), BuildSettings::shared().string("sina_app_key"));
    EXPECT_EQ(data->sinaWeibo2_tools()->Keyaccess_token(), data->usedUserDic()["key"].stringValue());

    // The Sina list empties while the switcher still shows its tile.
    switcher = open(7);
    // The list is opened before the accounts are emptied, so its tile is still there to tap. The
    // notices of the first switch are cleared so that any found later belong to this tap.
    notices.clear();
    data->setSinaAccountList(ns::Value::array());
    tapTile(*switcher, 0, 0);
    // The account is the one from the first switch, so the stale tile neither changed nor cleared
    // it.
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1850000001");
    EXPECT_TRUE(notices.empty());
}

TEST_F(Switcher, ATouchOutsideTheListClosesItWithoutASwitch) {
    logIn();
    auto data = OverallData::sharedOverallData();
    const ns::Value before = data->usedUserDic();
    auto switcher = open(7);
    t::tapAt(*shell->window, {160, 40});
    t::settle();
    // Closing posts ChangeBase even though nothing was switched, so a listener cannot take that
    // notice as proof of a new account. The own notice of type 7 is not observed in this test.
    EXPECT_EQ(notices, std::vector<std::string>{"ChangeBase"});
    EXPECT_EQ(data->usedUserDic(), before);
    EXPECT_EQ(switcher->view()->alpha(), 0);
}

TEST_F(Switcher, TheOlderSingleListSwitchesForTheBuiltInIdentityAndQuitsLikeTheSwitcher) {
    logIn();
    auto data = OverallData::sharedOverallData();
    data->setSychronousAccountDic(ns::Value::dictionary({{"x", "y"}}));
    auto list = std::make_shared<BaseAccountListViewController>();
    list->showView();
    list->setNTypeChange(7);
    navigation->view()->addSubview(list->view());
    t::settle();
    auto& table = *list->accoutTable();
    const int tencent = static_cast<int>(data->tencentAccountList().size());
    const int sina = static_cast<int>(data->sinaAccountList().size());
    ASSERT_GT(sina, 0);
    // The two extra rows are heads. With one account of each service there are four rows: 0 a
    // head, 1 Tencent, 2 a head, 3 Sina.
    ASSERT_EQ(table.numberOfRowsInSection(0), tencent + sina + 2);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 45);
    EXPECT_TRUE(t::findByText(*table.cellForRowAtIndexPath({0, 1}),
                              data->tencentAccountList()[0]["nickname"].stringValue()));

    // A head row does nothing; a Sina row makes its account current with the built-in identity.
    observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
        "ChangeBase_weibohome", [this](const ns::Notification& n) { notices.push_back(n.name); }));
    const auto tapRow = [&](int row) {
        t::tap(*table.cellForRowAtIndexPath({0, row}));
        t::settle();
    };
    // The row after the last Tencent account is the Sina head.
    tapRow(tencent + 1);
    EXPECT_TRUE(notices.empty());
    tapRow(tencent + 2);
    const ns::Value chosen = data->sinaAccountList()[0];
    // The account's token must reach the tools of the built-in identity, which are separate from
    // the sinaWeibo2_tools used for a switch from the tiles.
    EXPECT_EQ(data->sinaREVodez2_tools()->Keyaccess_token(), chosen["key"].stringValue());
    EXPECT_EQ(data->nUsedType(), 1);
    EXPECT_TRUE(data->sychronousAccountDic().isAbsent());
    EXPECT_EQ(notices, (std::vector<std::string>{"ChangeBase_weibohome", "ChangeBase"}));
    EXPECT_EQ(list->view()->alpha(), 0);
}

TEST_F(Switcher, ThePickerOfTheIdentityListOnlyReportsTheAccount) {
    logIn();
    auto data = OverallData::sharedOverallData();
    const ns::Value before = data->usedUserDic();
    ns::Value picked;
    // The picked record travels as the notice's object. The cast is unchecked, so the poster must
    // put an ns::Value there; a null object leaves picked absent and the name check below fails.
    observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
        "ChangeCustomeSource", [&](const ns::Notification& n) {
            if (auto record = std::static_pointer_cast<ns::Value>(n.object)) picked = *record;
        }));
    auto picker = std::make_shared<CustomSourceAccountListViewController>();
    picker->showView();
    navigation->view()->addSubview(picker->view());
    t::settle();
    tapTile(*picker, 1, 0);
    EXPECT_EQ(picked["name"].stringValue(), "linxiaoyu");
    // Unlike the switcher, the picker leaves the current account alone, and the missing ChangeBase
    // below confirms it.
    EXPECT_EQ(data->usedUserDic(), before);
    EXPECT_EQ(notices, std::vector<std::string>{"ChangeCustomeSource"});

    // Its row choice counts rows as the older single list does, and reports too.
    auto& table = *picker->accoutTable();
    const int tencent = static_cast<int>(data->tencentAccountList().size());
    // Called directly, because the picker's sections have one row each and no tap could produce
    // this number. With one Tencent account it is row 3, the first Sina account.
    picker->tableView_didSelectRowAtIndexPath(table, {0, tencent + 2});
    EXPECT_EQ(picked, data->sinaAccountList()[0]);
    EXPECT_EQ(data->usedUserDic(), before);
}

TEST_F(Switcher, ItsRowChoiceFollowsTheOlderListsNumberingWhichItsOneRowSectionsNeverReach) {
    logIn();
    auto data = OverallData::sharedOverallData();
    auto switcher = open(7);
    observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
        "ChangeBase_weibohome", [this](const ns::Notification& n) { notices.push_back(n.name); }));
    auto& table = *switcher->accoutTable();
    const ns::Value before = data->usedUserDic();
    const int tencent = static_cast<int>(data->tencentAccountList().size());
    const int sina = static_cast<int>(data->sinaAccountList().size());
    ASSERT_GT(tencent, 0);

    // Its own rows, the head rows and rows past the end choose nothing.
    for (const int row : {0, tencent + 1, tencent + sina + 2}) {
        // With one account of each service these are rows 0, 2 and 4: the two heads and the first
        // number past the end. Both sections are tried, so a row that chooses nothing does so in
        // either.
        switcher->tableView_didSelectRowAtIndexPath(table, {0, row});
        switcher->tableView_didSelectRowAtIndexPath(table, {1, row});
    }
    t::settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(data->usedUserDic(), before);

    data->setSychronousAccountDic(ns::Value::dictionary({{"x", "y"}}));
    // Row 1 means the first Tencent account although the section given is 0, whose strip shows
    // Sina: the number is counted through the older list, not within the strip.
    switcher->tableView_didSelectRowAtIndexPath(table, {0, 1});
    const ns::Value chosen = data->tencentAccountList()[0];
    EXPECT_EQ(data->nUsedType(), 0);
    // As in the older list, the token goes to the tools of the built-in identity, and the rest of
    // the switch follows too: type, cleared targets, both notices and closing.
    EXPECT_EQ(data->tencentREVodez_tools()->tokenKey(), chosen["key"].stringValue());
    EXPECT_TRUE(data->sychronousAccountDic().isAbsent());
    EXPECT_EQ(notices, (std::vector<std::string>{"ChangeBase_weibohome", "ChangeBase"}));
    EXPECT_EQ(switcher->view()->alpha(), 0);
}

}  // namespace
}  // namespace accountstest
