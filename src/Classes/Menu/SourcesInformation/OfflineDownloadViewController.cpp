/*
 * Shows a switch for each offline category and stores every change at once. `temp` is the list on
 * screen: the cells are drawn from it, and each change replaces it and writes it through
 * OfflineChoices. A single switch is merged into a freshly read list, while the two header buttons
 * rewrite all entries. Both set bCheckChange, and the change notification goes out once, after the
 * page has disappeared.
 */
#include "Classes/Menu/SourcesInformation/OfflineDownloadViewController.h"

#include "Classes/Menu/SourcesInformation/OfflineChoices.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"

void OfflineDownloadViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("离线下载设置"));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    auto self = std::static_pointer_cast<OfflineDownloadViewController>(shared_from_this());
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 416}, ui::TableViewStyle::Grouped);
    table_list->setBackgroundColor(gfx::Color::white(245.0 / 255));
    table_list->setDataSource(self);
    table_list->setDelegate(self);
    view()->addSubview(table_list);
    // Has to be filled before the table first asks for its rows, as no reload follows here. On a
    // first visit this also stores the defaults, which does not count as a change.
    temp = OfflineChoices::storedOrDefaults();
}

void OfflineDownloadViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // One notification covers the whole visit, however many switches were moved; a visit without
    // changes posts none.
    if (!bCheckChange) return;
    // Cleared so that disappearing again without a new change stays silent.
    bCheckChange = false;
    ns::NotificationCenter::defaultCenter().post(OfflineChoices::kChanged);
}

void OfflineDownloadViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int OfflineDownloadViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(temp.size());
}

std::shared_ptr<ui::TableViewCell> OfflineDownloadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SimpleTableIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SimpleTableIdentifier");
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const ns::Value& entry = temp[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel().setText(entry["Name"].stringValue());
    cell->textLabel().setFont(gfx::Font::systemFontOfSize(15));
    cell->textLabel().setTextColor(gfx::Color::white(117.0 / 255));
    // Each pass makes a new switch, so a reused cell never keeps the tag or state of the row it
    // showed before.
    auto toggle = std::make_shared<ui::Switch>();
    // The tag carries the row to switchAction, which learns nothing else about the cell.
    toggle->setTag(indexPath.row);
    // Any text but "OFF" shows as on, a missing switch included.
    toggle->setOn(entry["switch"].stringValue() != "OFF");
    toggle->addTarget([this](ui::Control& sender) { switchAction(static_cast<ui::Switch&>(sender)); },
                      ui::ControlEventValueChanged, weak_from_this());
    cell->setAccessoryView(toggle);
    return cell;
}

std::shared_ptr<ui::View> OfflineDownloadViewController::tableView_viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 60});
    header->setBackgroundColor(gfx::Color::clear());
    auto back = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 50});
    back->setImage(gfx::imageNamed("downBarBack.png"));
    header->addSubview(back);
    // Picture, position and handler of the two buttons stand side by side, so one loop can build
    // both.
    const struct {
        const char* picture;
        double x;
        void (OfflineDownloadViewController::*action)();
    } buttons[] = {{"AllOpen.png", 16, &OfflineDownloadViewController::allOpenBtnClick},
                   {"AllClose.png", 161, &OfflineDownloadViewController::allCloseBtnClick}};
    for (const auto& each : buttons) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{each.x, 6, 148, 39});
        button->setImage(gfx::imageNamed(each.picture), ui::ControlStateNormal);
        // `action` is copied into the lambda because the array it comes from is gone by the time
        // the button is tapped.
        button->addTarget([this, action = each.action](ui::Control&) { (this->*action)(); },
                          ui::ControlEventTouchUpInside, weak_from_this());
        header->addSubview(button);
    }
    return header;
}

void OfflineDownloadViewController::storeRow(std::size_t row, bool on) {
    // The runner may have stored a finished category meanwhile: only the touched entry changes.
    const std::string id = temp[row]["ID"].stringValue();
    // If "19" is switched here after "25" was stored as finished, the fresh list already holds the
    // new status of "25" and keeps it; writing back the old `temp` would lose it.
    temp = OfflineChoices::withSwitch(OfflineChoices::storedOrDefaults(), id, on);
    OfflineChoices::store(temp);
    bCheckChange = true;
}

void OfflineDownloadViewController::switchAction(ui::Switch& sender) {
    const auto row = static_cast<std::size_t>(sender.tag());
    // A row beyond the list is ignored; a negative tag turns into a huge unsigned number and fails
    // the same test.
    if (row < temp.size()) storeRow(row, sender.isOn());
}

// Starts from `temp` rather than the stored list, which loses nothing further: `switched` takes
// only name and ID from an entry and sets the progress of all of them back to "0".
void OfflineDownloadViewController::setAll(bool on) {
    ns::Value all = ns::Value::array();
    for (const auto& entry : temp.items()) all.append(OfflineChoices::switched(entry, on));
    temp = all;
    OfflineChoices::store(temp);
    bCheckChange = true;
    // Unlike a touched switch, the visible ones have not moved by themselves, so the cells must be
    // rebuilt. The table is null until viewDidLoad has run.
    if (table_list) table_list->reloadData();
}

void OfflineDownloadViewController::allOpenBtnClick() { setAll(true); }
void OfflineDownloadViewController::allCloseBtnClick() { setAll(false); }

// Redraws from `temp` as it stands; the stored list is not read again.
void OfflineDownloadViewController::reloadTableView() {
    if (table_list) table_list->reloadData();
}
