// Offline download as a person uses it against the stand-in: choosing categories, running the download, reading a
// downloaded category with the server unreachable; a failing thumbnail or page does not stall the queue; the runner
// put away and let go on a memory warning goes on where it was.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"
#include "Classes/Menu/SourcesInformation/OfflineDownloadViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "foundation/Files.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

using shelltest::Shell;
namespace t = ui::testing;

namespace {

struct Offline : ::testing::Test {
    hftest::StandIn standIn;
    Shell shell;
    std::shared_ptr<ui::NavigationController> home;

    void SetUp() override {
        ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value("1850000001"));
        std::string error;
        const ns::Value login = Service::loginWithAllAccount_Password_ErrorMsg("demo", "demo123", &error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // login.
        ASSERT_FALSE(login.isAbsent()) << error;
        StoredLogin::takeLogin(login);
        home = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        shell.window->setRootViewController(home);
        t::settle();
    }

    // The switch screen pushed on the home page's stack, as its offer does.
    std::shared_ptr<OfflineDownloadViewController> openSwitches() {
        auto screen = std::make_shared<OfflineDownloadViewController>();
        home->pushViewController(screen, false);
        t::settle();
        return screen;
    }

    // The switch is found through the cell's accessory view and stays owned by it, so use the
    // pointer before the table is redrawn. A missing cell or an accessory of another kind gives
    // nullptr.
    ui::Switch* switchOf(OfflineDownloadViewController& screen, int row) {
        // Rows far down the list are scrolled to the middle and the layout is settled before the
        // cell is asked for.
        screen.table()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
        t::settle();
        auto cell = screen.table()->cellForRowAtIndexPath({0, row});
        return cell ? dynamic_cast<ui::Switch*>(cell->accessoryView().get()) : nullptr;
    }

    // Brings the runner up through the app and returns the app's own instance. A second call after
    // it was put away brings up the same object, so references taken earlier stay usable.
    DownloadInfoViewController& runner() {
        shell.app->Load();
        t::settle();
        return *shell.app->downInfo;
    }

    // Buttons are told apart by their tag, which holds the row number. Nothing is scrolled here,
    // so the row must already have a cell; otherwise the result is nullptr.
    ui::Button* rowButton(DownloadInfoViewController& screen, int row) {
        auto cell = screen.table()->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        for (auto* button : t::findAll<ui::Button>(*cell))
            if (button->tag() == row) return button;
        return nullptr;
    }

    // Progress is kept as text: "0" before a row is started and exactly "100.000000" once it is
    // finished, so comparisons are made on the string and not on a number.
    std::string status(DownloadInfoViewController& screen, std::size_t row) {
        return screen.rows()[row]["status"].stringValue();
    }

    // Lets the run go on until the row's category is downloaded.
    bool finishes(DownloadInfoViewController& screen, std::size_t row) {
        // The clock moves on by 1.0 before the status is looked at, so timed work of the run gets
        // its turn while the test waits. The result is false if the wait gives up first.
        return t::waitFor([&] {
            t::advance(1.0);
            return status(screen, row) == "100.000000";
        });
    }

    // With the server out of reach, selects a finished row: its item list, once it shows the saved first page.
    std::shared_ptr<SourcesInformationViewController> openOffline(DownloadInfoViewController& screen, int row) {
        // Drops up to 50 requests to /api/index.php, so that what the list shows has to come from
        // the saved copy. The script must be set before the row is selected.
        standIn.script("product_api_host", R"({"path": "/api/index.php", "count": 50, "drop": true})");
        screen.tableView_didSelectRowAtIndexPath(*screen.table(), {0, row});
        t::advance(1.0);
        // The cast gives null if selecting the row put some other screen on top. That case and a
        // list that stays empty both return nullptr, which callers check for.
        auto list = std::dynamic_pointer_cast<SourcesInformationViewController>(
            shell.app->downInfoNavigat->topViewController());
        if (!list || !t::waitFor([&] { return !list->sourceArray().empty(); })) return nullptr;
        return list;
    }

    // Switches on the categories of the rows given, through the switch screen, and leaves it.
    void switchOn(std::initializer_list<int> rows) {
        // ASSERT_NE needs a function returning void, and its failure leaves this helper without
        // ending the calling test.
        auto screen = openSwitches();
        for (int row : rows) {
            auto* toggle = switchOf(*screen, row);
            ASSERT_NE(toggle, nullptr);
            t::tap(*toggle);
        }
        home->popViewController(false);
        t::settle();
    }
};

}  // namespace

