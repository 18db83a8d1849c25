/*
 * Shows the settings in three sections and leads from them to the other screens, to clearing the
 * cache and to logging out. The table is driven by constant texts and row counts, and a tap is
 * resolved by section and row number, so the texts, the counts and the switch in didSelect must
 * change together. Logout and clearing follow the same path: the main thread shows the HUD, a
 * worker does the work, and an end method on the main thread reports the result. detachTable ends
 * the table's link to the screen, both on unload and on destruction.
 */
#include "Classes/Menu/Config/ConfigViewController.h"

#include <array>
#include <exception>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/AboutViewController.h"
#include "Classes/Menu/Config/AccountViewController.h"
#include "Classes/Menu/Config/CustomSourceListViewController.h"
#include "Classes/Menu/Config/HelpViewController.h"
#include "Classes/Menu/Config/SettingChoiceViewController.h"
#include "Classes/Menu/Config/ShowConfigViewController.h"
#include "Classes/Menu/FeedbackViewController.h"
#include "Classes/Menu/SourcesInformation/NumberOfDownViewController.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/QvThemeManager.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/Log.h"
#include "Share_View/ScreenWork.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "services/DataCache.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"

namespace {

// The library categories whose offline lists the library keeps; their stray default keys go with the cache.
constexpr std::array kCategoryIds{32, 19, 25, 57, 35, 1, 20, 2, 43, 3, 4, 22, 5, 6, 68, 23, 7, 8, 24, 17, 88};

// Shorter sections leave null pointers at the end of their row, for instance [0][1]. The check
// against kKnownRows keeps cells from taking such a null as text.
constexpr const char* kRowTexts[3][5] = {
    {"关于"},
    {"帐号授权", "自定义来源", "显示设置", "发送设置", "夜间模式"},
    {"清除缓存", "帮助中心", "意见反馈"},
};
// Rows shown, and rows the cells know: the night-mode row of section 1 is never shown.
constexpr int kRowCounts[3] = {1, 4, 3};
constexpr int kKnownRows[3] = {1, 5, 3};
constexpr int kNightModeRow = 4;

}  // namespace

ConfigViewController::~ConfigViewController() { detachTable(); }

void ConfigViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    initView();
}

// This runs at each appearance, not just the first, so as long as there is no current account,
// coming back to the settings leads to the account screen again.
void ConfigViewController::viewWillAppear(bool animated) {
    BaseMenuViewController::viewWillAppear(animated);
    if (!OverallData::sharedOverallData()->usedUserDic().isAbsent()) return;
    auto accounts = std::make_shared<AccountViewController>();
    accounts->setBCheckShowAccount(false);
    push(accounts);
}

void ConfigViewController::viewDidUnload() {
    detachTable();
    BaseMenuViewController::viewDidUnload();
}

// Called from viewDidUnload and again from the destructor; the null test makes the second call do
// nothing. The delegate and data source are cleared before the table is let go, so a table still
// held elsewhere no longer calls this screen.
void ConfigViewController::detachTable() {
    if (!table_list) return;
    table_list->setDelegate({});
    table_list->setDataSource({});
    table_list->removeFromSuperview();
    table_list.reset();
}

void ConfigViewController::initView() {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("设置"));
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, view()->bounds().size.height - 44},
                                                 ui::TableViewStyle::Grouped);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setBackgroundView(nullptr);
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_list->sectionFooterHeight = 0;
    view()->addSubview(table_list);
    if (HUD) {
        HUD->setLabelText("清理缓存中");
        HUD->setDetailsLabelText("请稍后...");
    }
}

int ConfigViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    // Any section outside 0 to 2 has no rows, which also keeps the array from being read out of
    // bounds.
    return section >= 0 && section < 3 ? kRowCounts[section] : 0;
}

double ConfigViewController::tableView_heightForFooterInSection(ui::TableView&, int section) {
    // The last section needs room for the logout button: it ends at 12 + 43 = 55, the height of
    // the footer view, and 60 leaves 5 points below it.
    return section == 2 ? 60 : 2;
}

