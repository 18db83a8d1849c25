#pragma once

#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"
#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"
#include "graphics/Image.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The item list of one content-library category ([name, id]) or of one keyword search ([keyword] with the keyword
// flag), 20 items a page with a "更多" row while more may follow. A category's first page comes from its offline
// copy when there is one. Each row posts its item: edit first, timed on the product server, or at once; the bar's
// button sets the interval between timed posts.
class SourcesInformationViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public LibraryItemRowTarget,
                                         public CustomTimingPickerDelegate {
public:
    SourcesInformationViewController() = default;

    const ns::Value& sourceTypeArray() const { return sourceTypeArray_; }
    void setSourceTypeArray(ns::Value category);
    bool bCheck() const { return bCheck_; }
    void setBCheck(bool keywordMode) { bCheck_ = keywordMode; }
    const std::string& keyWordStr() const { return keyWordStr_; }
    void setKeyWordStr(std::string keyword) { keyWordStr_ = std::move(keyword); }
    int sourceType() const { return sourceType_; }

    // The rows: items, then "更多" while a further page may follow. Main thread only.
    const ns::Value& sourceArray() const { return sourceArray_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

    // Loads: 0 the first page, 1 the next one.
    void beginLoadData(int next);
    void SearchbeginLoadData(int next);
    void endLoadData();
    void cancelButtonClick();

    // Posting an item (tags 1001 edit, 1002 timed, 1003 now, 1004 the interval).
    void editButton(ui::Button& sender) override;
    void showImage(ui::Button& sender) override;
    void SetTimeInterval();
    void SentTime();
    void SentImmediately();
    void SentEdit();
    void CustomTimingPickerBtnClicked(int tag) override;
    const std::shared_ptr<CustomTimingPickerViewController>& timeIntervalView() const { return timeIntervalView_; }
    const std::shared_ptr<CustomTimingPickerViewController>& timechooseViewController() const {
        return timechooseViewController_;
    }

    // The table.
    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The height of an item row for a text.
    static double rowHeight(const std::string& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    // The item a posting action works on: the row of the last pressed button.
    virtual std::optional<ns::Value> currentItem() const;
    // A page handed back by a worker; `first` replaces the rows.
    void takePage(const ns::Value& page, bool first);
    void showLoading(const std::string& label);
    std::shared_ptr<SourcesInformationViewController> self();

    ns::Value sourceArray_;
    std::mutex dataLock;  // one page load at a time
    int index = 0;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> table_list;

private:
    void initView();
    void loadData(int next, std::size_t rows);
    void SearchloadData(int next, std::size_t rows);
    void sendWeiboTiming(const ns::Value& item, const std::string& account, double when);
    void sendWeiboImmediately(const ns::Value& item, int nType);
    void endSendWeiboTiming(const std::string& result, double when);

    ns::Value sourceTypeArray_;
    bool bCheck_ = false;
    std::string keyWordStr_;
    int sourceType_ = 0;
    bool loaded_ = false;
    gfx::Image::Ptr libraryLogImage, libraryselecetImage;
    std::shared_ptr<CustomTimingPickerViewController> timeIntervalView_, timechooseViewController_;
    bool bChecktime = false;
};