TEST_F(Offline, TheSwitchScreenStoresTheDefaultsAndTellsTheRunnerOnceAfterAChange) {
    int told = 0;
    auto observer = std::make_shared<int>();
    // The observer pointer just identifies the registration; the count is kept in told, which the
    // lambda captures by reference.
    ns::NotificationCenter::defaultCenter().addObserver(observer, "ChangeOffine",
                                                        [&](const ns::Notification&) { ++told; });
    auto screen = openSwitches();
    ASSERT_EQ(screen->table()->numberOfRowsInSection(0), 21);
    // Opening the screen is enough to store the 21 defaults. An untouched entry has three keys and
    // no status yet.
    const ns::Value stored = ns::UserDefaults::standard().objectForKey("sourcedownloadlist");
    ASSERT_EQ(stored.size(), 21u);
    EXPECT_EQ(stored[0], ns::Value::dictionary({{"Name", ns::Value("节日精选")}, {"switch", ns::Value("OFF")},
                                                {"ID", ns::Value("32")}}));
    auto* toggle = switchOf(*screen, 0);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    t::tap(*toggle);
    // The choice is stored as soon as the switch is tapped, with a starting status of "0", while
    // the count of notifications is checked after the screen has been left.
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey("sourcedownloadlist")[0],
              ns::Value::dictionary({{"Name", ns::Value("节日精选")}, {"ID", ns::Value("32")},
                                     {"status", ns::Value("0")}, {"switch", ns::Value("ON")}}));
    home->popViewController(false);
    t::settle();
    EXPECT_EQ(told, 1);
    // The popped screen is still alive through the local shared pointer, so its table can be
    // reloaded.
    screen->reloadTableView();
    EXPECT_TRUE(switchOf(*screen, 0)->isOn()) << "redrawn from the entries held";
    EXPECT_FALSE(switchOf(*screen, 1)->isOn());
    // Leaving again without a change tells nothing.
    openSwitches();
    home->popViewController(false);
    t::settle();
    EXPECT_EQ(told, 1);
}

TEST_F(Offline, ADownloadedCategoryIsReadWithTheServerUnreachable) {
    switchOn({0, 1, 2});
    auto& screen = runner();
    ASSERT_EQ(screen.rows().size(), 3u);
    EXPECT_EQ(screen.sumLabelText(), "0/3");
    ASSERT_NE(rowButton(screen, 0), nullptr);
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "开始");
    // Rows 0 and 2 started: 0 runs, 2 waits; both finish in that order.
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 2));
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "暂停");
    // The queue holds category IDs, not row numbers, in the order they were started: row 0 is "32"
    // and row 2 is "19". The running category stays in it at the front.
    EXPECT_EQ(screen.queue(), (std::vector<std::string>{"32", "19"}));
    // Row 2 is last in the queue, so once it is finished row 0 must be too, and its status can be
    // read without another wait.
    ASSERT_TRUE(finishes(screen, 2));
    EXPECT_EQ(status(screen, 0), "100.000000");
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "更新");
    // Row 1 was switched on but not started. It keeps "0" and counts in the total, giving "2/3",
    // yet the run still reports itself complete because nothing is left in the queue.
    EXPECT_EQ(status(screen, 1), "0");
    EXPECT_EQ(screen.sumLabelText(), "2/3");
    EXPECT_EQ(screen.downLabelText(), "下载完成");
    const auto copy = OverallMsg::sharedOverallMsg().readData("32");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), 20u);
    // Progress is written back to the same stored list that the switch screen fills, so it is
    // found under the category's own entry.
    const ns::Value stored = ns::UserDefaults::standard().objectForKey("sourcedownloadlist");
    EXPECT_EQ(stored[0]["status"].stringValue(), "100.000000");
    EXPECT_EQ(stored[0]["StartAll"].stringValue(), "1");
    EXPECT_EQ(stored[0]["ImageUrl"].stringValue(), "ImageUrl");

    // The server cannot be reached: the finished row opens the saved first page.
    const auto list = openOffline(screen, 0);
    ASSERT_NE(list, nullptr);
    // The list has one entry more than the 20 in the saved copy. The extra one is not at the
    // front, since entry 0 carries the first content.
    EXPECT_EQ(list->sourceArray().size(), 21u);
    EXPECT_EQ(list->sourceArray()[0]["content"].stringValue(), "新春快乐，万事如意，阖家幸福！");
}

