#pragma once

#include "Classes/Menu/SourcesInformation/LibraryItemPoster.h"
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

namespace ui {
class ScrollView;
}

// The item list of one content-library category ([name, id]) or of one keyword search ([keyword] with the keyword
// flag), 20 items a page with a "更多" row while more may follow. A category's first page comes from its offline
// copy when there is one. Each row posts its item: edit first, timed on the product server, or at once; the bar's
// button sets the interval between timed posts.
class SourcesInformationViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public LibraryItemRowTarget,
                                         public LibraryPostingHost {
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
    const ns::Value& sourceArray() const { return *sourceArray_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }

    // Loads: 0 the first page, 1 the next one.
    void beginLoadData(int next);
    void SearchbeginLoadData(int next);
    void endLoadData();
    void cancelButtonClick();

    // The category tab strip, offered by no control: the server's categories of the current platform as tabs
    // above the list; a pressed tab becomes current and lists its category from its first page.
    void beginLoadTypeData();
    void addTypeButton();
    void selectType(ui::Button& sender);
    const std::shared_ptr<ui::ScrollView>& typeStrip() const { return tabarScroll; }

    // Posting an item (tags 1001 edit, 1002 timed, 1003 now, 1004 the interval).
    void editButton(ui::Button& sender) override;
    void showImage(ui::Button& sender) override;
    void SetTimeInterval();
    void SentTime();
    void SentImmediately();
    void SentEdit();
    const std::shared_ptr<CustomTimingPickerViewController>& timeIntervalView() const {
        return poster_->timeIntervalView();
    }
    const std::shared_ptr<CustomTimingPickerViewController>& timechooseViewController() const {
        return poster_->timechooseViewController();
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
    std::optional<ns::Value> postedItem() const override;
    void showLoading(const std::string& label) override;
    void hideLoading() override;
    // A page handed back by a worker; `first` replaces the rows.
    void takePage(const ns::Value& page, bool first);
    std::shared_ptr<SourcesInformationViewController> self();

    // Shared with the item pages opened from the list, which append the pages they load.
    std::shared_ptr<ns::Value> sourceArray_ = std::make_shared<ns::Value>(ns::Value::array());
    std::mutex dataLock;  // one page load at a time
    int index = 0;
    std::shared_ptr<kit::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> table_list;

    // A page load on a worker, under the data lock; the page is handed to takePage on the main thread.
    virtual void loadData(int next, std::size_t rows);

private:
    void initView();
    void SearchloadData(int next, std::size_t rows);
    // The category lists of both platforms: names in the server's order, and name -> decimal id.
    struct TypeLists {
        ns::Value sinaTypeArray = ns::Value::array(), tencentTypeArray = ns::Value::array();
        ns::Value sinaTypeDic = ns::Value::dictionary(), tencentTypeDic = ns::Value::dictionary();
    };
    TypeLists loadTypeData();
    void endLoadTypeData(TypeLists lists);

    ns::Value sourceTypeArray_;
    bool bCheck_ = false;
    std::string keyWordStr_;
    int sourceType_ = 0;
    bool loaded_ = false;
    gfx::Image::Ptr libraryLogImage, libraryselecetImage;
    std::shared_ptr<LibraryItemPoster> poster_;
    TypeLists types_;
    std::shared_ptr<ui::ScrollView> tabarScroll;
    std::shared_ptr<ui::Button> ReadButton;
};
