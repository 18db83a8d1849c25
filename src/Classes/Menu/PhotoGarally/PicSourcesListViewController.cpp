/*
 * Shows the picture categories as tiles, three to a row, and pushes a further screen for the one
 * tapped. The rows come from the user defaults or, failing that, from a built-in table that is
 * then stored. A tile's tag is its row's index, so the tiles have to be rebuilt whenever
 * piclibraryArray_ changes, as getPicPlist does. The screens opened from here get !sendFrom as
 * their menu flag, which decides how a picked picture is handed over.
 */
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"

#include "Classes/Menu/PhotoGarally/PicSearchViewController.h"
#include "Classes/Menu/PhotoGarally/LocalImage/LocalImageRootViewController.h"
#include "Classes/Menu/PhotoGarally/PictureAccountCheck.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/UserDefaults.h"
#include "graphics/Font.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <fmt/format.h>

namespace {

// Read by getPicPlist and written by savePicList. Under another key the lists already stored would
// be ignored and the defaults written anew.
constexpr const char* kPicListKey = "PicList";

}  // namespace

// Each row is an array of name and id, read elsewhere as [0] and [1]. The table's order is the
// order on screen and is separate from the ids: 果蔬 with 18 stands before 帅哥 with 16. A row can
// move as long as it keeps its id.
ns::Value PicSourcesListViewController::defaultPicList() {
    static const std::pair<const char*, int> table[] = {
        {"生活", 1},      {"唯美", 2},   {"美食", 3},     {"美女", 4},     {"动漫", 5},     {"星座", 6},
        {"情侣", 7},      {"萌宠", 8},   {"时尚", 9},     {"创意", 10},    {"幽默", 11},    {"动物", 12},
        {"植物", 13},     {"文字", 14},  {"风景", 15},    {"果蔬", 18},    {"帅哥", 16},    {"其他", 19},
        {"阿囧漫画", 25}, {"达达兔", 29}, {"阿狸", 30},   {"童真趣事", 26}, {"星星狐", 28},  {"中秋", 20},
        {"国庆", 22},     {"妇女节", 27}, {"教师节", 21}, {"圣诞节", 23},  {"元旦新年", 24}, {"爱心龟", 31}};
    ns::Value rows = ns::Value::array();
    for (const auto& [name, id] : table) rows.append(ns::Value::array({ns::Value(name), ns::Value(id)}));
    return rows;
}

// Columns are 99 apart and rows 131, which leaves room for the name under the 68 x 68 picture.
// Index 4 is column 1 of row 1, at x = 126 and y = 151.
gfx::Rect PicSourcesListViewController::tileFrame(std::size_t index) {
    return {27.0 + 99.0 * static_cast<double>(index % 3), 20.0 + 131.0 * static_cast<double>(index / 3), 68, 68};
}

double PicSourcesListViewController::contentHeight(std::size_t count) {
    // From where a further tile would go.
    const double end = tileFrame(count).origin.y;
    // The 30 default rows put the next tile at y = 1330, so the height is 1380. With 4 rows it
    // would be at 151, and 151 + 87 is under 480, so the height is 480.
    return end + 87 > 480 ? end + 50 : 480;
}

void PicSourcesListViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("图片库分类"));
    navigationItem().setRightBarButtonItem(tappableImageItem("搜索", gfx::imageNamed("search.png"), {0, 0, 35, 35},
                                                             [this] { SearchViewShow(); }, weak_from_this()));
    view()->setBackgroundColor(GlobalMethods::backgroundColor());
    themeObserver_ = ns::NotificationCenter::defaultCenter().addObserver("theme_used", [this](const ns::Notification&) {
        // The check keeps a theme change from touching the view when none is loaded.
        if (isViewLoaded()) view()->setBackgroundColor(GlobalMethods::backgroundColor());
    });
    piclistView_ = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, view()->bounds().height() - 44});
    piclistView_->showsHorizontalScrollIndicator = false;
    piclistView_->showsVerticalScrollIndicator = false;
    piclistView_->scrollsToTop = false;
    piclistView_->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(piclistView_);
    // Comes last because refreshFriendsView returns at once without a scroll view, and no tiles
    // would be built.
    getPicPlist();
}

void PicSourcesListViewController::viewDidUnload() {
    // From here until the next load, refreshFriendsView does nothing.
    piclistView_.reset();
    themeObserver_.reset();
    BaseMenuViewController::viewDidUnload();
}