TEST_F(Offline, AFailingThumbnailAndAFailingPageDoNotStallTheQueue) {
    switchOn({0, 1});
    auto& screen = runner();
    // The first thumbnail of the first category fails; the page of the second is refused.
    std::string error;
    // The page is fetched before the failures are scripted, to learn the path of the first item's
    // thumbnail.
    const ns::Value page =
        Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("1850000001", "32", "1", "20", 1, &error);
    const std::string thumbnail = "/data/attachment/weibo/" + page[std::size_t{0}]["picture"]["path"].stringValue() +
                                  ".thumb.jpg";
    // The single drop hits the first page request alone, so the next category's page gets through.
    // The thumbnail answers 404 up to five times.
    standIn.script("product_api_host", R"([{"path": "/time/index.php", "count": 1, "drop": true}, {"path": ")" +
                                           thumbnail + R"(", "count": 5, "status": 404, "body": "none"}])");
    // Row 1 has to be started first: it then takes the one dropped page request, and row 0 is left
    // to meet the failing thumbnail.
    t::tap(*rowButton(screen, 1));
    t::tap(*rowButton(screen, 0));
    ASSERT_TRUE(t::waitFor([&] {
        t::advance(1.0);
        return !t::visibleAlerts().empty();
    }));
    EXPECT_NE(t::visibleAlerts().back()->message().find("创意无限下载失败"), std::string::npos);
    t::pressAlertButton("确定");
    // A row whose page failed offers to continue, as a paused row does, and is out of the queue,
    // which moves on to row 0.
    EXPECT_EQ(rowButton(screen, 1)->currentTitle(), "继续");
    ASSERT_TRUE(finishes(screen, 0));
    EXPECT_TRUE(screen.queue().empty());
}

TEST_F(Offline, PauseAndContinue) {
    switchOn({0, 1});
    auto& screen = runner();
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 1));
    // Pausing the running row starts the waiting one.
    t::tap(*rowButton(screen, 0));
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "继续");
    EXPECT_EQ(screen.queue(), (std::vector<std::string>{"25"}));
    // Continuing queues it again, once.
    t::tap(*rowButton(screen, 0));
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "暂停");
    // Called directly because the button now reads as pause, so a tap would pause the row. The
    // second request adds nothing: "32" stands once, behind "25", having lost its place at the
    // front by the pause.
    screen.ContinueButtonClick(*rowButton(screen, 0));
    EXPECT_EQ(screen.queue(), (std::vector<std::string>{"25", "32"}));
    ASSERT_TRUE(t::waitFor([&] {
        t::advance(1.0);
        return status(screen, 0) == "100.000000" && status(screen, 1) == "100.000000";
    }));
    // A change of the choices rebuilds the rows: finished ones stay finished.
    ns::NotificationCenter::defaultCenter().post("ChangeOffine");
    EXPECT_EQ(screen.rows().size(), 2u);
    EXPECT_EQ(status(screen, 0), "100.000000");
    EXPECT_TRUE(screen.queue().empty());
}

TEST_F(Offline, ThePageOfAnEarlierStartThatComesLastReplacesNeitherTheRowNorTheSavedCopy) {
    switchOn({0});
    auto& screen = runner();
    // Counts the logged requests whose decoded body contains "mod=library"; a match adds 1. A log
    // or body that cannot be read counts as no match.
    const auto pagesAsked = [&] {
        const auto log = ns::parseJson(standIn.log("product_api")).value_or(ns::Value::array());
        std::size_t asked = 0;
        for (const auto& entry : log.items())
            asked += ns::base64Decode(entry["body_base64"].stringValue()).value_or("").find("mod=library") !=
                     std::string::npos;
        return asked;
    };
    // The first start's page is held at the server and then answered with the category as it was before it changed.
    standIn.clearLog();
    standIn.script("product_api_host", R"({"path": "/time/index.php", "hold": true, "status": 200,
        "body": "{\"rowset\":[{\"cid\":\"900\",\"content\":\"replaced since\"}]}"})");
    t::tap(*rowButton(screen, 0));
    // The first request must have reached the server before the row is paused; otherwise the held
    // answer could go to the second start instead.
    ASSERT_TRUE(t::waitFor([&] {
        t::advance(1.0);
        return pagesAsked() == 1;
    }));
    // Paused and continued meanwhile: the category starts again and finishes with the page as it is now.
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 0));
    ASSERT_TRUE(finishes(screen, 0));
    // Released after the second start has finished, so the old page is sure to come last. Waiting
    // for the workers lets it be handled before the checks; without that they could pass before it
    // arrived.
    standIn.release();
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(status(screen, 0), "100.000000");
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "更新");

    // Read later without the network, the category shows the page as it is now.
    const auto list = openOffline(screen, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->sourceArray()[0]["content"].stringValue(), "新春快乐，万事如意，阖家幸福！");
}

