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

ns::Value BaseAccountListViewController::accountAtRow(int row) {
    const auto data = OverallData::sharedOverallData();
    const int tencent = tencentCount();
    if (row >= 1 && row <= tencent) return data->tencentAccountList()[static_cast<std::size_t>(row - 1)];
    if (row >= tencent + 2) return data->sinaAccountList()[static_cast<std::size_t>(row - tencent - 2)];
    return {};
}

std::shared_ptr<ui::TableViewCell> BaseAccountListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    const auto& pictures = OVerallimage::sharedOVerallimage();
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

void BaseAccountListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const ns::Value record = accountAtRow(indexPath.row);
    if (!record.isDictionary()) return;
    const auto data = OverallData::sharedOverallData();
    data->setUsingAccount(record);
    data->setSychronousAccountDic({});
    data->clearTimeInterval();
    Quit();
}
