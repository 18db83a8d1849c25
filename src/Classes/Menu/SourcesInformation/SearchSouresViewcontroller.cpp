/*
 * Runs a keyword search screen: the typed text and a tapped keyword row both end in getSearchInfo,
 * which pushes the result list onto the navigation stack. The title, the rows and the search
 * itself come from virtual methods, so a subclass can swap them and keep the layout and the bar's
 * behaviour. The bar's state is saved before the view is unloaded and put on the new bar when it
 * loads again.
 */
#include "Classes/Menu/SourcesInformation/SearchSouresViewcontroller.h"

#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

const std::vector<std::string>& SearchSouresViewcontroller::hotKeys() {
    static const std::vector<std::string> keys{"美女", "萌宠", "心灵鸡汤", "旅行", "教育",
                                               "减肥", "家居", "设计", "搞笑", "游戏"};
    return keys;
}

void SearchSouresViewcontroller::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SearchSouresViewcontroller>(shared_from_this());
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(searchTitle()));
    _searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{0, 0, 320, 40});
    _searchBar->setDelegate(self);
    _searchBar->setShowsCancelButton(false);
    _searchBar->setBarStyle(ui::BarStyle::Default);
    _searchBar->setPlaceholder("请出入关键字");
    _searchBar->setKeyboardType(ui::KeyboardType::NamePhonePad);
    left_.showOn(*_searchBar);
    view()->addSubview(_searchBar);

    auto& images = OVerallimage::sharedOVerallimage();
    images.getSourcesImage();
    images.getMyWeibo();
    // The table starts at 40, right under the bar's 40 points.
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 40, 320, view()->bounds().size.height - 88});
    table_list->setDelegate(self);
    table_list->setDataSource(self);
    table_list->setSeparatorColor(gfx::Color::patternImage(images.sl_cellImage()));
    view()->addSubview(table_list);

    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
}

void SearchSouresViewcontroller::viewWillUnload() {
    // The bar must still exist here; viewDidUnload releases it afterwards.
    left_ = SearchBarShowing::of(*_searchBar);
    ui::ViewController::viewWillUnload();
}

void SearchSouresViewcontroller::viewDidUnload() {
    // Another owner may still hold the bar after the reset, so it is detached from this screen
    // first.
    if (_searchBar) _searchBar->setDelegate({});
    _searchBar.reset();
    table_list.reset();
    ui::ViewController::viewDidUnload();
}

// The keyword goes in twice, as the key word and as the sole entry of the source types: "旅行" gives
// the key word "旅行" and the array ["旅行"]. All three settings are made before the push, so the list
// has them when its view loads.
void SearchSouresViewcontroller::getSearchInfo(const std::string& keyword) {
    auto list = std::make_shared<SourcesInformationViewController>();
    list->setKeyWordStr(keyword);
    list->setSourceTypeArray(ns::Value::array({ns::Value(keyword)}));
    list->setBCheck(true);
    if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
}

void SearchSouresViewcontroller::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int SearchSouresViewcontroller::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // Rows are counted and read through the virtual keywords(), so an override must return a list
    // that keeps its length while the table shows it.
    return static_cast<int>(keywords().size());
}

std::shared_ptr<ui::TableViewCell> SearchSouresViewcontroller::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel().setText(keywords().at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void SearchSouresViewcontroller::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    getSearchInfo(keywords().at(static_cast<std::size_t>(indexPath.row)));
    table.deselectRowAtIndexPath(indexPath, true);
}

void SearchSouresViewcontroller::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (_searchBar) _searchBar->resignFirstResponder();
}

bool SearchSouresViewcontroller::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    // The cancel button has to be shown first: the loop finds it among the bar's subviews to give
    // it the Chinese title.
    bar.setShowsCancelButton(true);
    for (const auto& view : bar.subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get())) button->setTitle("取消", ui::ControlStateNormal);
    return true;
}

void SearchSouresViewcontroller::searchBarTextDidEndEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(false); }

void SearchSouresViewcontroller::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.setShowsCancelButton(true);
    // Giving up the keyboard ends the editing, and searchBarTextDidEndEditing then takes the
    // cancel button away again.
    bar.resignFirstResponder();
    getSearchInfo(bar.text());
}

// Cancelling just ends the editing: the typed text is left alone and no search starts.
void SearchSouresViewcontroller::searchBarCancelButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }
