/*
 * Drives the account switcher in a simulated application, from session data to tiles and pixels.
 * One test checks the tiles, the current-account mark and the placeholder of an empty service; the
 * other checks at two screen heights that the panel fits under the navigation bar and covers the
 * page. Both fill the shared session lists before showing the panel, because its rows are built
 * from them.
 */
#include "Share_View/NewBaseAccountListViewController.h"

#include <gtest/gtest.h>

#include "Share_Logic/OverallData.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// The picture address names the local machine, so no outside server is needed, and ends in "/50"
// like the addresses the tiles rewrite.
ns::Value account(const std::string& name, const std::string& type) {
    return ns::Value::dictionary({{"name", name},
                                  {"nickname", "昵称" + name},
                                  {"type", type},
                                  {"head", "http://127.0.0.1:1/head/" + name + "/50"}});
}

struct SwitcherPanel : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<NewBaseAccountListViewController> switcher;

    // Showing the panel before it joins the window is enough to load its view and list. Settling
    // then lets the drop-down finish, so the tests look at the final state.
    void open() {
        switcher = std::make_shared<NewBaseAccountListViewController>();
        switcher->showView();
        window->addSubview(switcher->view());
        t::settle();
    }
    // The tiles of a section's strip, in the order they stand.
    std::vector<ui::Button*> tiles(int section) {
        // The returned pointers belong to the row's strip and hold only until that row is rebuilt.
        auto cell = switcher->accoutTable()->cellForRowAtIndexPath({section, 0});
        std::vector<ui::Button*> out;
        for (auto* strip : t::findAll<ui::ScrollView>(*cell))
            for (const auto& view : strip->subviews())
                if (auto* button = dynamic_cast<ui::Button*>(view.get())) out.push_back(button);
        return out;
    }
    ui::ScrollView& strip(int section) {
        auto cell = switcher->accoutTable()->cellForRowAtIndexPath({section, 0});
        return *t::findAll<ui::ScrollView>(*cell).front();
    }
};

TEST_F(SwitcherPanel, TilesStandSeventyApartWithTheCurrentAccountMarkedAndAnEmptyServiceSaysSo) {
    auto data = OverallData::sharedOverallData();
    data->setSinaAccountList(
        ns::Value::array({account("1001", "SINA"), account("1002", "SINA"), account("1003", "SINA")}));
    data->setTencentAccountList(ns::Value::array());
    // Only the second account is current, so the mark must appear at index 1 and nowhere else.
    data->setUsedUser(account("1002", "SINA"));
    open();

    const auto sina = tiles(0);
    ASSERT_EQ(sina.size(), 3u);
    for (std::size_t i = 0; i < sina.size(); ++i) {
        // The three tiles start at x 26, 96 and 166.
        EXPECT_EQ(sina[i]->frame(), (gfx::Rect{26 + 70.0 * static_cast<double>(i), 5, 50, 80}));
        EXPECT_EQ(sina[i]->tag(), static_cast<int>(i));
        EXPECT_NE(t::findByText(*sina[i], "昵称100" + std::to_string(i + 1)), nullptr);
        EXPECT_EQ(t::findByImage(*sina[i], gfx::imageNamed("user_btn.png")) != nullptr, i == 1) << i;
    }
    // 75 points for each of three accounts; the height matches the strip's own.
    EXPECT_EQ(strip(0).contentSize(), (gfx::Size{225, 80}));

    const auto tencent = tiles(1);
    ASSERT_EQ(tencent.size(), 1u);
    EXPECT_NE(t::findByText(*tencent[0], "无账号"), nullptr);
    EXPECT_NE(t::findByImage(*tencent[0], gfx::imageNamed("none_aacount.png")), nullptr);
    // The placeholder is not counted as an account, so the strip has nothing to scroll.
    EXPECT_EQ(strip(1).contentSize().width, 0);
    // If the tap chose something, the panel would hide with alpha 0 or the current name would
    // change.
    t::tap(*tencent[0]);
    t::settle();
    EXPECT_EQ(switcher->view()->alpha(), 1) << "the placeholder tile does nothing";
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1002");
}

// Dropped over the navigation stack it opens on, the panel shows the stack's bar and its own list from right under
// the bar to the screen's foot: no row is cut and nothing of the page behind shows.
TEST_F(SwitcherPanel, OverAStackItShowsTheBarAndItsWholeListAndNothingOfThePageBehind) {
    auto data = OverallData::sharedOverallData();
    data->setSinaAccountList(ns::Value::array({account("1001", "SINA")}));
    data->setTencentAccountList(ns::Value::array());
    for (const gfx::Size size : {ui::Screen::kPhoneSize, ui::Screen::kTallPhoneSize}) {
        // The panel takes its size from the main screen while its view loads, so the size is set
        // before the switcher is made.
        ui::Screen::main().setSize(size);
        auto screen = std::make_shared<ui::Window>();
        screen->makeKeyAndVisible();
        auto page = std::make_shared<ui::ViewController>();
        auto stack = std::make_shared<ui::NavigationController>(page);
        screen->setRootViewController(stack);
        t::settle();
        switcher = std::make_shared<NewBaseAccountListViewController>();
        switcher->showView();
        stack->view()->addSubview(switcher->view());
        // Exactly the length of the drop-down animation, after which the panel must be opaque and
        // in place.
        t::advance(0.3);
        EXPECT_EQ(switcher->view()->alpha(), 1);

        auto& list = *switcher->accoutTable();
        // Converting to no particular view gives window coordinates, which makes the bar and the
        // list comparable although they sit in different views.
        const gfx::Rect bar = stack->navigationBar().convertRect(stack->navigationBar().bounds(), nullptr);
        const gfx::Rect shown = list.convertRect(list.bounds(), nullptr);
        EXPECT_EQ(shown.minY(), bar.maxY()) << size.height;
        EXPECT_EQ(shown.maxY(), size.height) << size.height;
        for (int section = 0; section < 2; ++section) {
            const gfx::Rect row = list.convertRect(list.rectForRowAtIndexPath({section, 0}), nullptr);
            // A row equal to its own intersection with the visible list lies wholly inside it, so
            // nothing is cut off.
            EXPECT_EQ(row.intersection(shown), row) << size.height << " section " << section;
        }
        // Below the bar the window looks the same whatever colour the page behind has.
        page->view()->setBackgroundColor(gfx::Color::green());
        // The same window is drawn over a green and then a magenta page; a pixel that lets the
        // page through, even partly, differs between the two.
        const auto onGreen = ui::renderToImage(*screen, 1);
        page->view()->setBackgroundColor(gfx::Color::magenta());
        const auto onMagenta = ui::renderToImage(*screen, 1);
        int behind = 0;
        // Counting starts at the bar's lower edge, since the panel is clear above that.
        for (int y = static_cast<int>(bar.maxY()); y < static_cast<int>(size.height); ++y)
            for (int x = 0; x < static_cast<int>(size.width); ++x)
                behind += !(onGreen->pixelAt(x, y) == onMagenta->pixelAt(x, y));
        EXPECT_EQ(behind, 0) << size.height;
        t::snapshot(*screen, "account-switcher-" + std::to_string(static_cast<int>(size.height)));
    }
}

}  // namespace
