#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/ViewController.h"

// A settings choice: one section of three rows with a check mark on the current value. A tap writes the value
// into the session state and the user-defaults store at once, raises the session's settings-changed flag and
// redraws the table 0.4 s later.
class SettingChoiceViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    ~SettingChoiceViewController() override;

    // The row texts in row order.
    const std::vector<std::string>& temp() const { return temp_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }
    // The row that carries the check mark: the row whose value the setting holds, else row 0.
    virtual int checkedRow() const = 0;

    void initView();
    void cancelButtonClick();
    void reloadTableView();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(temp_.size()); }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    SettingChoiceViewController(std::string title, std::vector<std::string> rows);
    void viewDidLoad() override;

    // Writes row's value into the session state and the store.
    virtual void choose(int row) = 0;
    // Styles a row's text beyond the common look.
    virtual void styleRow(ui::TableViewCell&, int /*row*/) {}

private:
    std::string title_;
    std::vector<std::string> temp_;
    std::shared_ptr<ui::TableView> table_list;
};

// The font size of the lists: 17, 16 or 14 points.
class FontConfigViewController : public SettingChoiceViewController {
public:
    FontConfigViewController();
    int checkedRow() const override;

protected:
    void choose(int row) override;
    void styleRow(ui::TableViewCell& cell, int row) override;
};

// When the lists load pictures: never (0), only on Wi-Fi (2) or always (1).
class PicDownloadViewController : public SettingChoiceViewController {
public:
    PicDownloadViewController();
    int checkedRow() const override;

protected:
    void choose(int row) override;
};

// The size pictures are scaled to before upload: 3000 × 3000, 520 × 688 or 136 × 180.
class QualityOfPictureViewController : public SettingChoiceViewController {
public:
    QualityOfPictureViewController();
    int checkedRow() const override;

protected:
    void choose(int row) override;
};