TEST_F(Offline, AnIdStoredAsOtherTextIsAskedForAndSavedAsItsInteger) {
    // Written straight to the defaults, since the switch screen stores this category's ID as "32".
    // The entry has no status either, and the runner still makes a row of it.
    ns::UserDefaults::standard().setObject(
        "sourcedownloadlist", ns::Value::array({ns::Value::dictionary({{"Name", ns::Value("节日精选")},
                                                                      {"ID", ns::Value("032")},
                                                                      {"switch", ns::Value("ON")}})}));
    auto& screen = runner();
    ASSERT_EQ(screen.rows().size(), 1u);
    standIn.clearLog();
    t::tap(*rowButton(screen, 0));
    ASSERT_TRUE(finishes(screen, 0));
    EXPECT_TRUE(OverallMsg::sharedOverallMsg().readData("32"));
    EXPECT_FALSE(OverallMsg::sharedOverallMsg().readData("032"));
    const auto log = ns::parseJson(standIn.log("product_api"));
    ASSERT_TRUE(log);
    int asked = 0;
    for (const auto& entry : log->items()) {
        const std::string form = ns::base64Decode(entry["body_base64"].stringValue()).value_or("");
        if (form.find("action=list") == std::string::npos) continue;
        ++asked;
        // The closing ampersand fixes the end of the value: neither "tid=032&" nor "tid=320&"
        // contains "tid=32&".
        EXPECT_NE(form.find("tid=32&"), std::string::npos) << form;
    }
    EXPECT_EQ(asked, 1);
}

TEST_F(Offline, TheRunnerPutAwayAndLetGoOnAMemoryWarningGoesOnWithItsRowsAndQueue) {
    switchOn({0, 1});
    auto& screen = runner();
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 1));
    shell.app->LoadHid();
    // The hidden runner drops its view but not itself, so screen remains valid, and the rows and
    // queue it holds outlive the view.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(screen.isViewLoaded());
    runner();
    // Buttons are looked up again because the view was rebuilt; their titles have to come from the
    // rows that were kept.
    ASSERT_NE(rowButton(screen, 1), nullptr);
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "暂停");
    EXPECT_EQ(rowButton(screen, 1)->currentTitle(), "暂停");
    EXPECT_EQ(screen.queue(), (std::vector<std::string>{"32", "25"}));
    ASSERT_TRUE(finishes(screen, 1));
    EXPECT_EQ(status(screen, 0), "100.000000");
    EXPECT_EQ(screen.sumLabelText(), "2/2");
    EXPECT_EQ(rowButton(screen, 0)->currentTitle(), "更新");
}

TEST_F(Offline, TheRunnersMembersThatNoControlReaches) {
    switchOn({0, 1, 2});
    auto& screen = runner();
    EXPECT_EQ(screen.getInderWithLoad(ns::Value::dictionary({{"ID", ns::Value("19")}})), 2);
    // An ID that no row has also gives 0, so that result alone does not show that row 0 matched.
    EXPECT_EQ(screen.getInderWithLoad(ns::Value::dictionary({{"ID", ns::Value("999")}})), 0);

    // Rows 0 and 1 paused: the first row not paused from 0 on is 2; from 3 on there is none.
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 1));
    t::tap(*rowButton(screen, 0));
    t::tap(*rowButton(screen, 1));
    EXPECT_EQ(screen.getInder(0), 2);
    // With three rows, 3 is one past the last, so the answer equals the row count and is not a
    // usable index.
    EXPECT_EQ(screen.getInder(3), 3);

    // Cancelling the pending thumbnail stops the running category where it is.
    t::tap(*rowButton(screen, 2));
    // Waits until some progress shows, so that the cancel lands in the middle of the category. The
    // status is then noted and must be the same after three more seconds.
    ASSERT_TRUE(t::waitFor([&] {
        t::advance(1.0);
        return status(screen, 2) != "0";
    }));
    screen.CancelLoad();
    const std::string stopped = status(screen, 2);
    t::advance(3.0);
    t::settle();
    EXPECT_EQ(status(screen, 2), stopped);
    EXPECT_NE(stopped, "100.000000");
    screen.updateInfo();
    screen.reloadTableView();
    // Cancelling does not turn the row into a paused one: even after a redraw its button still
    // offers to pause.
    EXPECT_EQ(rowButton(screen, 2)->currentTitle(), "暂停");

    // CancelLoad leaves this flag unset; it changes here through its setter.
    EXPECT_FALSE(screen.bStopLoad());
    screen.setBStopLoad(true);
    EXPECT_TRUE(screen.bStopLoad());

    const std::string path = DownloadInfoViewController::getfileImagePath();
    // Searching backwards from position 0 can match at the very front alone, so this checks that
    // the path starts with the folder.
    EXPECT_EQ(path.rfind(ns::documentsFolder() + "/ImagePic/", 0), 0u) << path;
    EXPECT_TRUE(ns::isFolder(ns::documentsFolder() + "/ImagePic"));
    EXPECT_TRUE(path.ends_with(".jpg"));
}
