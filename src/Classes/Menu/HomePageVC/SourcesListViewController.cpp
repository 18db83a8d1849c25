/*
 * Shows the pinned library categories of the current account as a grid and keeps them in the user
 * defaults. The list lives in libraryArray_: getFriendslist loads it by account name, redraws the
 * tiles through refreshFriendsView and writes the result back. A tile's tag is its index in that
 * list, which BroadcastButtonClick uses to open the category, while a negative tag opens the
 * chooser. initView has to fill the list before the first load, because getFriendslist does
 * nothing unless it is already an array. Account changes reload the list and pick the right bar
 * button for the login state.
 */
#include "Classes/Menu/HomePageVC/SourcesListViewController.h"

#include <array>
#include <string_view>
#include <utility>

#include "Classes/Menu/SourcesInformation/MyFavSourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/SearchSouresViewcontroller.h"
#include "Classes/Menu/SourcesInformation/SourcesInfoListViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/QvThemeManager.h"
#include "Share_View/BarItems.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

// Negative, so it can never equal a tile's list index.
constexpr int kAddTag = -4;

// The order here is the order of the tiles, and the number is the id handed to the category's
// list. The array size is written out: change it together with the entries, since a size that is
// too large leaves an entry with a null name.
const std::array<std::pair<const char*, int>, 21> kDefaultMenu{{
    {"节日精选", 32}, {"创意无限", 25}, {"职场人生", 19}, {"音乐之声", 57}, {"焦点新闻", 35}, {"汽车之家", 1},
    {"心理测试", 20}, {"游戏天下", 2},  {"移动终端", 43}, {"幽默搞笑", 3},  {"星座物语", 4},  {"时尚家居", 22},
    {"美食工厂", 5},  {"经典语录", 6},  {"内涵漫画", 68}, {"萌宠动物", 23}, {"生活百科", 7},  {"时尚女性", 8},
    {"风景旅行", 24}, {"小说故事", 17}, {"亲子乐园", 88},
}};

// Covers each name of the default menu, six further categories and the add tile. Names are matched
// exactly, so a renamed category falls back to the general picture.
const std::array<std::pair<std::string_view, const char*>, 28> kTilePictures{{
    {"节日精选", "jrjx.png"}, {"创意无限", "wxcy.png"}, {"职场人生", "zcrs.png"}, {"音乐之声", "yyzs.png"},
    {"焦点新闻", "jdxw.png"}, {"汽车之家", "qczj.png"}, {"心理测试", "xlcs.png"}, {"游戏天下", "yxtx.png"},
    {"移动终端", "ydzddd.png"}, {"星座物语", "xzwy.png"}, {"美食工厂", "msgc.png"}, {"经典语录", "jdyl.png"},
    {"萌宠动物", "mcdw.png"}, {"生活百科", "shbk.png"}, {"时尚女性", "ssnx.png"}, {"风景旅行", "fjlv.png"},
    {"小说故事", "xsgs.png"}, {"内涵漫画", "nhmh.png"}, {"幽默搞笑", "ymgx.png"}, {"时尚家居", "ssjj.png"},
    {"亲子乐园", "qjly.png"}, {"精彩视频", "jcsp.png"}, {"达人专栏", "drfl.png"}, {"地方信息", "dfxx.png"},
    {"时尚潮流", "sscl.png"}, {"动漫天地", "dmtd.png"}, {"奇闻异事", "qwys.png"}, {"添加", "tj.png"},
}};

// No value means that no account is in use; sourceMenuKey then turns it into the shared "Default"
// menu.
std::optional<std::string> currentAccountName() {
    const auto account = OverallData::sharedOverallData()->usedUserDic();
    return account.isAbsent() ? std::nullopt : account["name"].asString();
}

}  // namespace

ns::Value SourcesListViewController::defaultMenu() {
    ns::Value menu = ns::Value::array();
    for (const auto& [name, id] : kDefaultMenu) menu.append(ns::Value::array({ns::Value(name), ns::Value(id)}));
    return menu;
}

