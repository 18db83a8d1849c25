#pragma once

#include <memory>
#include <string>

#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"
#include "Classes/Menu/sentRecord/TimedRecordPages.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/ListLoads.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

// "发送记录": the current account's timed posts of one day as the product server keeps them, a page at a time,
// each with its text, moment and status. A waiting record can be changed in the timed-post editor or deleted; a
// sent one deleted alone or with its post; a failed one scheduled again in the editor or deleted. The day is today
// until another is chosen with "选择日期". Loads run on workers; a page that arrives for another account, another
// day or an earlier start of the list is dropped.
class SentRecordViewController : public BaseMenuViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public CustomTimingPickerDelegate {
public:
    SentRecordViewController();
    ~SentRecordViewController() override;

    enum LoadKind { kFirstPage = 0, kNextPage = 1 };

    std::shared_ptr<ui::TableView> table_list;

    double timeDate() const { return timeDate_; }
    void setTimeDate(double date) { timeDate_ = date; }
    const TimedRecordPages& sentRecordArrary() const { return sentRecordArrary_; }
    int nPage() const { return nPage_; }
    const std::shared_ptr<CustomTimingPickerViewController>& timechooseViewController() const {
        return timechooseViewController_;
    }

    void beginLoadData(int kind);
    // A load or a delete runs (the progress overlay shows).
    bool isBusy() const { return HUD && HUD->isShowing(); }
    void changeAccount();
    void timingButtonClick();
    void accountListButton() override;
    void CustomTimingPickerBtnClicked(int tag) override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    void initView();
    void endLoadData();
    void editRecord(const ns::Value& record);
    // deleteType "1": the record alone; "0": the record and the post it made.
    void deleteRecord(const ns::Value& record, const std::string& deleteType);

    TimedRecordPages sentRecordArrary_;
    ListLoads loads_;
    int nPage_ = 1;
    // The day shown: today from the screen's making until the picker chooses another, also across a memory
    // warning's unload.
    double timeDate_ = 0;
    std::shared_ptr<CustomTimingPickerViewController> timechooseViewController_;
    // The record the open action sheet is about, taken when its row was tapped.
    ns::Value sheetRecord_;
    int nCheckSheet = 0;
};