std::shared_ptr<ui::View> ConfigViewController::tableView_viewForFooterInSection(ui::TableView&, int section) {
    if (section != 2) return nullptr;
    auto footer = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 55});
    footer->setBackgroundColor(gfx::Color::clear());
    auto logout = std::make_shared<ui::Button>(gfx::Rect{13, 12, 294, 43});
    logout->setTitle("帐号注销");
    logout->setTitleColor(gfx::Color::white());
    logout->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
    logout->setBackgroundImage(gfx::imageNamed("logout.png"));
    logout->addTarget([this](ui::Control&) { logOutPressed(); }, ui::ControlEventTouchUpInside, weak_from_this());
    footer->addSubview(logout);
    return footer;
}

std::shared_ptr<ui::TableViewCell> ConfigViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SimpleTableIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SimpleTableIdentifier");
    // The section is tested before it serves as an index into kKnownRows. A path outside the known
    // rows gets the cell back without text being set.
    if (indexPath.section < 0 || indexPath.section >= 3 || indexPath.row < 0 ||
        indexPath.row >= kKnownRows[indexPath.section])
        return cell;
    cell->textLabel().setText(kRowTexts[indexPath.section][indexPath.row]);
    cell->textLabel().setTextColor(GlobalMethods::contentColor());
    cell->textLabel().setFont(gfx::Font::systemFontOfSize(15));
    cell->textLabel().setBackgroundColor(gfx::Color::clear());
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.section == 1 && indexPath.row == kNightModeRow) {
        auto nightMode = std::make_shared<ui::Switch>();
        nightMode->setTag(kNightModeRow);
        // Any theme index other than 0 shows the switch as on, which matches switchAction: it
        // stores 1 for night and 0 for normal.
        nightMode->setOn(QvThemeManager::sharedThemeManager().currentThemeIndex() != 0, false);
        // The cast holds because this handler is attached to a switch only.
        nightMode->addTarget([this](ui::Control& sender) { switchAction(static_cast<ui::Switch&>(sender)); },
                             ui::ControlEventValueChanged, weak_from_this());
        cell->setAccessoryView(nightMode);
    }
    return cell;
}

// Without a navigation controller the tap has no visible effect.
void ConfigViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void ConfigViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // An exception while a screen is built or pushed is logged and goes no further, so the user
    // stays on the settings.
    try {
        const int row = indexPath.row;
        switch (indexPath.section) {
            case 0: {
                auto about = std::make_shared<AboutViewController>();
                about->setBCheckShowAccount(false);
                push(about);
                break;
            }
            case 1:
                if (row == 0) {
                    auto accounts = std::make_shared<AccountViewController>();
                    accounts->setBCheckShowAccount(false);
                    push(accounts);
                }
                if (row == 1) push(std::make_shared<CustomSourceListViewController>());
                if (row == 2) push(std::make_shared<ShowConfigViewController>());
                if (row == 3) push(std::make_shared<QualityOfPictureViewController>());
                if (row == 5) push(std::make_shared<NumberOfDownViewController>());
                if (row == 6) push(std::make_shared<FontConfigViewController>());
                break;
            case 2:
                if (row == 0) beginClearData();
                if (row == 1) push(std::make_shared<HelpViewController>());
                if (row == 2) {
                    auto feedback = std::make_shared<FeedbackViewController>();
                    feedback->setBCheckShowAccount(false);
                    push(feedback);
                }
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        ns::log::warn("settings: {}", e.what());
    }
}

// -- Night mode.

void ConfigViewController::switchAction(ui::Switch& sender) {
    const bool night = sender.isOn();
    const std::string theme = night ? "night" : "normal";
    auto& themes = QvThemeManager::sharedThemeManager();
    themes.setCurrentTheme(theme);
    themes.setCurrentThemeIndex(night ? 1 : 0);
    ns::UserDefaults::standard().setObject("theme_used", ns::Value(theme));
    OverallData::sharedOverallData()->setBCheckSet(true);
    ns::NotificationCenter::defaultCenter().post("theme_used", nullptr,
                                                 ns::Value::dictionary({{"selectedTheme", ns::Value(theme)}}));
    OVerallimage::sharedOVerallimage().getBroadImage();
    updateTheme();
}

