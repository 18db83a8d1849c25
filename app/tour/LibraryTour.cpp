#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/MyFavSourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/OfflineDownloadViewController.h"
#include "Classes/Menu/SourcesInformation/SearchSouresViewcontroller.h"
#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInfoListViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationDetialViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace tour {

namespace {

// An item list once its first page is in; a list that came empty is shot as it is and fails.
bool shootList(HFPilot_2_0AppDelegate& app, ui::NavigationController& stack, const std::filesystem::path& dir,
               const std::string& name) {
    auto list = topOf<SourcesInformationViewController>(stack);
    if (!list) return false;
    waitUntil([&] { return !list->sourceArray().empty() || ns::runningWorkers() == 0; });
    // The rows are made when the window is laid out; their thumbnails load from then on.
    app.window->layoutIfNeeded();
    settle();
    const bool shot = shoot(*app.window, dir, name);
    if (list->sourceArray().empty()) return cannot("the list of " + name + " came without an item");
    return shot;
}

// The first item of the list on top opened in the edit-and-send screen, then left without keeping a draft.
bool editScreenTour(HFPilot_2_0AppDelegate& app, ui::NavigationController& stack, const std::filesystem::path& dir) {
    auto list = topOf<SourcesInformationViewController>(stack);
    auto cell = list ? list->table()->cellForRowAtIndexPath({0, 0}) : nullptr;
    auto* edit = cell ? dynamic_cast<ui::Button*>(ui::findView(*cell, [](ui::View& view) {
        return dynamic_cast<ui::Button*>(&view) && view.tag() == 1001;
    }))
                      : nullptr;
    if (!edit) return false;
    edit->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack.presentedViewController());
    auto editor = presented ? topOf<SourcesEditSentViewController>(*presented) : nullptr;
    if (!editor) return false;
    const bool ok = shoot(*app.window, dir, "library-edit");
    editor->cancelButtonClick();
    settle();
    auto sheets = ui::Application::shared().visibleActionSheets();
    if (sheets.empty() || !sheets.back()->tapButton("不保存")) return false;
    settle();
    return ok && !stack.presentedViewController();
}

// A content-library item on its own page, with its thumbnail.
bool itemPageTour(HFPilot_2_0AppDelegate& app, ui::NavigationController& stack, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    const std::string account = data->usedUserDic()["name"].stringValue();
    const int platform = LibraryPosting::currentPlatform();
    std::string error;
    auto rows = std::make_shared<ns::Value>();
    offMain([&] {
        *rows = Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(account, "32", "1", "20", platform, &error);
    });
    std::size_t shown = 0;
    while (shown < rows->size() && !LibraryItem::pictureAddress((*rows)[shown])) ++shown;
    if (shown == rows->size()) return cannot("no library item with a picture to open: " + readable(error));
    auto detail = std::make_shared<SourcesInformationDetialViewController>();
    detail->setSourcesDetailDic((*rows)[shown]);
    detail->setSourcesArray(rows);
    detail->setIndex(static_cast<int>(shown));
    detail->setSourceType(32);
    stack.pushViewController(detail, false);
    waitUntil([&] { return detail->PhotoImage().frame().width() > 0; });
    const bool ok = shoot(*app.window, dir, "library-item");
    stack.popToRootViewController(false);
    settle();
    return ok;
}

// The user's favourite items, and the first of them on its page.
bool favouritesTour(HFPilot_2_0AppDelegate& app, SourcesListViewController& page, const std::filesystem::path& dir) {
    auto& stack = *page.navigationController();
    page.myLibraryBtnPressed();
    settle();
    auto favourites = topOf<MyFavSourcesListViewController>(stack);
    if (!favourites) return false;
    bool ok = shootList(app, stack, dir, "favourite-items");
    if (!favourites->sourceArray().empty() && favourites->sourceArray()[0].isDictionary()) {
        favourites->tableView_didSelectRowAtIndexPath(*favourites->table(), {0, 0});
        settle();
        ok = topOf<MyFavContentDetailViewController>(stack) && shoot(*app.window, dir, "favourite-item") && ok;
    } else {
        ok = false;
    }
    stack.popToRootViewController(false);
    settle();
    return ok;
}

