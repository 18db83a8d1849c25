// The appearance cycle through navigation, presentation and tabs; memory warnings; alerts and action sheets.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using Log = std::vector<std::string>;

// Writes its lifecycle callbacks as "name.event" into a log shared by reference, so one list shows
// the order of events across several screens.
class Screen : public ui::ViewController {
public:
    // The title is set from the member because the parameter has already been moved from. Tests
    // find the back button and recognise tabs by this title.
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) { setTitle(name_); }

protected:
    void viewDidLoad() override { log_.push_back(name_ + ".load"); }
    void viewDidUnload() override { log_.push_back(name_ + ".unload"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

// Swapping leaves the log empty, so each expectation sees just the events since the previous take.
Log take(Log& log) {
    Log out;
    out.swap(log);
    return out;
}

TEST(Controllers, AppearanceOrderThroughPushPopAndModal) {
    auto window = ui::testing::startApplication();
    Log log;
    auto a = std::make_shared<Screen>("A", log);
    auto nav = std::make_shared<ui::NavigationController>(a);
    window->setRootViewController(nav);
    EXPECT_EQ(take(log), (Log{"A.load", "A.willAppear", "A.didAppear"}));

    auto b = std::make_shared<Screen>("B", log);
    nav->pushViewController(b, true);
    // An animated push loads the new view before the old screen hears willDisappear. The "did"
    // callbacks wait until the transition time has been advanced.
    EXPECT_EQ(take(log), (Log{"B.load", "A.willDisappear", "B.willAppear"}));
    ui::testing::advance(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(take(log), (Log{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->navigationBar().backButtonTitle(), "A");

    // The back button pops.
    ASSERT_TRUE(ui::testing::tapText("A"));
    // There is no A.load here: the covered view stayed loaded, as no memory warning came in
    // between.
    EXPECT_EQ(take(log), (Log{"B.willDisappear", "A.willAppear"}));
    ui::testing::advance(ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(take(log), (Log{"B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    auto modal = std::make_shared<Screen>("M", log);
    bool presented = false;
    a->presentViewController(modal, true, [&] { presented = true; });
    // The modal follows the same order as a push, and the completion block is checked only after
    // the presentation time has passed.
    EXPECT_EQ(take(log), (Log{"M.load", "A.willDisappear", "M.willAppear"}));
    ui::testing::advance(ui::ViewController::kPresentationDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(log), (Log{"A.didDisappear", "M.didAppear"}));
    EXPECT_EQ(ui::testing::topController(*window), modal);
    EXPECT_EQ(modal->view()->window(), window.get());

    modal->dismissViewController(false);
    // Without animation all four callbacks arrive during the call, with both "will" events ahead
    // of both "did" events.
    EXPECT_EQ(take(log), (Log{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
    EXPECT_EQ(ui::testing::topController(*window), a);

    // A screen of a presented stack dismisses the whole stack.
    auto inner = std::make_shared<Screen>("S", log);
    a->presentViewController(std::make_shared<ui::NavigationController>(inner), false);
    // Discards the events of presenting, so that the check below covers the dismissal alone.
    take(log);
    // The call is made on the inner screen although it was the navigation controller around it
    // that was presented. The test expects a to end with no presented controller.
    inner->dismissViewController(false);
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_EQ(take(log), (Log{"S.willDisappear", "A.willAppear", "S.didDisappear", "A.didAppear"}));
    EXPECT_EQ(ui::testing::topController(*window), a);
}

TEST(Controllers, CoveredViewsUnloadOnMemoryWarningAndReloadWhenShownAgain) {
    auto window = ui::testing::startApplication();
    Log log;
    auto a = std::make_shared<Screen>("A", log);
    auto nav = std::make_shared<ui::NavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(std::make_shared<Screen>("B", log), false);
    take(log);

    ui::Application::shared().receiveMemoryWarning();
    // Only the covered screen gives up its view; B is on top and must keep its own.
    EXPECT_EQ(take(log), (Log{"A.unload"}));
    EXPECT_FALSE(a->isViewLoaded());
    nav->popViewController(false);
    // The pop has to rebuild A's view, so A.load precedes even B.willDisappear. In the first test,
    // where A kept its view, the pop logged no load.
    EXPECT_EQ(take(log), (Log{"A.load", "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
}

// Vetoes the tab whose title equals refused and records the selections that went through, so a
// test can tell a refused tap from an accepted one.
class RefusingTabs : public ui::TabBarControllerDelegate {
public:
    std::string refused;
    Log selected;
    bool tabBarController_shouldSelectViewController(ui::TabBarController&, ui::ViewController& c) override {
        return c.title() != refused;
    }
    void tabBarController_didSelectViewController(ui::TabBarController&, ui::ViewController& c) override {
        selected.push_back(c.title());
    }
};

TEST(Controllers, TabSwitchesAskTheDelegateAndHideTheBarForPushedScreens) {
    auto window = ui::testing::startApplication();
    Log log;
    auto a = std::make_shared<Screen>("A", log);
    auto b = std::make_shared<Screen>("B", log);
    auto c = std::make_shared<Screen>("C", log);
    auto tabs = std::make_shared<ui::TabBarController>();
    // Only A sits in a navigation controller, because the later part of the test pushes from it. B
    // and C are plain tabs.
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(a), b, c});
    auto delegate = std::make_shared<RefusingTabs>();
    delegate->refused = "C";
    tabs->setDelegate(delegate);
    window->setRootViewController(tabs);
    // B and C are absent from the log: a tab's view is loaded when the tab is first selected.
    EXPECT_EQ(take(log), (Log{"A.load", "A.willAppear", "A.didAppear"}));

    ui::testing::tap(*tabs->tabBar().viewForItem(1));
    // Tab switches have no transition, so the "did" events are expected without advancing time.
    EXPECT_EQ(take(log), (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    ui::testing::tap(*tabs->tabBar().viewForItem(2));
    // The refused tap leaves no trace: C is not even loaded, the index stays 1 and the delegate's
    // list still holds only B.
    EXPECT_TRUE(take(log).empty());
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(delegate->selected, (Log{"B"}));

    tabs->setSelectedIndex(0);
    take(log);
    auto pushed = std::make_shared<Screen>("P", log);
    pushed->setHidesBottomBarWhenPushed(true);
    a->navigationController()->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());
    // The height below is the result of layout, so pending work has to run before it is read.
    ui::testing::settle();
    EXPECT_EQ(pushed->view()->frame().height(), 460 - 44);
    a->navigationController()->popViewController(false);
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

// Both callbacks write to one list, which lets the test check that the click is reported before
// the dismissal.
class AlertLog : public ui::AlertViewDelegate {
public:
    Log events;
    void alertView_clickedButtonAtIndex(ui::AlertView&, int i) override {
        events.push_back("clicked " + std::to_string(i));
    }
    void alertView_didDismissWithButtonIndex(ui::AlertView&, int i) override {
        events.push_back("dismissed " + std::to_string(i));
    }
};

TEST(Controllers, AlertButtonsAreIndexedCancelFirstAndShownOnlyOnTheMainThread) {
    auto window = ui::testing::startApplication();
    auto log = std::make_shared<AlertLog>();
    auto alert = std::make_shared<ui::AlertView>("提示", "发送成功！", log, "取消", std::vector<std::string>{"确定", "重试"});
    alert->setTag(1001);
    // The cancel title takes index 0 and the others follow in the order given, so "确定" is 1 and
    // "重试" is 2.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "重试");

    // From a worker, it appears once the main thread runs.
    std::thread worker([alert] { alert->show(); });
    // After the join, show() has certainly returned on the worker, yet nothing may be visible,
    // since the main thread has not run its loop. The settle below gives it that chance.
    worker.join();
    EXPECT_TRUE(ui::testing::visibleAlerts().empty());
    ui::testing::settle();
    ASSERT_EQ(ui::testing::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::testing::visibleAlerts()[0]->message(), "发送成功！");

    // A tap on the button through the window.
    ASSERT_TRUE(ui::testing::tapText("重试"));
    EXPECT_EQ(log->events, (Log{"clicked 2", "dismissed 2"}));
    EXPECT_TRUE(ui::testing::visibleAlerts().empty());
    // shownAlerts still holds the alert after its dismissal, while visibleAlerts has dropped it.
    EXPECT_EQ(ui::Application::shared().shownAlerts().size(), 1u);
    EXPECT_EQ(ui::Application::shared().shownAlerts()[0]->tag(), 1001);
}

// Pixels of the panel holding `choice`'s buttons, inside its rounded corners, that differ between two renderings.
int panelPixelsThatDiffer(const gfx::Image& a, const gfx::Image& b, ui::ChoiceView& choice) {
    // The panel is reached as the parent of button 0, so the choice must have at least one button
    // and be laid out already.
    const ui::View& panel = *choice.buttonView(0)->superviewPointer();
    // Converts the panel to window coordinates, which match pixels only because the callers render
    // at scale 1. The inset leaves out 10 points on each side, where rounded corners let the
    // background through.
    const gfx::Rect inside = panel.convertRect(panel.bounds(), nullptr).insetBy(10, 10);
    int differ = 0;
    for (int y = static_cast<int>(inside.minY()); y < static_cast<int>(inside.maxY()); ++y)
        for (int x = static_cast<int>(inside.minX()); x < static_cast<int>(inside.maxX()); ++x)
            if (!(a.pixelAt(x, y) == b.pixelAt(x, y))) ++differ;
    return differ;
}

// Renders the same window over green and then over magenta. A panel pixel that is even slightly
// translucent would mix in a different colour each time, so zero differences means the panel is
// opaque.
TEST(Controllers, NothingBehindShowsThroughAnAlertOrAnActionSheet) {
    auto window = ui::testing::startApplication();
    auto behind = std::make_shared<ui::View>(window->bounds());
    window->addSubview(behind);
    auto alert = std::make_shared<ui::AlertView>("提示", "用户名或密码错误", std::weak_ptr<ui::AlertViewDelegate>{}, "取消",
                                                 std::vector<std::string>{"确定"});
    auto sheet = std::make_shared<ui::ActionSheet>("分享", std::weak_ptr<ui::ActionSheetDelegate>{}, "取消", "删除",
                                                   std::vector<std::string>{"保存"});
    alert->show();
    sheet->showInView(window);
    // The sheet was shown last, so it is checked first, and its cancel button removes it before
    // the alert's turn. The casts give both pointers the common type the list needs.
    for (ui::ChoiceView* choice : {static_cast<ui::ChoiceView*>(sheet.get()), static_cast<ui::ChoiceView*>(alert.get())}) {
        ui::testing::settle();
        behind->setBackgroundColor(gfx::Color::green());
        const auto onGreen = ui::renderToImage(*window, 1);
        behind->setBackgroundColor(gfx::Color::magenta());
        const auto onMagenta = ui::renderToImage(*window, 1);
        EXPECT_EQ(panelPixelsThatDiffer(*onGreen, *onMagenta, *choice), 0) << choice->title();
        choice->tapButton(choice->cancelButtonIndex());
    }
}

}  // namespace
