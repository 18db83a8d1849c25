/*
 * Draws the home grid and routes its taps. changeAccountShow starts a refresh: getFriendslist
 * reads the current account's pinned categories from the user defaults into libraryArray_, and
 * refreshFriendsView rebuilds the fixed tiles followed by one tile per entry. A tile's tag is
 * negative for a fixed tile and an index into libraryArray_ for the others; BroadcastButtonClick
 * turns it into an action through actionForTile. initView has to come first, since it creates the
 * scroll view and the array the refresh depends on.
 */
#include "Classes/Menu/HomePageVC/HomeViewController.h"

#include <array>
#include <cmath>
#include <string_view>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/SourcesInformation/OfflineChoices.h"
#include "Classes/Menu/SourcesInformation/OfflineDownloadViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInfoListViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/QvThemeManager.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

const gfx::Color kBlue = gfx::Color::rgb255(78, 157, 214);

// Describes one fixed tile. The frame is in the scroll view's coordinates, while iconFrame and
// captionFrame are relative to the tile, whose subviews they place.
struct FixedTile {
    const char* caption;
    int tag;
    gfx::Rect frame;
    gfx::Rect iconFrame;
    const char* bundleIcon;  // null: the theme's own-microblog picture
    gfx::Rect captionFrame;
    bool centred;
    gfx::Color colour;
    // The control event that triggers the tile: "写微博" reacts as soon as it is touched, the other
    // five when the finger lifts inside them.
    unsigned event;
};

// Built on the first call and shared afterwards. The own-microblog tile takes the space of two
// columns and two rows, and the bottom row ends at 208 + 104 = 312. That is the value of
// kLibraryTop, so a change of the layout here has to be matched there.
const std::array<FixedTile, 6>& fixedTiles() {
    static const std::array<FixedTile, 6> tiles{{
        {"写微博", -1, {0, 0, 107, 104}, {38, 20, 30, 30}, "xweibo.png", {29, 50, 75, 35}, false, kBlue,
         ui::ControlEventTouchDown},
        {"信息源", -8, {0, 104, 107, 104}, {38, 20, 30, 30}, "sbkankan.png", {29, 50, 75, 35}, false, kBlue,
         ui::ControlEventTouchUpInside},
        {"图片库", -7, {0, 208, 107, 104}, {38, 20, 30, 30}, "honeview_piclibaray.png", {29, 50, 75, 35}, false, kBlue,
         ui::ControlEventTouchUpInside},
        {"我的微博", -3, {108, 0, 213, 208}, {76, 50, 60, 60}, nullptr, {69, 115, 75, 35}, true, kBlue,
         ui::ControlEventTouchUpInside},
        {"话题跟踪", -6, {107, 208, 107, 104}, {38, 20, 30, 30}, "topsearch.png", {22, 50, 75, 35}, false,
         gfx::Color::rgb255(231, 149, 43), ui::ControlEventTouchUpInside},
        {"添加", -4, {214, 208, 107, 104}, {38, 20, 30, 30}, "homeview_add.png", {15, 50, 75, 35}, true,
         gfx::Color::rgb255(91, 174, 31), ui::ControlEventTouchUpInside},
    }};
    return tiles;
}

// A category's icon: a theme picture of the menu group, or a picture of the bundle.
struct CategoryIcon {
    std::string_view name;
    // Member function that fetches the theme picture, or null when bundle names a file instead.
    // Each row sets exactly one of the two, and consistTopicImage relies on that.
    gfx::Image::Ptr (OVerallimage::*themed)() const;
    const char* bundle;
};