void PicSourcesListViewController::getPicPlist() {
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(kPicListKey);
    // The type is the sole test: a stored empty array is kept and gives an empty grid, while a
    // missing value or another type is replaced by the defaults. A stored list wins over the
    // table, so a change in defaultPicList does not reach users who already have one.
    if (stored.isArray()) {
        piclibraryArray_ = stored;
    } else {
        piclibraryArray_ = defaultPicList();
        savePicList();
    }
    refreshFriendsView();
}

void PicSourcesListViewController::savePicList() {
    ns::UserDefaults::standard().setObject(kPicListKey, piclibraryArray_);
}

void PicSourcesListViewController::addTile(std::size_t index, const std::string& name) {
    const int tag = static_cast<int>(index);
    auto tile = std::make_shared<ui::Button>(tileFrame(index));
    tile->setBackgroundColor(gfx::Color::clear());
    tile->setTag(tag);
    // The category's name is also its picture's file name, so 生活 needs "生活.png".
    tile->setImage(gfx::imageNamed(fmt::format("{}.png", name)), ui::ControlStateNormal);
    // The tag is captured by value and leads BroadcastButtonClick back to the row.
    tile->addTarget([this, tag](ui::Control&) { BroadcastButtonClick(tag); }, ui::ControlEventTouchUpInside,
                    weak_from_this());
    // The label starts at y = 69, just below the 68-high button. As the button's subview it goes
    // away with it when the grid is rebuilt.
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 69, 68, 24});
    label->setText(name);
    label->setTextColor(gfx::Color::rgb255(126, 126, 126));
    label->setFont(gfx::Font::systemFontOfSize(15));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    tile->addSubview(label);
    piclistView_->addSubview(tile);
}

void PicSourcesListViewController::refreshFriendsView() {
    if (!piclistView_) return;
    // The loop walks a copy, because removing a tile changes the scroll view's own list.
    for (const auto& tile : std::vector(piclistView_->subviews())) tile->removeFromSuperview();
    const std::size_t count = piclibraryArray_.size();
    for (std::size_t i = 0; i < count; ++i) addTile(i, piclibraryArray_[i][0].stringValue());
    piclistView_->setContentSize({320, contentHeight(count)});
}

void PicSourcesListViewController::BroadcastButtonClick(int tag) {
    // Tested before the range check, so this tag need not be the index of a row.
    if (tag == kLocalStoreTag) {
        // The composer's picker has an account already.
        if (!sendFrom && !pictureAccountReady(*this)) return;
        auto store = std::make_shared<LocalImageRootViewController>();
        store->setMeauFrom(!sendFrom);
        if (auto* navigation = navigationController()) navigation->pushViewController(store, true);
        return;
    }
    // The sign is tested before the cast to an unsigned type. A tag outside the current list opens
    // nothing.
    if (tag < 0 || static_cast<std::size_t>(tag) >= piclibraryArray_.size()) return;
    const ns::Value& row = piclibraryArray_[static_cast<std::size_t>(tag)];
    auto grid = std::make_shared<SDWebImageRootViewController>();
    grid->setMeauFrom(!sendFrom);
    // The id is handed over as text: the row 生活 gives "1", with its name as the title.
    grid->setTidStr(std::to_string(row[1].intValue()));
    grid->setTitleStr(row[0].stringValue());
    if (auto* navigation = navigationController()) navigation->pushViewController(grid, true);
}

void PicSourcesListViewController::myLibraryBtnPressed() {
    // The account is checked in both modes here, whereas the local store skips the check when
    // sendFrom is set.
    if (!pictureAccountReady(*this)) return;
    auto favourites = std::make_shared<MyFavPicViewController>();
    favourites->setMeauFrom(!sendFrom);
    if (auto* navigation = navigationController()) navigation->pushViewController(favourites, true);
}

// Opens without an account check. The flag goes to the search page, which passes it to the grid it
// opens.
void PicSourcesListViewController::SearchViewShow() {
    auto search = std::make_shared<PicSearchViewController>();
    search->setCheckMeauFrom(!sendFrom);
    if (auto* navigation = navigationController()) navigation->pushViewController(search, true);
}

// The picker was presented in a navigation stack of its own: that stack goes.
void SendPicSourcesViewController::leftBarBtnTapped() {
    // A screen that stands in no navigation stack dismisses itself instead.
    if (auto* navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
