#pragma once

#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class BarButtonItem;
}

// The chooser of the content-library categories pinned on the home page (menu type 0) or the library page (1): the
// server's categories active for the current platform, the pinned ones ticked; "确定" stores the ticked ones in the
// order they were ticked, "返回" stores nothing.
class SourcesInfoListViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public CategoryRowTarget {
public:
    SourcesInfoListViewController() = default;
    int menuType() const { return menuType_; }
    void setMenuType(int type) { menuType_ = type; }

    // The menu key of a type for an account ("Default" prefix without one).
    static std::string menuKey(int menuType, const std::optional<std::string>& accountName);
    // The active categories of a platform (1 Sina, 0 Tencent) among the server's records: [name, tid text] pairs.
    static ns::Value activeCategories(const ns::Value& records, int platform);

    void backToMainMenuConfirm();
    void backToMainMenuCancel();
    // Offered by no control: pops the stack, and takes the theme's background.
    void cancelButtonClick();
    void updateTheme();
    const ns::Value& selectedItemArray() const { return selectedItemArray_; }
    const std::shared_ptr<ui::TableView>& table() const { return listTableView; }

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 59; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void selectBtnPressed(ui::Button& sender) override;

protected:
    void viewDidLoad() override;

private:
    void beginLoadTypeData();
    void endLoadTypeData(const ns::Value& categories);
    void selectedRowOfTableView();
    void toggle(ui::Button& tick, std::size_t row);
    void setSelectItemArray_actionType(std::size_t row, int action);

    int menuType_ = 0;
    ns::Value weiboTypeArray_ = ns::Value::array();  // [name, tid text]
    ns::Value selectedItemArray_ = ns::Value::array();
    ns::Value selectedItemDic_ = ns::Value::dictionary();
    bool loaded_ = false;
    std::shared_ptr<ui::TableView> listTableView;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    std::shared_ptr<ui::BarButtonItem> backItem_, confirmItem_;
};
