#pragma once

#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"
#include "services/DataCache.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
class ProgressView;
}  // namespace ui

// The offline download "离线下载": one row per switched-on category with its percentage and one button (start,
// pause, continue, update). Categories download one at a time in the order queued: the first page is fetched and
// saved as the category's offline copy, then its thumbnails are fetched one after the other through the data
// cache, each counting for an equal share of the percentage. "隐藏" puts the overlay away; the download goes on.
class DownloadInfoViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public DownloadRowTarget,
                                   public kit::DataCacheDelegate {
public:
    DownloadInfoViewController() = default;
    ~DownloadInfoViewController() override;

    // The share of one thumbnail of `count` in percent, and a status raised by it (exactly 100 at the last one).
    static double progressStep(std::size_t count);
    static double advanced(double status, double step);
    // A status as stored: six decimals.
    static std::string statusText(double status);

    void clickLeftButton();
    void getDownLoadInfo();
    void ContinueButtonClick(ui::Button& sender) override;
    void CancelButtonClick(ui::Button& sender) override;
    void LoadNewButtonClick(ui::Button& sender) override;
    void StartAllButtonClick();

    // The index of the first row with the record's "ID", 0 when none has it.
    int getInderWithLoad(const ns::Value& record) const;
    // Offered by no control: the first row from `row` on that is not paused (the row count when none is); the
    // pending thumbnail request cancelled; the table reloaded; a new picture's path in Documents/ImagePic, named
    // after the time, its folder made; and an update that has nothing to do.
    int getInder(int row) const;
    void CancelLoad();
    void reloadTableView();
    static std::string getfileImagePath();
    void updateInfo() {}
    // Read by nothing in the runner.
    bool bStopLoad() const { return bStopLoad_; }
    void setBStopLoad(bool stop) { bStopLoad_ = stop; }

    const ns::Value& rows() const { return temp; }
    const std::vector<std::string>& queue() const { return downLoadArray; }
    const std::shared_ptr<ui::TableView>& table() const { return table_list; }
    std::string downLabelText() const;
    std::string sumLabelText() const;

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 140; }
    double tableView_heightForFooterInSection(ui::TableView&, int) override { return 210; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data,
                               bool fromCache) override;
    void dataDownloadDidFail(const std::string& url) override;

protected:
    void viewDidLoad() override;

private:
    struct Page {
        std::optional<ns::Value> items;  // as the server gave them; none when the request failed
        std::string error;
        std::vector<std::string> thumbnails;
    };
    std::shared_ptr<DownloadInfoViewController> self();
    // Observes the choices, makes the status panel and builds the rows.
    void startRunner();
    void beginDownload(const std::string& id);
    static Page load(const std::string& id, const std::string& account, int offset, int nType);
    void pageArrived(const std::string& id, unsigned run, Page page);
    void thumbnailDone(const std::string& url);
    void continueImage(std::size_t row);
    void requestThumbnail(const std::string& url);
    void finishCategory(std::size_t row);
    void startNext();
    void setRow(std::size_t row, const std::string& key, const std::string& value);
    void reloadRow(std::size_t row);
    std::optional<std::size_t> rowOf(const std::string& id) const;
    std::optional<std::size_t> rowOfButton(const ui::Button& sender) const;
    bool isQueued(const std::string& id) const;
    void dequeue(const std::string& id);

    ns::Value temp = ns::Value::array();
    std::vector<std::string> downLoadArray;  // category ids; the first is running
    std::map<std::string, std::vector<std::string>> thumbnails_;
    std::map<std::string, unsigned> runs_;  // a page of an older run of a category is dropped
    std::string pendingUrl_;
    int tableRow = 0;
    std::size_t loadCount = 0;
    bool bCheckShow = false;
    bool bStopLoad_ = false;
    double proValue = 0;
    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<ui::Label> downLabel, nowDownLabel, sumLabel;
    std::shared_ptr<ui::Button> cancelBtn;
    std::shared_ptr<ui::ProgressView> progressView;
};
