/*
 * Loads the library categories on a worker, lets the user tick them and stores the ticked ones
 * under a key made of account and menu type. Two collections carry the selection and must change
 * together: selectedItemDic_, keyed by name, decides which rows are drawn ticked, and
 * selectedItemArray_ keeps the [name, tid] entries in order for storing. The buttons stay disabled
 * until endLoadTypeData has run on the main thread, and confirming writes the array and then posts
 * a notification.
 */
#include "Classes/Menu/SourcesInformation/SourcesInfoListViewController.h"

#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {

// A tick button's tag holds its state: cells are built with one of these values, and toggle reads
// and flips it.
constexpr int kUnticked = 10;
constexpr int kTicked = 11;

}  // namespace

// An account "demo" gets "demomenu" for type 0 and "demosourceMenu" for type 1; without an account
// these are "Defaultmenu" and "DefaultsourceMenu". Any other type gives the bare "Default",
// whatever the account. Reading and storing both go through here, so a changed key would lose
// sight of menus already stored.
std::string SourcesInfoListViewController::menuKey(int menuType, const std::optional<std::string>& accountName) {
    const std::string prefix = accountName.value_or("Default");
    if (menuType == 0) return prefix + "menu";
    if (menuType == 1) return prefix + "sourceMenu";
    return "Default";
}

ns::Value SourcesInfoListViewController::activeCategories(const ns::Value& records, int platform) {
    ns::Value out = ns::Value::array();
    const char* flag = platform != 0 ? "active_sina" : "active_tencent";
    for (const auto& record : records.items()) {
        // A record counts when its flag for the platform is exactly 1. One named "A" with tid 12
        // becomes ["A", "12"]; the number is made text here and turned back in
        // setSelectItemArray_actionType.
        if (record[flag].intValue() != 1) continue;
        out.append(ns::Value::array(
            {ns::Value(record["name"].stringValue()), ns::Value(std::to_string(record["tid"].longLongValue()))}));
    }
    return out;
}

void SourcesInfoListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SourcesInfoListViewController>(shared_from_this());
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    images.getMenuImage();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("信息源"));
    backItem_ = backArrowItem([this] { backToMainMenuCancel(); }, weak_from_this());
    confirmItem_ = tappableImageItem("确定", gfx::imageNamed("mwb_url_Ok.png"), {0, 0, 46, 29},
                                     [this] { backToMainMenuConfirm(); }, weak_from_this());
    navigationItem().setLeftBarButtonItem(backItem_);
    navigationItem().setRightBarButtonItem(confirmItem_);

    listTableView = std::make_shared<ui::TableView>(gfx::Rect{0, 44, 320, 436}, ui::TableViewStyle::Plain);
    listTableView->setBackgroundColor(gfx::Color::white());
    listTableView->setDataSource(self);
    listTableView->setDelegate(self);
    setView(listTableView);

    ui::View* host = navigationController() ? navigationController()->view().get() : view().get();
    HUD = kit::ProgressOverlay::initWithView(*host);
    HUD->setSquare(true);
    // Neither leaving nor confirming is possible while the load runs; endLoadTypeData enables both
    // again, after a failure too.
    backItem_->setEnabled(false);
    confirmItem_->setEnabled(false);
    beginLoadTypeData();
}

void SourcesInfoListViewController::beginLoadTypeData() {
    HUD->setLabelText("获取新信息");
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
    auto self = std::static_pointer_cast<SourcesInfoListViewController>(shared_from_this());
    // The worker holds a shared pointer, so the screen outlives the request. A standard exception
    // is logged and leaves the empty array, which still reaches endLoadTypeData, so the overlay
    // goes and the buttons come back.
    ns::startWorker([self] {
        ns::Value categories = ns::Value::array();
        try {
            const auto data = OverallData::sharedOverallData();
            // Without a current account of this kind the list of type 1 is asked for, while the
            // filter goes by the used platform in either case.
            const bool own = !data->usedUserDic().isAbsent() && data->bCheckHFAccount();
            categories = activeCategories(Service::getTypeList(own ? data->nUsedType() : 1), data->nUsedType());
        } catch (const std::exception& e) {
            ns::log::warn("library categories: {}", e.what());
        }
        ns::performOnMain([self, categories] { self->endLoadTypeData(categories); });
    });
}

void SourcesInfoListViewController::endLoadTypeData(const ns::Value& categories) {
    weiboTypeArray_ = categories;
    // An empty answer counts as not loaded, the same as a failure, and confirming then stores
    // nothing.
    loaded_ = !weiboTypeArray_.empty();
    // The stored selection is read before the reload because the cells look up their tick in
    // selectedItemDic_.
    if (loaded_) selectedRowOfTableView();
    if (listTableView) listTableView->reloadData();
    if (HUD) HUD->hide(true);
    if (backItem_) backItem_->setEnabled(true);
    if (confirmItem_) confirmItem_->setEnabled(true);
}

