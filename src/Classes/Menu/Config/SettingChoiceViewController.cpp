/*
 * Lets the user pick one of a few fixed values for a setting, with a checkmark on the current one.
 * The base class owns the table and handles taps; each subclass supplies the row titles and maps
 * between row and stored value through checkedRow and choose. A choice goes to the shared session
 * data at once and is also passed to OverallMsg for saving, and a delayed reload then moves the
 * checkmark. The value tables and the title lists must keep the same order and length, since the
 * row number is the only link between them.
 */
#include "Classes/Menu/Config/SettingChoiceViewController.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr std::array kFontSizes{17, 16, 14};
// Stored values by row, not row numbers: the second row stores 2 and the third stores 1.
constexpr std::array kPictureLoads{0, 2, 1};
constexpr std::array<gfx::Size, 3> kQualities{{{3000, 3000}, {520, 688}, {136, 180}}};

// The row holding `value`, else row 0.
template <class Values, class Value>
int rowOf(const Values& values, const Value& value) {
    const auto found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? 0 : static_cast<int>(found - std::begin(values));
}

const gfx::Color kPageGrey = gfx::Color::rgb255(245, 245, 245);

}  // namespace

SettingChoiceViewController::SettingChoiceViewController(std::string title, std::vector<std::string> rows)
    : title_(std::move(title)), temp_(std::move(rows)) {}

SettingChoiceViewController::~SettingChoiceViewController() {
    if (!table_list) return;
    // The table holds this screen as delegate and data source and may itself be held elsewhere, so
    // both links are cut before it is removed.
    table_list->setDelegate({});
    table_list->setDataSource({});
    table_list->removeFromSuperview();
}

void SettingChoiceViewController::viewDidLoad() {
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    ui::ViewController::viewDidLoad();
    initView();
}

void SettingChoiceViewController::initView() {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title_));
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, view()->bounds().size.height},
                                                 ui::TableViewStyle::Grouped);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setBackgroundView(nullptr);
    table_list->setBackgroundColor(kPageGrey);
    view()->addSubview(table_list);
}

void SettingChoiceViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void SettingChoiceViewController::reloadTableView() {
    if (table_list) table_list->reloadData();
}

std::shared_ptr<ui::TableViewCell> SettingChoiceViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SimpleTableIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SimpleTableIdentifier");
    const int row = indexPath.row;
    // The range test must come before styleRow, because the font override indexes its table
    // without a check.
    if (row < 0 || row >= static_cast<int>(temp_.size())) return cell;
    cell->textLabel().setText(temp_[static_cast<std::size_t>(row)]);
    cell->textLabel().setTextColor(gfx::Color::white(117.0 / 255));
    styleRow(*cell, row);
    // Set both ways because cells are reused: a cell that had the checkmark must lose it when it
    // shows another row.
    cell->setAccessoryType(row == checkedRow() ? ui::TableViewCellAccessoryType::Checkmark
                                               : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SettingChoiceViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(temp_.size())) {
        // The row is checked just above, and the choose overrides rely on that when they index
        // their tables.
        choose(indexPath.row);
        OverallData::sharedOverallData()->setBCheckSet(true);
        std::weak_ptr<ui::Responder> self = weak_from_this();
        // The value has changed already, but the checkmark moves only at this reload, 0.4 seconds
        // after the tap. The block uses this only if the weak pointer still locks, so leaving the
        // screen sooner does no harm.
        ns::performAfter(0.4, [this, self] {
            if (self.lock()) reloadTableView();
        });
    }
    // Outside the range test, so the highlight is cleared even when no choice was made.
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRowAtIndexPath(*selected, true);
}

// -- The font size.

FontConfigViewController::FontConfigViewController()
    : SettingChoiceViewController("字号设置", {"大号字体", "中号字体", "小号字体"}) {}

int FontConfigViewController::checkedRow() const {
    return rowOf(kFontSizes, OverallData::sharedOverallData()->nFontSize());
}

void FontConfigViewController::choose(int row) {
    const int size = kFontSizes[static_cast<std::size_t>(row)];
    // The session value takes effect for checkedRow right away; saveFondSize is handed the same
    // size, so keep the two calls together.
    OverallData::sharedOverallData()->setNFontSize(size);
    OverallMsg::sharedOverallMsg().saveFondSize(size);
}

void FontConfigViewController::styleRow(ui::TableViewCell& cell, int row) {
    // Each title is drawn in the size it stands for, so the first row appears at 17 points and the
    // last at 14.
    cell.textLabel().setFont(gfx::Font::systemFontOfSize(kFontSizes[static_cast<std::size_t>(row)]));
}

// -- Picture loading.

PicDownloadViewController::PicDownloadViewController()
    : SettingChoiceViewController("图片下载设置", {"不显示图片", "wifi开启时显示", "永远显示"}) {}

int PicDownloadViewController::checkedRow() const {
    // A stored 2 is found at index 1, so the second row gets the checkmark.
    return rowOf(kPictureLoads, OverallData::sharedOverallData()->nNetWorkType());
}

void PicDownloadViewController::choose(int row) {
    const int load = kPictureLoads[static_cast<std::size_t>(row)];
    OverallData::sharedOverallData()->setNNetWorkType(load);
    OverallMsg::sharedOverallMsg().savePicLoad(load);
}

// -- Upload quality.

QualityOfPictureViewController::QualityOfPictureViewController()
    : SettingChoiceViewController("图片质量", {"高品质", "一般品质", "低品质"}) {}

int QualityOfPictureViewController::checkedRow() const {
    const double width = OverallData::sharedOverallData()->nPicQuality_width();
    // The width alone identifies the row, as the three widths differ: 520 gives row 1. They are
    // whole numbers, so the exact comparison holds after choose has cast them to int. A width not
    // in the table gives row 0.
    for (std::size_t row = 0; row < kQualities.size(); ++row)
        if (kQualities[row].width == width) return static_cast<int>(row);
    return 0;
}

void QualityOfPictureViewController::choose(int row) {
    const gfx::Size size = kQualities[static_cast<std::size_t>(row)];
    auto data = OverallData::sharedOverallData();
    // Width and height are set as a pair. checkedRow would not notice a height left over from
    // another row, since it looks at the width only.
    data->setNPicQuality_width(static_cast<int>(size.width));
    data->setNPicQuality_height(static_cast<int>(size.height));
    OverallMsg::sharedOverallMsg().saveImageQuality(size);
}
