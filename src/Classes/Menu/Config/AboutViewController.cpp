/*
 * Shows the version and the contact lines, and checks for a newer build. The check starts from the
 * button or from row 0 of a table, shows the HUD, asks for the version on a worker and returns to
 * the main thread in endcheckVersion(), which picks one of three alerts. The second button of the
 * upgrade offer comes back through the alert delegate and opens the install link. initView() also
 * fills aboutArray_, which the table callbacks read, so they have no rows before it has run.
 */
#include "Classes/Menu/Config/AboutViewController.h"

#include "AppVersion.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/ServiceRequest.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/ScreenWork.h"
#include "graphics/NamedImages.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

void AboutViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    initView();
    // The HUD may be absent, so each use on this screen checks for it; the check itself works
    // without one.
    if (HUD) {
        HUD->setLabelText("正在检查新版本");
        HUD->setDetailsLabelText("请稍后...");
        HUD->setSquare(true);
    }
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
}

void AboutViewController::initView() {
    const gfx::Size mode = ui::Screen::main().currentModeSize();
    // Only a mode of exactly 640 by 1136 counts as tall; any other size gets the short positions
    // and background.
    const bool tall = mode.width == 640 && mode.height == 1136;
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("关于鹤帆助手"));
    // The order is relied on elsewhere: selecting row 0 starts the check, and row 2 gets the
    // taller cell, the small font and up to three lines.
    aboutArray_ = {"新版本检测", std::string("版本:iPhone_") + kAppVersion,
                   "用户QQ群:600000001 \n 新浪微博:@鹤帆助手手机版 \n 腾讯微博:鹤帆助手手机版(@hefan-app)"};
    if (auto background = gfx::imageNamed(tall ? "aboutview_bacground-os5.png" : "aboutview_bacground.png"))
        view()->setBackgroundColor(gfx::Color::patternImage(background));

    auto check = std::make_shared<ui::Button>(gfx::Rect{10, tall ? 180.0 : 150.0, 298, 47});
    check->setImage(gfx::imageNamed("aboutview_checkbutton.png"));
    check->setImage(gfx::imageNamed("aboutview_checkbuttonDown.png"), ui::ControlStateHighlighted);
    check->addTarget([this](ui::Control&) { checkButtonPressed(); }, ui::ControlEventTouchUpInside, weak_from_this());
    view()->addSubview(check);

    // Placed from the middle of the view: at a width of 320, x is 160 + 62 = 222.
    auto version = std::make_shared<ui::Label>(
        gfx::Rect{view()->frame().size.width / 2 + 62, tall ? 152.0 : 112.0, 42, 12});
    version->setText(kAppVersion);
    version->setFont(gfx::Font::systemFontOfSize(11));
    version->setTextColor(gfx::Color::rgb255(60, 160, 214));
    version->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(version);

    // Each line has one y per screen kind. The tall value is 44 more than the short one in every
    // row, such as 262 against 218, and rows are 42 apart; a new line should keep both steps.
    const struct {
        const char* text;
        double tallY, shortY;
    } contacts[] = {{"QQ用户群: 600000001", 262, 218},
                    {"新浪微博: @鹤帆助手手机版", 304, 260},
                    {"腾讯微博: @veradu-va", 346, 302}};
    for (const auto& contact : contacts) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{30, tall ? contact.tallY : contact.shortY, 200, 20});
        label->setText(contact.text);
        label->setFont(gfx::Font::systemFontOfSize(13));
        label->setTextColor(gfx::Color::white(117.0 / 255));
        label->setBackgroundColor(gfx::Color::clear());
        view()->addSubview(label);
    }
}

// The request runs on a worker so that the screen stays responsive. The HUD shown here is taken
// down in endcheckVersion(), which therefore has to run for a failed request as well.
void AboutViewController::checkButtonPressed() {
    if (HUD) HUD->show(true);
    runOnWorkerThenMain(std::static_pointer_cast<AboutViewController>(shared_from_this()), &Service::getServiceVerson,
                        [](AboutViewController& about, const std::optional<std::string>& version) {
                            about.endcheckVersion(version);
                        });
}

// No version means the request failed. The upgrade is offered only when the service's number is
// strictly greater; an equal or lower one counts as up to date. The offer is the only one of the
// three alerts with a second button.
void AboutViewController::endcheckVersion(const std::optional<std::string>& version) {
    const auto self = sharedAs<ui::AlertViewDelegate>();
    std::shared_ptr<ui::AlertView> alert;
    if (!version)
        alert = std::make_shared<ui::AlertView>("提示", "获取升级信息失败，请稍后再试", self, "确定");
    else if (versionNumber(kAppVersion) < versionNumber(*version))
        alert = std::make_shared<ui::AlertView>("鹤帆助手" + *version, "有新版本啦,是否升级?", self, "忽略",
                                                std::vector<std::string>{"升级"});
    else
        alert = std::make_shared<ui::AlertView>(std::string("鹤帆助手") + kAppVersion, "已经是最新版本", self, "确定");
    alert->show();
    // Reached after all three outcomes, so an early return above would leave the HUD standing.
    if (HUD) HUD->hide(true);
}

std::string AboutViewController::installLink() {
    return ServiceRequest::url("product_mobile_host", "/iphonewap/com.hf2.hf.plist");
}

// Index 0 is the closing button ("忽略" or "确定") and 1 is "升级". The alerts with a single button
// share this delegate but cannot send 1, so they never open the link.
void AboutViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 1) ui::Application::shared().openURL(installLink());
}

// Uses the same button order as the offer in endcheckVersion(), so "升级" is index 1 here too and
// the same handler serves it.
void AboutViewController::alterShow(const ns::Value& version) {
    std::make_shared<ui::AlertView>("鹤帆助手" + version["ver"].stringValue(), version["updateInfo"].stringValue(),
                                    sharedAs<ui::AlertViewDelegate>(), "忽略", std::vector<std::string>{"升级"})
        ->show();
}

std::shared_ptr<ui::View> AboutViewController::tableView_viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 150});
    auto logo = std::make_shared<ui::ImageView>(gfx::Rect{120, 30, 75, 75});
    logo->setImage(OVerallimage::sharedOVerallimage().about_logImage());
    header->addSubview(logo);
    return header;
}

// Row 2 holds the contact text, which contains line breaks and needs the double height.
double AboutViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.row == 2 ? 80 : 40;
}

std::shared_ptr<ui::TableViewCell> AboutViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SimpleTableIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SimpleTableIdentifier");
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end, or one asked for before initView() filled the array, gets a cell without
    // text. The unsigned cast makes a negative row huge, so this test catches it as well.
    if (row >= aboutArray_.size()) return cell;
    cell->textLabel().setText(aboutArray_[row]);
    if (row >= 2) {
        cell->textLabel().setFont(gfx::Font::systemFontOfSize(11));
        cell->textLabel().setNumberOfLines(3);
    }
    return cell;
}

void AboutViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Cleared for every row, so the ones that do nothing when tapped do not stay highlighted.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row == 0) checkButtonPressed();
}

void AboutViewController::cancelButtonClick() {
    // Does nothing when the screen is not inside a navigation controller.
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
