/*
 * Fills a one-section list from the two account lists held by OverallData, with a head row before
 * each. Row positions are worked out from the current list sizes at each call, so the row count,
 * the head rows and the account lookup agree only while those lists stay unchanged.
 */
#include "Share_View/BaseAccountListViewController.h"

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"

namespace {

int tencentCount() { return static_cast<int>(OverallData::sharedOverallData()->tencentAccountList().size()); }
int sinaCount() { return static_cast<int>(OverallData::sharedOverallData()->sinaAccountList().size()); }

}  // namespace

int BaseAccountListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return tencentCount() + sinaCount() + 2;
}

std::shared_ptr<ui::TableViewCell> BaseAccountListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    const auto& pictures = OVerallimage::sharedOVerallimage();
    // With 2 Tencent and 3 Sina accounts there are 7 rows: heads at 0 and 3, accounts at 1–2 and
    // 4–6. Without Tencent accounts the second head moves up to row 1.
    if (indexPath.row == 0) {
        cell->setAccountListHeadCell_cType(pictures.account_tencentheadImage(), "腾讯");
    } else if (indexPath.row == tencentCount() + 1) {
        cell->setAccountListHeadCell_cType(pictures.account_sinaheadImage(), "新浪");
    } else {
        const ns::Value account = accountAtRow(indexPath.row);
        cell->setAccountListCell_cAccountName_bType_ImageLog(account["head"].stringValue(),
                                                             account["nickname"].stringValue(),
                                                             checkUsingAccount(account), pictures.log_image());
    }
    return cell;
}