// The names are compared whole with the stored category names, so a spelling change here sends
// that category to the fallback picture. The array size is spelled out: a surplus row fails to
// compile, but a missing one leaves an empty entry with neither picture source set.
const std::array<CategoryIcon, 28>& categoryIcons() {
    static const std::array<CategoryIcon, 28> icons{{
        {"节日精选", &OVerallimage::mnu_jieriImage, nullptr},
        {"创意无限", &OVerallimage::mnu_chuangyiImage, nullptr},
        {"职场人生", &OVerallimage::mnu_zcrenshengImage, nullptr},
        {"音乐之声", &OVerallimage::mnu_yinyueImage, nullptr},
        {"焦点新闻", &OVerallimage::mnu_jdNewsImage, nullptr},
        {"汽车之家", &OVerallimage::mnu_qicheImage, nullptr},
        {"心理测试", &OVerallimage::mnu_xinliImage, nullptr},
        {"游戏天下", &OVerallimage::mnu_youxiImage, nullptr},
        {"移动终端", &OVerallimage::mnu_yidongimage, nullptr},
        {"幽默搞笑", &OVerallimage::mnu_youmoImage, nullptr},
        {"星座物语", &OVerallimage::mnu_xingzuoImage, nullptr},
        {"时尚家居", &OVerallimage::mnu_jiajuImage, nullptr},
        {"美食工厂", &OVerallimage::mnu_meishiImage, nullptr},
        {"经典语录", &OVerallimage::mnu_yuluImage, nullptr},
        {"萌宠动物", &OVerallimage::mnu_mengchongImage, nullptr},
        {"生活百科", &OVerallimage::mnu_baikeImage, nullptr},
        {"时尚女性", &OVerallimage::mnu_nvxingImage, nullptr},
        {"风景旅行", &OVerallimage::mnu_lvxingImage, nullptr},
        {"小说故事", &OVerallimage::mnu_xiaoshuoImage, nullptr},
        {"内涵漫画", &OVerallimage::mnu_nhmanhuaImage, nullptr},
        {"亲子乐园", &OVerallimage::mnu_qinziImage, nullptr},
        {"精彩视频", nullptr, "jcshipin.png"},
        {"达人专栏", nullptr, "drzhuanlan.png"},
        {"地方信息", nullptr, "dfxinxi.png"},
        {"动漫天地", nullptr, "dmtiandi.png"},
        {"时尚潮流", nullptr, "sschaoliu.png"},
        {"奇闻异事", nullptr, "qwyishi.png"},
        {"添加", &OVerallimage::mnu_addTopicImage, nullptr},
    }};
    return icons;
}

}  // namespace

// Needed besides the removal in viewDidUnload, because the controller can be destroyed while its
// view is still loaded.
HomeViewController::~HomeViewController() { ns::NotificationCenter::defaultCenter().removeObserver(this); }

// Integer division and remainder pick row and column, so both must happen before the conversion to
// double. Index 4 gives column 1 and row 1, hence the position (107, 416).
gfx::Rect HomeViewController::libraryTileFrame(std::size_t index) {
    return {kTileWidth * double(index % 3), kLibraryTop + kTileHeight * double(index / 3), kTileWidth, kTileHeight};
}

// nextSlot is the top of the row in which one more tile would land. With 2 tiles it is 312, and
// 312 + 87 = 399 keeps the minimum of 480; with 3 it is 416, and 416 + 87 = 503 exceeds 480, so
// the height becomes 416 + 120 = 536.
double HomeViewController::contentHeight(std::size_t libraryCount) {
    const double nextSlot = kLibraryTop + kTileHeight * double(libraryCount / 3);
    return nextSlot + 87 > 480 ? nextSlot + 120 : 480;
}

gfx::Rect HomeViewController::gridFrame() {
    const auto mode = ui::Screen::main().currentModeSize();
    // An exact match on the screen mode: any other size, larger ones included, gets the 436-point
    // grid.
    const bool tall = mode.width == 640 && mode.height == 1136;
    return {0, 0, 320, tall ? 524.0 : 436.0};
}

// An account named "abc" yields "abcmenu". Lists already stored are found only through this key,
// so changing its form would leave them unread.
std::string HomeViewController::menuKey(const std::optional<std::string>& accountName) {
    return (accountName ? *accountName : std::string("Default")) + "menu";
}

// The order of the tests carries the rule: library tiles, the add tile and the picture library are
// settled before the account is looked at. Tag -1 without an account gives BindAccountAlert if the
// product login exists and ShowLogin if not. A negative tag that no case knows also ends in
// ShowLogin, even with an account.
HomeViewController::TileAction HomeViewController::actionForTile(int tag, bool hasCurrentAccount,
                                                                 bool productLoggedIn) {
    if (tag >= 0) return {TileChoice::OpenCategory};
    if (tag == -4) return {TileChoice::ChooseCategories};
    // The picture library opens with or without an account, as the side menu's row does.
    if (tag == -7) return {TileChoice::OpenSection, 3};
    if (!hasCurrentAccount) return {productLoggedIn ? TileChoice::BindAccountAlert : TileChoice::ShowLogin};
    switch (tag) {
        case -1: return {TileChoice::Compose};
        case -8: return {TileChoice::OpenSection, 2};
        case -3: return {TileChoice::OpenSection, 1};
        case -6: return {TileChoice::OpenSection, 4};
        default: return {TileChoice::ShowLogin};
    }
}

void HomeViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    initView();
    const auto account = OverallData::sharedOverallData()->usedUserDic();
    // No account is kept as nullopt and not as an empty name, the same form changeAccountShow
    // builds for its comparison.
    setUserName(account.isAbsent() ? std::nullopt : account["name"].asString());
    // Registered on each load and removed in viewDidUnload, so a reloaded view does not react
    // twice to one theme change.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "theme_used",
                                                        [this](const ns::Notification&) { updateTheme(); });
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(QvThemeManager::sharedThemeManager().themeImage("nav_back.png"));
}

void HomeViewController::viewWillAppear(bool animated) { BaseMenuViewController::viewWillAppear(animated); }

// Undoes what loading set up. The null homeView makes refreshFriendsView return at once, and the
// absent libraryArray_ does the same for getFriendslist, so an account change while the view is
// gone touches no grid.
void HomeViewController::viewDidUnload() {
    ns::NotificationCenter::defaultCenter().removeObserver(this, "theme_used");
    userName_.reset();
    homeView.reset();
    libraryArray_ = ns::Value();
    deleteButtonArray.clear();
    BaseMenuViewController::viewDidUnload();
}

void HomeViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    // Requested ahead of the first refresh, which takes its tile pictures from this same shared
    // object.
    images.getMenuImage();
    images.getTopicImage();
    images.getMainMenuImage();
    view()->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    setMenuButton();
    installGrid(gridFrame());
    // An empty array, not an absent value: getFriendslist goes on only when it finds an array
    // here.
    libraryArray_ = ns::Value::array();
}

std::shared_ptr<ui::Button> HomeViewController::makeTile(const gfx::Rect& frame, int tag, const gfx::Rect& iconFrame,
                                                         gfx::Image::Ptr icon, const gfx::Rect& captionFrame,
                                                         const std::string& caption, bool centred,
                                                         const gfx::Color& colour, unsigned event) {
    auto tile = std::make_shared<ui::Button>(frame);
    tile->setTag(tag);
    tile->setBackgroundImage(gfx::imageNamed("homeview_backimage.png"), ui::ControlStateNormal);
    tile->setBackgroundImage(gfx::imageNamed("homeview_backimageDown.png"), ui::ControlStateHighlighted);
    auto iconView = std::make_shared<ui::ImageView>(iconFrame);
    iconView->setImage(std::move(icon));
    tile->addSubview(iconView);
    auto label = std::make_shared<ui::Label>(captionFrame);
    label->setText(caption);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFontOfSize(15));
    label->setTextColor(colour);
    label->setTextAlignment(centred ? gfx::TextAlignment::Center : gfx::TextAlignment::Left);
    tile->addSubview(label);
    // The handler holds its own copy of the tag, so changing the button's tag later would not
    // change what a tap does.
    tile->addTarget([this, tag](ui::Control&) { BroadcastButtonClick(tag); }, event, weak_from_this());
    return tile;
}

// Expects homeView to be set; refreshFriendsView checks that before calling.
void HomeViewController::clearGrid() {
    deleteButtonArray.clear();
    indexdelete = 0;
    // Looks the list up afresh on each round instead of iterating over it, because each removal
    // changes it.
    while (!homeView->subviews().empty()) {
        const auto last = homeView->subviews().back();
        last->removeFromSuperview();
    }
}

// Adds a new scroll view without taking an earlier one off the view, so it belongs once in each
// load.
void HomeViewController::installGrid(const gfx::Rect& frame) {
    homeView = std::make_shared<ui::ScrollView>(frame);
    homeView->showsHorizontalScrollIndicator = false;
    homeView->showsVerticalScrollIndicator = false;
    homeView->scrollsToTop = false;
    homeView->setScrollEnabled(true);
    homeView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(homeView);
    deleteButtonArray.clear();
}

// Rebuilds the whole grid instead of patching it. Library tiles carry their position in
// libraryArray_ as the tag, so whenever that array changes the tiles have to be made again or taps
// would open the wrong category.
void HomeViewController::refreshFriendsView() {
    if (!homeView) return;
    clearGrid();

    auto& images = OVerallimage::sharedOVerallimage();
    for (const auto& fixed : fixedTiles()) {
        auto icon = fixed.bundleIcon ? gfx::imageNamed(fixed.bundleIcon) : images.mnu_myweibo();
        homeView->addSubview(makeTile(fixed.frame, fixed.tag, fixed.iconFrame, std::move(icon), fixed.captionFrame,
                                      fixed.caption, fixed.centred, fixed.colour, fixed.event));
    }
    const auto& entries = libraryArray_.items();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Element 0 can be read unchecked because getFriendslist admits only entries with at least
        // two elements.
        const std::string name = entries[i][0].stringValue();
        homeView->addSubview(makeTile(libraryTileFrame(i), static_cast<int>(i), {38, 20, 30, 30},
                                      consistTopicImage(name), {15, 50, 75, 35}, name, true, kBlue,
                                      ui::ControlEventTouchUpInside));
    }
    homeView->setContentSize({320, contentHeight(entries.size())});
}

void HomeViewController::getFriendslist() {
    // Serves as the test for a loaded view: the value is an array only between initView and
    // viewDidUnload.
    if (!libraryArray_.isArray()) return;
    const auto account = OverallData::sharedOverallData()->usedUserDic();
    const auto name = account.isAbsent() ? std::nullopt : account["name"].asString();
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(menuKey(name));
    libraryArray_ = ns::Value::array();
    // Drops malformed entries, which lets refreshFriendsView and openCategory read elements 0 and
    // 1 directly. Tags count the kept entries: if the second of three stored entries is dropped,
    // the third gets tag 1.
    for (const auto& entry : stored.items())
        if (entry.isArray() && entry.size() >= 2) libraryArray_.append(entry);
    refreshFriendsView();
}

// Takes the first row whose name matches exactly. An unknown name gets the picture of "小说故事", so a
// category missing from the table still has a tile icon.
gfx::Image::Ptr HomeViewController::consistTopicImage(const std::string& name) {
    auto& images = OVerallimage::sharedOVerallimage();
    for (const auto& icon : categoryIcons()) {
        if (icon.name != name) continue;
        return icon.themed ? (images.*icon.themed)() : gfx::imageNamed(icon.bundle);
    }
    return images.mnu_xiaoshuoImage();
}

void HomeViewController::changeAccountShow() {
    BaseMenuViewController::changeAccountShow();
    auto data = OverallData::sharedOverallData();
    const auto account = data->usedUserDic();
    const auto current = account.isAbsent() ? std::nullopt : account["name"].asString();
    // The list shown is the current account's: getFriendslist reads it afresh in every case.
    getFriendslist();
    // Only the remembered name depends on this comparison; the grid has been rebuilt by now, even
    // for an unchanged account.
    if (userName_ != current) setUserName(current);
    if (accountButton) accountButton->setHidden(!current);
    // The right bar item has three states: the offline icon with an account, nothing with a
    // product login alone, and the login item with neither.
    if (account.isAbsent()) {
        if (data->bCheckHFAccount())
            navigationItem().setRightBarButtonItem(nullptr);
        else
            setLoginBarItem();
    } else {
        setOfflineBarItem();
    }
}

void HomeViewController::setLoginBarItem() {
    // The tap recogniser sits on this holder and not on the label, so the touch area reaches 15
    // points beyond the label's 50.
    auto holder = std::make_shared<ui::View>(gfx::Rect{0, 0, 65, 25});
    holder->setBackgroundColor(gfx::Color::clear());
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, 50, 25});
    label->setText("登录");
    label->setFont(gfx::Font::systemFontOfSize(17));
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    holder->addSubview(label);
    holder->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { loginButtonClick(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(holder));
}

void HomeViewController::setOfflineBarItem() {
    auto icon = std::make_shared<ui::ImageView>(gfx::Rect{10, 0, 29, 29});
    icon->setBackgroundColor(gfx::Color::clear());
    icon->setImage(OVerallimage::sharedOVerallimage().mnu_xiangjiImage());
    // Lets the icon receive touches; without it the tap recogniser added next would get none.
    icon->setUserInteractionEnabled(true);
    icon->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { PhotoButtonClick(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(icon));
}

void HomeViewController::loginButtonClick() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
}