// The suffix differs from the home page's "menu", so one account's two grids are stored apart.
std::string SourcesListViewController::sourceMenuKey(const std::optional<std::string>& accountName) {
    return accountName.value_or("Default") + "sourceMenu";
}

// Three columns at x 27, 126 and 225, with rows 131 apart. Index 4 is row 1, column 1, so its
// origin is (126, 151).
gfx::Rect SourcesListViewController::tileFrame(std::size_t index) {
    return {27 + 99 * double(index % 3), 20 + 131 * double(index / 3), 68, 103};
}

// Index count is the add tile, the last one in the grid. With 6 categories it ends at 282 + 103 =
// 385, so the height stays 480; with 21 it starts at 937 and the height becomes 1097, which leaves
// 57 points below it.
double SourcesListViewController::gridHeight(std::size_t count) {
    const double lastY = tileFrame(count).origin.y;
    return lastY + 103 <= 480 ? 480 : lastY + 160;
}

void SourcesListViewController::viewDidLoad() {
    HomeViewController::viewDidLoad();
    updateTheme();
}

void SourcesListViewController::viewWillAppear(bool animated) {
    HomeViewController::viewWillAppear(animated);
    // Set after the base class has run, so the search icon replaces a right button put there by
    // it.
    setSearchBarItem();
}

void SourcesListViewController::initView() {
    OVerallimage::sharedOVerallimage().getMenuImage();
    setMenuButton();
    installGrid({0, 0, 320, view()->bounds().size.height - 44});
    // Makes the list an array, which getFriendslist requires before it will load anything.
    libraryArray_ = defaultMenu();
}

// Three stored states are told apart. No array means that nothing was saved, so the defaults are
// used; an empty array leaves the list in memory as it is; a filled one replaces it, dropping
// entries that are not a [name, id] pair or longer. Saving at the end stores the defaults on first
// use and removes dropped entries from the stored menu.
void SourcesListViewController::getFriendslist() {
    if (!libraryArray_.isArray()) return;
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(sourceMenuKey(currentAccountName()));
    if (!stored.isArray()) {
        libraryArray_ = defaultMenu();
    } else if (!stored.empty()) {
        libraryArray_ = ns::Value::array();
        for (const auto& entry : stored.items())
            if (entry.isArray() && entry.size() >= 2) libraryArray_.append(entry);
    }
    refreshFriendsView();
    saveFriendslist();
}

void SourcesListViewController::saveFriendslist() {
    ns::UserDefaults::standard().setObject(sourceMenuKey(currentAccountName()), libraryArray_);
}

// Rebuilds the whole grid from libraryArray_. Without a grid it does nothing, so the list can be
// loaded before the view exists.
void SourcesListViewController::refreshFriendsView() {
    if (!homeView) return;
    clearGrid();
    const std::size_t count = libraryArray_.size();
    // Runs one step past the list: the extra round makes the add tile, which is therefore there
    // even when no category is pinned.
    for (std::size_t i = 0; i <= count; ++i) {
        const bool add = i == count;
        const std::string name = add ? "添加" : libraryArray_[i][0].stringValue();
        const int tag = add ? kAddTag : static_cast<int>(i);
        auto tile = std::make_shared<ui::Button>(tileFrame(i));
        tile->setTag(tag);
        tile->setBackgroundColor(gfx::Color::clear());
        auto picture = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 68, 69});
        picture->setImage(consistTopicImage(name));
        tile->addSubview(picture);
        auto caption = std::make_shared<ui::Label>(gfx::Rect{0, 69, 68, 24});
        caption->setText(name);
        caption->setTextAlignment(gfx::TextAlignment::Center);
        caption->setFont(gfx::Font::systemFontOfSize(15));
        caption->setTextColor(gfx::Color::white(126.0 / 255));
        caption->setBackgroundColor(gfx::Color::clear());
        tile->addSubview(caption);
        // The tag is copied into the closure, so a tap keeps the index the tile was built with.
        // Whoever changes the list has to redraw the grid, or tiles open the wrong category. The
        // weak owner goes along because the closure holds a bare this.
        tile->addTarget([this, tag](ui::Control&) { BroadcastButtonClick(tag); }, ui::ControlEventTouchDown,
                        weak_from_this());
        homeView->addSubview(tile);
    }
    homeView->setContentSize({320, gridHeight(count)});
}

