/*
 * Loads the click counts of a short address and shows them as a table of two columns. kind_
 * carries what differs between the screens: the request, the keys and the captions. viewDidLoad
 * builds the table and starts getLocations, which makes the request on a worker and has rowsOf put
 * the header before the entries; the main thread then stores the rows and reloads the table.
 */
#include "Share_View/UrlStatisticsListViewController.h"

#include <exception>

#include "Share_Logic/OverallData.h"
#include "Share_View/ScreenWork.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "foundation/Log.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

ns::Value UrlStatisticsListViewController::rowsOf(const ns::Value& reply, const char* key, const ns::Value& header) {
    // Starting from the header means the result is never empty, even for a useless reply.
    // viewDidLoad relies on this to tell a finished load from none.
    ns::Value rows = ns::Value::array({header});
    for (const ns::Value& entry : reply[key].items())
        if (entry.isDictionary()) rows.append(entry);
    return rows;
}

gfx::Color UrlStatisticsListViewController::rowColour(int row) {
    if (row == 0) return gfx::Color::rgb255(222, 234, 237);
    return row % 2 == 1 ? gfx::Color::rgb255(250, 250, 250) : gfx::Color::white();
}

void UrlStatisticsListViewController::viewDidLoad() {
    UrlAnalysisScreen::viewDidLoad();
    table_ = std::make_shared<ui::TableView>(view()->bounds());
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(table_);
    dress(kind_.title);
    // Rows outlive the view, so loading the view again makes no second request, nor does it while
    // the panel of a running one shows.
    if (tempArray_.empty() && !isLoading()) getLocations();
}

void UrlStatisticsListViewController::viewDidUnload() {
    table_.reset();
    UrlAnalysisScreen::viewDidUnload();
}

void UrlStatisticsListViewController::getLocations() {
    showProgress();
    // The header has the same keys as an entry, so the cells read it like any other row.
    const ns::Value header =
        ns::Value::dictionary({{kind_.property, ns::Value(kind_.caption)}, {"clicks", ns::Value("点击数")}});
    // The worker gets copies of the address, the kind and the header, so it reads none of the
    // screen's fields while the main thread may change them.
    runOnWorkerThenMain(
        std::static_pointer_cast<UrlStatisticsListViewController>(shared_from_this()),
        [url = URL_, kind = kind_, header] {
            ns::Value reply;
            try {
                // The parentheses are required, because a call binds tighter than ->*.
                reply = (OverallData::sharedOverallData()->sinaWeibo2_tools().get()->*kind.request)(url);
            } catch (const std::exception& e) {
                // The exception ends here, so the main thread's step still runs and takes the
                // panel down.
                ns::log::warn("short-URL analysis: {}", e.what());
            }
            return rowsOf(reply, kind.key, header);
        },
        [](UrlStatisticsListViewController& screen, ns::Value rows) {
            screen.tempArray_ = std::move(rows);
            if (screen.HUD) screen.HUD->hide(true);
            // The view may have been let go during the request; the rows then wait for the next
            // viewDidLoad.
            if (screen.table_) screen.table_->reloadData();
        });
}

std::string UrlStatisticsListViewController::propertyText(const ns::Value& entry) const {
    return entry[kind_.property].stringValue();
}

std::shared_ptr<ui::TableViewCell> UrlStatisticsListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // A reused cell still has its old divider and labels. The loop walks a copy, because each
    // removal changes the cell's own list.
    for (const auto& subview : std::vector(cell->contentView().subviews())) subview->removeFromSuperview();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(tempArray_.size())) return cell;
    const ns::Value& entry = tempArray_[static_cast<std::size_t>(row)];
    cell->contentView().setBackgroundColor(rowColour(row));
    const double width = cell->bounds().size.width;
    auto divider = std::make_shared<ui::View>(gfx::Rect{width / 2, 0, 1, cell->bounds().size.height});
    divider->setBackgroundColor(gfx::Color::rgb255(221, 221, 221));
    cell->contentView().addSubview(divider);
    // Two fixed columns of 160, which meet at the divider when the cell is 320 wide.
    const std::pair<std::string, double> columns[] = {{propertyText(entry), 0}, {entry["clicks"].stringValue(), 160}};
    for (const auto& [text, x] : columns) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{x, 0, 160, 40});
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setText(text);
        cell->contentView().addSubview(label);
    }
    return cell;
}

UrlLocationsViewController::UrlLocationsViewController()
    : UrlStatisticsListViewController({"地域来源分析", "locations", "location", "来访地域", &sinaWeibo20::getUrllocations}) {}

UrlRefererViewController::UrlRefererViewController()
    : UrlStatisticsListViewController({"来源数据分析", "referers", "referer", "来源网页", &sinaWeibo20::getUrlReferers}) {}

// The header row passes through here too and keeps its caption, which is not empty.
std::string UrlRefererViewController::propertyText(const ns::Value& entry) const {
    const std::string page = UrlStatisticsListViewController::propertyText(entry);
    return page.empty() ? "未知" : page;
}