void HomeViewController::BroadcastButtonClick(int tag) {
    auto data = OverallData::sharedOverallData();
    // Account and login state are read at the moment of the tap, not when the tile was built, so a
    // tile left from before a login or logout still acts on the present state.
    const auto action = actionForTile(tag, !data->usedUserDic().isAbsent(), data->bCheckHFAccount());
    auto delegate = HFPilot_2_0AppDelegate::shared();
    switch (action.choice) {
        case TileChoice::Compose: presentComposer(); break;
        case TileChoice::OpenSection:
            if (delegate) delegate->addOperateViewController(action.section);
            break;
        case TileChoice::ChooseCategories: presentCategoryChooser(); break;
        // The cast cannot wrap around, since actionForTile returns OpenCategory only for tags of 0
        // and above.
        case TileChoice::OpenCategory: openCategory(static_cast<std::size_t>(tag)); break;
        case TileChoice::BindAccountAlert: {
            // Has a single button, and the click handler acts on index 1 alone, so closing this
            // alert leads nowhere.
            auto alert = std::make_shared<ui::AlertView>("提示", "没有绑定微博账号，请绑定微博账号或者注销退出!",
                                                         sharedAs<ui::AlertViewDelegate>(), "确定");
            alert->show();
            break;
        }
        case TileChoice::ShowLogin:
            if (delegate) delegate->LoginShow();
            break;
    }
}

// Presents the composer over the home screen in a navigation controller of its own, whereas
// showSentView pushes it onto the home screen's stack.
void HomeViewController::presentComposer() {
    auto composer = std::make_shared<SentViewController>();
    composer->setViewNameMsg("SentViewController");
    auto navigation = std::make_shared<ui::NavigationController>(composer);
    navigation->setHidesBottomBarWhenPushed(true);
    if (auto* home = navigationController()) home->presentViewController(navigation, true);
}

// Does nothing without a picture or a navigation controller. The picture is re-encoded as JPEG at
// quality 0.5, and both it and the flag are set before the push so that the composer has them when
// it appears.
void HomeViewController::showSentView(const gfx::Image::Ptr& picture) {
    auto* navigation = navigationController();
    if (!navigation || !picture) return;
    auto composer = std::make_shared<SentViewController>();
    composer->setDataImage(picture->jpegData(0.5));
    composer->bCheckImage = true;
    navigation->pushViewController(composer, true);
}

void HomeViewController::presentCategoryChooser() {
    auto chooser = std::make_shared<SourcesInfoListViewController>();
    chooser->setMenuType(0);
    presentViewController(std::make_shared<ui::NavigationController>(chooser), true);
}

void HomeViewController::openCategory(std::size_t index) {
    // Covers a tap on a tile whose index no longer exists in the current list.
    if (index >= libraryArray_.size()) return;
    const auto& entry = libraryArray_[index];
    auto list = std::make_shared<SourcesInformationViewController>();
    // Passes on a new pair of name and number. The second element is converted to a 64-bit integer
    // whatever type was stored, and further elements of the entry are left out.
    list->setSourceTypeArray(ns::Value::array({entry[0], ns::Value(entry[1].longLongValue())}));
    if (auto* home = navigationController()) home->pushViewController(list, true);
}

void HomeViewController::PhotoButtonClick() {
    if (OfflineChoices::anySwitchedOn()) {
        if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->Load();
        return;
    }
    // The cancel button has index 0 and "确定" index 1, the value the click handler waits for.
    auto alert = std::make_shared<ui::AlertView>("提示", "未设置下载信息，是否设置下载信息！",
                                                 sharedAs<ui::AlertViewDelegate>(), "取消",
                                                 std::vector<std::string>{"确定"});
    alert->show();
}

// Serves both alerts of this class and tells them apart by the button index alone. A second button
// added to the account alert would therefore open the download settings too.
void HomeViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Only the offline-download offer has a second button.
    if (buttonIndex != 1) return;
    if (auto* home = navigationController())
        home->pushViewController(std::make_shared<OfflineDownloadViewController>(), true);
}