gfx::Image::Ptr SourcesListViewController::consistTopicImage(const std::string& name) {
    for (const auto& [tileName, picture] : kTilePictures)
        if (tileName == name) return gfx::imageNamed(picture);
    // Reached for a category that is missing from the table, so each tile has a picture to ask
    // for.
    return gfx::imageNamed("LogImage_1.png");
}

void SourcesListViewController::BroadcastButtonClick(int tag) {
    auto* navigation = navigationController();
    if (tag >= 0) {
        const auto index = static_cast<std::size_t>(tag);
        // The index is checked against the current list, which may have become shorter since the
        // tile was made.
        if (index >= libraryArray_.size() || !navigation) return;
        const auto& entry = libraryArray_[index];
        auto list = std::make_shared<SourcesInformationViewController>();
        // The list screen takes a [name, id] pair; the id is passed on as a number even if it was
        // stored in another form.
        list->setSourceTypeArray(ns::Value::array({entry[0], ns::Value(entry[1].longLongValue())}));
        navigation->pushViewController(list, true);
    } else if (tag == kAddTag) {
        // The chooser gets a navigation controller of its own because it is presented over the
        // page, not pushed. Menu type 1 stands for this grid.
        auto chooser = std::make_shared<SourcesInfoListViewController>();
        chooser->setMenuType(1);
        presentViewController(std::make_shared<ui::NavigationController>(chooser), true);
    }
}

// Calls the base menu's version directly and so passes over the home page's own.
void SourcesListViewController::changeAccountShow() {
    BaseMenuViewController::changeAccountShow();
    const auto current = currentAccountName();
    if (!current || userName() != current) {
        // Emptied before loading, because getFriendslist keeps the list in memory when the stored
        // one is empty; otherwise the previous account's categories would be shown and saved under
        // the new name.
        if (current && libraryArray_.isArray()) libraryArray_ = ns::Value::array();
        getFriendslist();
        setUserName(current);
    } else {
        getFriendslist();
    }
    showAccountControls();
}

// Leaves userName as it was, so a later changeAccountShow still notices the switch.
void SourcesListViewController::changeAccount() {
    getFriendslist();
    showAccountControls();
}

// The right button has three cases: search with an account, nothing with only a product login, and
// the login button with neither.
void SourcesListViewController::showAccountControls() {
    const auto current = currentAccountName();
    if (accountButton) accountButton->setHidden(!current);
    if (current)
        setSearchBarItem();
    else if (OverallData::sharedOverallData()->bCheckHFAccount())
        navigationItem().setRightBarButtonItem(nullptr);
    else
        setLoginBarItem();
}

void SourcesListViewController::setSearchBarItem() {
    navigationItem().setRightBarButtonItem(tappableImageItem("搜索", gfx::imageNamed("search.png"), {0, 0, 35, 35},
                                                             [this] { SearchViewShow(); }, weak_from_this()));
}

void SourcesListViewController::updateTheme() {
    // A page outside a navigation controller has no bar to paint but still gets its background
    // colour.
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(QvThemeManager::sharedThemeManager().themeImage("nav_back.png"));
    view()->setBackgroundColor(GlobalMethods::backgroundColor());
}

void SourcesListViewController::SearchViewShow() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<SearchSouresViewcontroller>(), true);
}

void SourcesListViewController::myLibraryBtnPressed() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<MyFavSourcesListViewController>(), true);
}