// Fills both selection collections from the stored menu. It adds without clearing, so it has to
// run once, on empty ones. Stored entries are not compared with the loaded categories: one the
// server no longer lists has no row but stays in the array and is stored again on confirming.
void SourcesInfoListViewController::selectedRowOfTableView() {
    const auto account = OverallData::sharedOverallData()->usedUserDic();
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(
        menuKey(menuType_, account.isAbsent() ? std::nullopt : account["name"].asString()));
    for (const auto& entry : stored.items()) {
        if (!entry.isArray() || entry.size() < 2) continue;
        selectedItemDic_.set(entry[0].stringValue(), ns::Value("list"));
        selectedItemArray_.append(entry);
    }
}

int SourcesInfoListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(weiboTypeArray_.size());
}

std::shared_ptr<ui::TableViewCell> SourcesInfoListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    // A reused cell still carries the views of its former row, which would pile up. The loop walks
    // a copy because removing a view changes the cell's own list.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(cell->subviews()))
        if (view.get() != &cell->contentView()) view->removeFromSuperview();
    const std::string name = weiboTypeArray_[static_cast<std::size_t>(indexPath.row)][0].stringValue();
    const auto& images = OVerallimage::sharedOVerallimage();
    cell->setSourcesListSelect_cellImageArray_btnTag_target(
        name, {images.mnu_cellbjupImage(), images.mnu_cellbjdownImage(), images.mnu_unselectImage(), images.mnu_selectImage()},
        selectedItemDic_.contains(name) ? kTicked : kUnticked,
        std::static_pointer_cast<SourcesInfoListViewController>(shared_from_this()));
    // selectBtnPressed reads the row back from this tag, so it must be set anew each time a cell
    // is reused.
    cell->setTag(indexPath.row);
    return cell;
}

void SourcesInfoListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    auto cell = table.cellForRowAtIndexPath(indexPath);
    if (!cell) return;
    // A tap anywhere on the row acts on the first button found among the cell's direct subviews,
    // with the same effect as pressing the tick itself.
    for (const auto& view : cell->subviews()) {
        if (auto* tick = dynamic_cast<ui::Button*>(view.get())) {
            toggle(*tick, static_cast<std::size_t>(indexPath.row));
            return;
        }
    }
}

void SourcesInfoListViewController::selectBtnPressed(ui::Button& sender) {
    auto row = sender.superview();
    // The tick must sit directly in the cell, since the row number is the tag of its parent view.
    if (row) toggle(sender, static_cast<std::size_t>(row->tag()));
}

void SourcesInfoListViewController::toggle(ui::Button& tick, std::size_t row) {
    if (row >= weiboTypeArray_.size()) return;
    const auto& images = OVerallimage::sharedOVerallimage();
    const std::string name = weiboTypeArray_[row][0].stringValue();
    // The picture, the dictionary, the array and the tag change in one go. Leaving out the tag
    // would make the next tap repeat the same action, and a second tick would append the entry
    // twice.
    if (tick.tag() == kUnticked) {
        tick.setImage(images.mnu_selectImage(), ui::ControlStateNormal);
        selectedItemDic_.set(name, ns::Value("list"));
        setSelectItemArray_actionType(row, 1);
        tick.setTag(kTicked);
    } else {
        tick.setImage(images.mnu_unselectImage(), ui::ControlStateNormal);
        selectedItemDic_.remove(name);
        setSelectItemArray_actionType(row, 2);
        tick.setTag(kUnticked);
    }
}

void SourcesInfoListViewController::setSelectItemArray_actionType(std::size_t row, int action) {
    const ns::Value& category = weiboTypeArray_[row];
    // The tid text becomes a number for storing: ["A", "12"] is kept as ["A", 12]. Ticking appends
    // at the end, so a category unticked and ticked again moves to the last place.
    const ns::Value entry = ns::Value::array({category[0], ns::Value(category[1].longLongValue())});
    if (action == 1) {
        selectedItemArray_.append(entry);
        return;
    }
    for (std::size_t i = 0; i < selectedItemArray_.size(); ++i) {
        const ns::Value& kept = selectedItemArray_[i];
        // Both name and number must agree. Comparing the tid as a number makes no difference
        // between an entry from the store and one added here. The first match is removed and the
        // search ends, as the indexes behind it have shifted.
        if (kept[0].stringValue() == entry[0].stringValue() && kept[1].longLongValue() == entry[1].longLongValue()) {
            selectedItemArray_.removeAt(i);
            return;
        }
    }
}

void SourcesInfoListViewController::backToMainMenuConfirm() {
    // A list that did not load would store an empty menu over the user's.
    if (loaded_) {
        const auto account = OverallData::sharedOverallData()->usedUserDic();
        // With a loaded list an empty selection is stored as well, which is how a user unpins
        // everything. The account is looked up again at this moment, so the menu goes to whoever
        // is current on confirming.
        ns::UserDefaults::standard().setObject(
            menuKey(menuType_, account.isAbsent() ? std::nullopt : account["name"].asString()), selectedItemArray_);
        // Posted after the store, so that an observer reading the menu finds the new one.
        ns::NotificationCenter::defaultCenter().post("Relsh_Home");
    }
    dismissViewController(true);
}

void SourcesInfoListViewController::backToMainMenuCancel() { dismissViewController(true); }

void SourcesInfoListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void SourcesInfoListViewController::updateTheme() { view()->setBackgroundColor(GlobalMethods::backgroundColor()); }
