#pragma once

#include <memory>

#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The side menu: six rows, one per section, lying on the window beneath the section screens. A row opens its
// section through the app delegate once the current login state allows it; otherwise it explains why, or shows
// the login screen.
class MainMenuViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::AlertViewDelegate {
public:
    MainMenuViewController() = default;
    ~MainMenuViewController() override;

    // What a tapped row does in a login state.
    enum class RowChoice {
        OpenSection,       // the section with the row's number
        AskProductLogin,   // "未使用HF账号，暂时不能使用该功能！" with "取消" and "确定" (tag 10)
        BindAccountAlert,  // "没有绑定微博账号，请绑定微博账号或者注销退出！"
        ShowLogin,         // the login screen at once
    };
    static RowChoice choiceForRow(int row, bool hasCurrentAccount, bool productLoggedIn);

    static constexpr int kRowCount = 6;
    static constexpr double kRowHeight = 50;
    static constexpr int kLoginAlertTag = 10;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRowCount; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void initView();

    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<ui::TableView> table_list;
};