// The offline download: the first two categories switched on in its choices, then each started in the download
// screen and run to the end.
bool offlineTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto& home = *app.homePageNavigat;
    auto homePage = topOf<HomeViewController>(home);
    if (!homePage) return false;
    auto choices = std::make_shared<OfflineDownloadViewController>();
    home.pushViewController(choices, false);
    settle();
    for (int row = 0; row < 2; ++row) {
        auto cell = choices->table()->cellForRowAtIndexPath({0, row});
        auto* toggle = cell ? dynamic_cast<ui::Switch*>(cell->accessoryView().get()) : nullptr;
        if (!toggle || toggle->isOn()) continue;
        toggle->setOn(true);
        toggle->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    settle();
    bool ok = shoot(*app.window, dir, "offline-choices");
    home.popViewController(false);
    settle();
    // With categories chosen, the home page's download tile opens the download screen.
    homePage->PhotoButtonClick();
    settle();
    auto runner = app.downInfo;
    if (!runner || !app.downInfoNavigat->view()->window()) return false;
    for (int row = 0; row < runner->table()->numberOfRowsInSection(0); ++row) {
        auto cell = runner->table()->cellForRowAtIndexPath({0, row});
        if (!cell) continue;
        auto* button = dynamic_cast<ui::Button*>(ui::findView(*cell, [row](ui::View& view) {
            return dynamic_cast<ui::Button*>(&view) && view.tag() == row;
        }));
        if (button && button->currentTitle() != "暂停") button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    }
    settle();
    ok = shoot(*app.window, dir, "offline-downloading") && ok;
    waitUntil([&] { return runner->queue().empty(); }, 120);
    ok = shoot(*app.window, dir, "offline-download") && ok;
    // A downloaded category opens its first page from the copy kept on this machine.
    runner->tableView_didSelectRowAtIndexPath(*runner->table(), {0, 0});
    settle();
    ok = shootList(app, *app.downInfoNavigat, dir, "offline-items") && ok;
    app.downInfoNavigat->popToRootViewController(false);
    runner->clickLeftButton();
    settle();
    return ok;
}

}  // namespace

// The content library from the side menu: its categories, a category's items with the first in the edit-and-send
// screen, the category chooser, search by a hot keyword and its results, an item on its own page, the favourite
// items; then, from the home page, the offline download.
bool libraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.sourcesInformationNavigat) return false;
    auto& stack = *app.sourcesInformationNavigat;
    app.getHomeView(2);
    settle();
    auto page = topOf<SourcesListViewController>(stack);
    if (!page) return false;
    bool ok = shoot(*app.window, dir, "library-categories");
    page->BroadcastButtonClick(0);
    settle();
    ok = shootList(app, stack, dir, "library-items") && ok;
    ok = editScreenTour(app, stack, dir) && ok;
    stack.popToRootViewController(false);
    settle();

    // "添加": the categories the server offers, the pinned ones ticked; left without a change.
    page->BroadcastButtonClick(-4);
    settle();
    auto chooserStack = std::dynamic_pointer_cast<ui::NavigationController>(stack.presentedViewController());
    auto chooser = chooserStack ? topOf<SourcesInfoListViewController>(*chooserStack) : nullptr;
    if (!chooser) return false;
    waitUntil([&] { return chooser->table()->numberOfRowsInSection(0) > 0 || ns::runningWorkers() == 0; });
    ok = shoot(*app.window, dir, "library-chooser") && ok;
    if (chooser->table()->numberOfRowsInSection(0) == 0) ok = cannot("the library's categories came empty");
    chooser->backToMainMenuCancel();
    settle();

    page->SearchViewShow();
    settle();
    auto search = topOf<SearchSouresViewcontroller>(stack);
    if (!search) return false;
    ok = shoot(*app.window, dir, "library-search") && ok;
    search->tableView_didSelectRowAtIndexPath(*search->table(), {0, 3});
    settle();
    ok = shootList(app, stack, dir, "library-search-results") && ok;
    stack.popToRootViewController(false);
    settle();

    ok = itemPageTour(app, stack, dir) && ok;
    ok = favouritesTour(app, *page, dir) && ok;
    app.getHomeView(0);
    settle();
    return offlineTour(app, dir) && ok;
}

}  // namespace tour
