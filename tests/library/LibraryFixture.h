#pragma once

// The content library's screens against the stand-in: the demo product account logged in with a current Sina
// account, the library category page at the root of a navigation stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

namespace librarytest {

using shelltest::Shell;
namespace t = ui::testing;


// Matches by substring, so "/statuses/" counts both upload.json and update.json. A log that does
// not parse gives 0, the same as a log without a match.
inline int requestsTo(hftest::StandIn& standIn, const std::string& service, const std::string& path) {
    const auto log = ns::parseJson(standIn.log(service));
    int count = 0;
    for (const ns::Value& entry : log ? log->items() : ns::Value::Array{})
        count += entry["path"].stringValue().find(path) != std::string::npos;
    return count;
}

struct Library : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell;
    std::shared_ptr<SourcesListViewController> page;

    // A failed ASSERT returns from this function alone and can leave page null; GoogleTest then
    // skips the test body, because the failure happened within SetUp.
    void logIn(const std::string& current) {
        shell = std::make_unique<Shell>();
        ASSERT_EQ(Shell::logInDemo(current), "");
        ASSERT_EQ(OverallData::sharedOverallData()->usedUserDic()["name"].stringValue(), current);
        page = std::make_shared<SourcesListViewController>();
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        t::settle();
    }
    void SetUp() override { logIn("1850000001"); }
    // The fixture gives up its own reference to the page first, so that it does not keep the page
    // alive after the shell and its window are gone.
    void TearDown() override {
        page.reset();
        shell.reset();
    }

    ui::NavigationController& stack() { return *page->navigationController(); }

    // Returns borrowed pointers in subview order, leaving out views that are not buttons. A menu
    // reload can replace the tiles, so call this again afterwards instead of keeping the result.
    std::vector<ui::Button*> tiles() {
        std::vector<ui::Button*> out;
        for (const auto& view : page->grid()->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view.get())) out.push_back(button);
        return out;
    }

    // Opens the category of tile i and waits for its first page.
    std::shared_ptr<SourcesInformationViewController> openCategory(std::size_t i) {
        t::tap(*tiles().at(i));
        t::advance(1.0);
        auto list = std::dynamic_pointer_cast<SourcesInformationViewController>(stack().topViewController());
        if (list) t::waitFor([&] { return !list->sourceArray().empty(); });
        return list;
    }

    // The row is scrolled into view first, since a table has cells just for rows on screen. The
    // tests use tag 1001 for editing, 1002 for timing and 1003 for posting at once. Null means no
    // cell or no button with that tag.
    ui::Button* rowButton(SourcesInformationViewController& list, int row, int tag) {
        list.table()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
        t::settle();
        auto cell = list.table()->cellForRowAtIndexPath({0, row});
        return cell ? dynamic_cast<ui::Button*>(t::findByTag(*cell, tag)) : nullptr;
    }

    // Copies the message before pressing the button, as the alert is dismissed by it. Without an
    // alert the placeholder text is returned, so a comparison fails with a readable value.
    std::string nextAlert() {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton("确定");
        t::settle();
        return message;
    }
};


}  // namespace librarytest
