/*
 * Builds a six-row table of section names and icons and turns a tap into one of four outcomes. The
 * rows' content comes from one constant table, so the data source keeps no state of its own. A tap
 * reads the login state from OverallData and passes it to choiceForRow, a pure function; the
 * result then opens a section through the app delegate, shows an alert or shows the login screen.
 * The alert about the missing product login reports back to this controller, which may then open
 * the login screen too.
 */
#include "Classes/Menu/MainMenuViewController.h"

#include <array>
#include <exception>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Log.h"
#include "graphics/NamedImages.h"
#include "services/UsageStatistics.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// The icon is kept as a pointer to a getter rather than as an image, so the table can be constant
// and the image is fetched from the shared OVerallimage whenever a cell is filled.
struct MenuRow {
    const char* text;
    gfx::Image::Ptr (OVerallimage::*image)() const;
};

// The index is the row number, which is also the section number given to addOperateViewController
// and the number choiceForRow tests, so entries cannot be reordered without changing those as
// well.
const std::array<MenuRow, MainMenuViewController::kRowCount> kRows{{
    {"首页", &OVerallimage::mainMenu_homePageImage},
    {"我的微博", &OVerallimage::mainMenu_myweiboImage},
    {"信息源", &OVerallimage::mainMenu_sourcesImage},
    {"图片库", &OVerallimage::mainMenu_picLibraryImage},
    {"话题跟踪", &OVerallimage::mainMenu_topicImage},
    {"设置", &OVerallimage::mainMenu_accountImage},
}};

}  // namespace

MainMenuViewController::~MainMenuViewController() = default;

MainMenuViewController::RowChoice MainMenuViewController::choiceForRow(int row, bool hasCurrentAccount,
                                                                       bool productLoggedIn) {
    // With a current account only row 2 depends on the product login: row 2 without it gives
    // AskProductLogin, while row 5 without it still gives OpenSection.
    if (hasCurrentAccount) {
        if (row == 2 && !productLoggedIn) return RowChoice::AskProductLogin;
        return RowChoice::OpenSection;
    }
    // Without an account rows 0, 3 and 4 still open. The others depend on the product login: row 1
    // gives BindAccountAlert with it and ShowLogin without it.
    if (row == 0 || row == 3 || row == 4) return RowChoice::OpenSection;
    return productLoggedIn ? RowChoice::BindAccountAlert : RowChoice::ShowLogin;
}

void MainMenuViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray());
    initView();
    OVerallimage::sharedOVerallimage().getMainMenuImage();
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(gfx::imageNamed("nav_log.png"));
}

void MainMenuViewController::initView() {
    const auto bounds = view()->bounds();
    // The height is taken from the view as it is while loading: 460 points give a table of 416.
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, bounds.size.height - 44},
                                                 ui::TableViewStyle::Plain);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
    table_list->setScrollEnabled(true);
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(table_list);
}

void MainMenuViewController::viewWillAppear(bool animated) {
    ui::Application::shared().setStatusBarHidden(false);
    ui::ViewController::viewWillAppear(animated);
    // The name has to be the same text as in viewWillDisappear, where the page view begun here is
    // ended.
    kit::UsageStatistics::shared().beginLogPageView("MainMenuViewController");
}

void MainMenuViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    kit::UsageStatistics::shared().endLogPageView("MainMenuViewController");
}

void MainMenuViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    if (table_list) {
        // Both links are cut before the pointer is dropped, so a table still held elsewhere no
        // longer calls into this controller.
        table_list->setDelegate({});
        table_list->setDataSource({});
        table_list.reset();
    }
}

std::shared_ptr<ui::TableViewCell> MainMenuViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // An index outside kRows gets a bare cell instead of a read past the array.
    if (indexPath.row < 0 || indexPath.row >= kRowCount) return cell;
    auto& images = OVerallimage::sharedOVerallimage();
    const auto& row = kRows[static_cast<std::size_t>(indexPath.row)];
    // A reused cell still carries another row's content, so text, icon and backgrounds are set on
    // every pass.
    cell->textLabel().setText(row.text);
    cell->textLabel().setBackgroundColor(gfx::Color::clear());
    cell->textLabel().setTextColor(gfx::Color::rgb255(90, 90, 90));
    cell->textLabel().setFont(gfx::Font::systemFontOfSize(18));
    cell->imageView().setImage((images.*row.image)());
    cell->setBackgroundView(std::make_shared<ui::ImageView>(images.mainMenu_backImage()));
    auto selected = std::make_shared<ui::View>(cell->frame());
    selected->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    cell->setSelectedBackgroundView(selected);
    // The tag marks the arrow, so a reused cell that already has one does not get a second on top
    // of it.
    constexpr int kArrowTag = 4711;
    if (!cell->contentView().viewWithTag(kArrowTag)) {
        auto arrow = std::make_shared<ui::ImageView>(gfx::Rect{230, 15, 19, 19});
        arrow->setImage(images.mainMenu_selectImage());
        arrow->setBackgroundColor(gfx::Color::clear());
        arrow->setTag(kArrowTag);
        cell->contentView().addSubview(arrow);
    }
    return cell;
}

void MainMenuViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    try {
        auto delegate = HFPilot_2_0AppDelegate::shared();
        auto data = OverallData::sharedOverallData();
        auto& msg = OverallMsg::sharedOverallMsg();
        // An absent usedUserDic counts as having no current account.
        switch (choiceForRow(indexPath.row, !data->usedUserDic().isAbsent(), data->bCheckHFAccount())) {
            case RowChoice::OpenSection:
                if (delegate) delegate->addOperateViewController(indexPath.row);
                break;
            case RowChoice::AskProductLogin:
                // The alert gets this controller as its delegate and a tag to be recognised by in
                // alertView_clickedButtonAtIndex. The binding alert below passes no delegate,
                // since nothing follows from closing it.
                msg.showSelectPromptWithTage_delegatetag_tag("未使用HF账号，暂时不能使用该功能！",
                                                             sharedAs<ui::AlertViewDelegate>(), kLoginAlertTag);
                break;
            case RowChoice::BindAccountAlert:
                msg.showPrompt_delegatetag("没有绑定微博账号，请绑定微博账号或者注销退出！", {});
                break;
            case RowChoice::ShowLogin:
                if (delegate) delegate->LoginShow();
                break;
        }
    } catch (const std::exception& e) {
        ns::log::warn("menu: {}", e.what());
    }
}

void MainMenuViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Index 1 is "确定"; "取消" and alerts with another tag change nothing.
    if (alert.tag() != kLoginAlertTag || buttonIndex != 1) return;
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
}