void ConfigViewController::updateTheme() {
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(QvThemeManager::sharedThemeManager().themeImage("nav_back.png"));
    // The bar is updated even when the table has been detached; only the rest needs the table. The
    // reload makes the cells take their text colour again.
    if (!table_list) return;
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->reloadData();
}

// -- Logout.

void ConfigViewController::logOutPressed() {
    // "取消" is the cancel button and "确定" has index 1, the one index the answer handler acts on.
    auto alert = std::make_shared<ui::AlertView>("提示", "是否确定注销", sharedAs<ui::AlertViewDelegate>(), "取消",
                                                 std::vector<std::string>{"确定"});
    alert->show();
}

// The alert itself is not examined, so index 1 of any alert with this screen as delegate starts a
// logout. That includes the "注销失败" prompt from endLogout.
void ConfigViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1) return;
    if (HUD) {
        HUD->setLabelText("注销中");
        HUD->setDetailsLabelText("请稍后...");
        HUD->show(true);
    }
    // The text returned by Logout on the worker is what endLogout receives.
    runOnWorkerThenMain(std::static_pointer_cast<ConfigViewController>(shared_from_this()), &ConfigViewController::Logout,
                        [](ConfigViewController& page, const std::string& result) { page.endLogout(result); });
}

// Runs on the worker. A refusal and a standard exception both end as "no", so endLogout has a
// single failure case and the exception does not leave the worker.
std::string ConfigViewController::Logout() {
    try {
        if (StoredLogin::logOut()) return "ok";
    } catch (const std::exception& e) {
        ns::log::warn("Exception:{}", e.what());
    }
    return "no";
}

void ConfigViewController::endLogout(const std::string& result) {
    // Hidden before the result is looked at, so the HUD goes away after a failure too.
    if (HUD) HUD->hide(true);
    if (result != "ok") {
        OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag("注销失败", sharedAs<ui::AlertViewDelegate>());
        return;
    }
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) {
        // The old views are cleared before the login screen is shown, so the clearing cannot
        // affect the new screen. After a failure neither call is made and the settings stay.
        delegate->clearAllView();
        delegate->LoginShow();
    }
}

// -- Clear cache.

void ConfigViewController::beginClearData() {
    if (HUD) {
        // The texts are set at each start because logout uses the same HUD with its own words.
        HUD->setLabelText("清理缓存中");
        HUD->setDetailsLabelText("请稍后...");
        HUD->show(true);
    }
    runOnWorkerThenMain(std::static_pointer_cast<ConfigViewController>(shared_from_this()),
                        &ConfigViewController::clearData,
                        [](ConfigViewController& page, bool cleared) { page.endClearData(cleared); });
}

// Runs on the worker and covers the stored keys and the disk cache; the memory cache is left to
// endClearData on the main thread.
bool ConfigViewController::clearData() {
    auto& defaults = ns::UserDefaults::standard();
    bool cleared = true;
    // The removal stands to the left of &&, so every key is tried even after a failure. If
    // "sourcedownloadinfon_32" cannot be removed, "sourcedownloadinfon_19" is still tried and the
    // result stays false. The disk cache below is cleared by the same rule.
    for (int id : kCategoryIds)
        cleared = defaults.removeObject("sourcedownloadinfon_" + std::to_string(id)) && cleared;
    // The offline lists stay: they are the user's downloads, which the offline screens manage.
    auto& cache = kit::DataCache::shared();
    cleared = cache.clearDisk() && cleared;
    // The sweep does not count towards the result.
    cache.disk().sweepExpired();
    return cleared;
}

void ConfigViewController::endClearData(bool cleared) {
    // The memory cache is emptied whatever the worker reported, so a partial failure on disk still
    // frees it.
    kit::DataCache::shared().clearMemory();
    OverallMsg::sharedOverallMsg().showPromptMain(cleared ? "清除缓存成功" : "清除缓存失败");
    if (HUD) HUD->hide(true);
}
