/*
 * Downloads the first page of each category switched on for offline use, then its thumbnails one
 * by one, and stores the category as finished. temp holds one record per row; downLoadArray holds
 * the queued ids, and its front is the running one. beginDownload waits, loads on a worker and
 * comes back to the main thread in pageArrived; from there requestThumbnail, thumbnailDone and
 * continueImage take turns until finishCategory starts the next category. runs_ numbers the starts
 * of each category, so that a page of an abandoned start is recognised and dropped.
 */
#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"

#include <fmt/format.h>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/OfflineChoices.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"

namespace {

constexpr double kPageDelaySeconds = 1.0;
// The same text statusText gives for 100, so a category without thumbnails ends with the same
// status as one with them.
constexpr const char* kFinished = "100.000000";

std::shared_ptr<ui::Label> statusLabel(const gfx::Rect& frame, double size, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::systemFontOfSize(size));
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    return label;
}

// The server and the item list know a category by its integer id only.
std::string pageFileName(const std::string& id) { return std::to_string(ns::Value(id).intValue()); }

}  // namespace

// The cache is given this object as its delegate, so its requests are cancelled before the object
// goes.
DownloadInfoViewController::~DownloadInfoViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    kit::DataCache::shared().cancelForDelegate(this);
}

// Works only while a shared_ptr owns the object, so neither a constructor nor the destructor may
// call it.
std::shared_ptr<DownloadInfoViewController> DownloadInfoViewController::self() {
    return std::static_pointer_cast<DownloadInfoViewController>(shared_from_this());
}

// The share of one thumbnail in percent, cut to hundredths by the integer division: 3 thumbnails
// give 3333 / 100 = 33.33. None gives the whole 100.
double DownloadInfoViewController::progressStep(std::size_t count) {
    return count == 0 ? 100.0 : static_cast<double>(10000 / count) / 100.0;
}

// Jumps to 100 when less than one step would remain, which makes up for the cut hundredths: with a
// step of 33.33 the status goes 33.33, 66.66 and then 100 in place of 99.99.
double DownloadInfoViewController::advanced(double status, double step) {
    const double raised = status + step;
    return 100.0 - raised < step ? 100.0 : raised;
}

std::string DownloadInfoViewController::statusText(double status) { return fmt::format("{:f}", status); }

void DownloadInfoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("离线下载"));
    navigationItem().setLeftBarButtonItem(tappableImageItem("隐藏", gfx::imageNamed("downHide.png"), {0, 0, 47, 31},
                                                            [this] { clickLeftButton(); }, weak_from_this()));
    view()->setBackgroundColor(gfx::Color::gray());
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 436}, ui::TableViewStyle::Grouped);
    table_list->setDataSource(self());
    table_list->setDelegate(self());
    view()->addSubview(table_list);
    // The runner's rows, queue and status panel outlive a view let go while the runner was put away: only the
    // first view starts it.
    if (!downLabel) startRunner();
}

void DownloadInfoViewController::startRunner() {
    // A change of the choices rebuilds the rows, which also empties the queue and abandons the
    // running download.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), OfflineChoices::kChanged,
                                                        [this](const ns::Notification&) { getDownLoadInfo(); });
    // The status panel is kept current but not shown.
    downLabel = statusLabel({10, 5, 150, 20}, 14, "正在下载:");
    nowDownLabel = statusLabel({10, 25, 150, 20}, 12, "");
    sumLabel = statusLabel({170, 5, 60, 20}, 14, "");
    cancelBtn = std::make_shared<ui::Button>(gfx::Rect{245, 8, 68, 34});
    cancelBtn->titleLabel().setFont(gfx::Font::systemFontOfSize(13));
    cancelBtn->setBackgroundImage(gfx::imageNamed("downCancel.png"), ui::ControlStateNormal);
    // The title doubles as the button's state: StartAllButtonClick compares it to tell a start
    // from a stop, so both must use the same texts.
    cancelBtn->setTitle("全部开始", ui::ControlStateNormal);
    cancelBtn->addTarget([this](ui::Control&) { StartAllButtonClick(); }, ui::ControlEventTouchUpInside,
                         weak_from_this());
    progressView = std::make_shared<ui::ProgressView>(gfx::Rect{10, 45, 300, 5}, ui::ProgressViewStyle::Default);
    // Comes last because it resets the label, button and bar made above and passes over those that
    // do not exist yet.
    getDownLoadInfo();
}

void DownloadInfoViewController::clickLeftButton() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoadHid();
}

std::string DownloadInfoViewController::downLabelText() const { return downLabel ? downLabel->text() : ""; }
std::string DownloadInfoViewController::sumLabelText() const { return sumLabel ? sumLabel->text() : ""; }

// Rebuilds the rows from the stored choices and gives up all work under way. The queue starts
// empty: nothing loads until a button is pressed.
void DownloadInfoViewController::getDownLoadInfo() {
    kit::DataCache::shared().cancelForDelegate(this);
    temp = ns::Value::array();
    downLoadArray.clear();
    thumbnails_.clear();
    pendingUrl_.clear();
    tableRow = 0;
    proValue = 0;
    bCheckShow = false;
    // A page still loading now fails the check in pageArrived. The numbers are raised and not
    // cleared, since counting again from 1 could let a late page match a new start.
    for (auto& [id, run] : runs_) ++run;
    if (downLabel) downLabel->setText("开始下载");
    if (cancelBtn) cancelBtn->setHidden(false);
    if (progressView) progressView->setProgress(0);
    const ns::Value stored = OfflineChoices::stored();
    for (const auto& entry : stored.items()) {
        if (entry["switch"].stringValue() != "ON") continue;
        const auto text = [&](const char* key) {
            // A missing status or image index becomes "0", so later steps can read a number; a
            // category finished earlier keeps its 100.
            const std::string value = entry[key].stringValue();
            return ns::Value(value.empty() ? "0" : value);
        };
        temp.append(ns::Value::dictionary({{"switch", entry["switch"]},
                                           {"Name", ns::Value(entry["Name"].stringValue())},
                                           {"ID", ns::Value(entry["ID"].stringValue())},
                                           {"status", text("status")},
                                           {"DownLoadImageID", text("DownLoadImageID")},
                                           {"StartAll", ns::Value("0")}}));
    }
    if (sumLabel) sumLabel->setText(fmt::format("0/{}", temp.size()));
    if (table_list) table_list->reloadData();
}

// Starts a category under a new run number, which outdates its earlier starts. Account, type and
// page size are read here on the main thread and copied into the worker, which uses no member of
// the screen.
void DownloadInfoViewController::beginDownload(const std::string& id) {
    const unsigned run = ++runs_[id];
    const std::string tid = pageFileName(id);
    const auto data = OverallData::sharedOverallData();
    // The user's own account counts only when the flag is set and a user is present; otherwise the
    // default account is used, with type 1.
    const bool own = data->bCheckHFAccount() && !data->usedUserDic().isAbsent();
    const std::string account =
        own ? data->usedUserDic()["name"].stringValue() : BuildSettings::shared().string("default_account_id");
    const int nType = own ? (data->nUsedType() != 0 ? 1 : 0) : 1;
    // Without a positive count set by the user, a page has 20 items.
    const int offset = data->nDowncount() > 0 ? data->nDowncount() : 20;
    // Neither the delay nor the worker keeps the screen alive; each step checks that it still
    // exists.
    std::weak_ptr<DownloadInfoViewController> weak = self();
    ns::performAfter(kPageDelaySeconds, [weak, id, tid, run, account, offset, nType] {
        // A category cancelled or restarted during the delay ends here, before a request is made.
        if (auto runner = weak.lock(); !runner || runner->runs_[id] != run) return;
        ns::startWorker([weak, id, tid, run, account, offset, nType] {
            const Page page = load(tid, account, offset, nType);
            // Rows, queue and views are changed on the main thread only, so the page is handed
            // back there.
            ns::performOnMain([weak, id, run, page] {
                if (auto runner = weak.lock()) runner->pageArrived(id, run, page);
            });
        });
    });
}

// Runs on the worker. A page without items is what pageArrived takes for a failure, whether the
// service gave no array or threw; error holds the service's message if there was one.
DownloadInfoViewController::Page DownloadInfoViewController::load(const std::string& id, const std::string& account,
                                                                   int offset, int nType) {
    Page page;
    try {
        const ns::Value items = Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
            account, id, "1", std::to_string(offset), nType, &page.error);
        if (!items.isArray()) return page;
        // Items without a thumbnail address are passed over, so there may be fewer thumbnails than
        // items.
        for (const auto& item : items.items())
            if (const auto address = LibraryItem::thumbnailAddress(item)) page.thumbnails.push_back(*address);
        // Set last: an exception while the addresses are gathered leaves the page without items,
        // and so a failure.
        page.items = items;
    } catch (const std::exception& e) {
        ns::log::warn("offline page: {}", e.what());
    }
    return page;
}

void DownloadInfoViewController::pageArrived(const std::string& id, unsigned run, Page page) {
    // A page of an earlier start of the category is older than the one of the start that counts: it is dropped
    // before it is saved, so it never replaces the saved copy.
    if (runs_[id] != run) return;
    const auto row = rowOf(id);
    // The list may have been rebuilt without this category while its page was loading.
    if (!row) return;
    // A page that cannot be saved is made to look like a failed load, so the branch below handles
    // both.
    if (page.items && !OverallMsg::sharedOverallMsg().saveData_fileName(*page.items, pageFileName(id))) {
        page.items.reset();
        page.error = "离线内容保存失败";
    }
    if (!page.items) {
        // The row waits for the user to continue it; the queue goes on.
        setRow(*row, "DownLoadStatus", "1");
        setRow(*row, "StartAll", "1");
        // Asked before the dequeue, after which the front is already another category. Only the
        // failure of the running one may start the next; otherwise the running category would be
        // started a second time.
        const bool running = !downLoadArray.empty() && downLoadArray.front() == id;
        dequeue(id);
        reloadRow(*row);
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag(
            temp[*row]["Name"].stringValue() + "下载失败：" + (page.error.empty() ? "网络异常" : page.error), {});
        if (running) startNext();
        return;
    }
    // Image index and progress go back to the start together, since continueImage counts on from
    // this index.
    setRow(*row, "DownLoadImageID", "0");
    setRow(*row, "status", "0");
    thumbnails_[id] = page.thumbnails;
    reloadRow(*row);
    // A category that is not at the front has its page saved but fetches no thumbnails, because
    // the progress fields serve one category at a time.
    if (downLoadArray.empty() || downLoadArray.front() != id) return;
    tableRow = static_cast<int>(*row);
    // With no thumbnail to wait for, no reply would ever finish the category, so it is finished
    // here.
    if (page.thumbnails.empty()) {
        setRow(*row, "status", kFinished);
        finishCategory(*row);
        return;
    }
    // loadCount sets the size of each progress step, and bCheckShow lets thumbnailDone accept
    // replies; both must stand before the first request.
    loadCount = page.thumbnails.size();
    bCheckShow = true;
    requestThumbnail(page.thumbnails.front());
}

void DownloadInfoViewController::requestThumbnail(const std::string& url) {
    // Noted before the request, so that a reply given at once would already match.
    pendingUrl_ = url;
    kit::DataCache::shared().requestURL(url, self(), {.useCache = true, .retryFailed = true, .lowPriority = true});
}

void DownloadInfoViewController::dataDownloadDidFinish(const std::string& url,
                                                       const std::shared_ptr<const std::string>&, bool) {
    thumbnailDone(url);
}

// A thumbnail that fails counts as done, so one missing picture does not hold up the category.
void DownloadInfoViewController::dataDownloadDidFail(const std::string& url) { thumbnailDone(url); }

void DownloadInfoViewController::thumbnailDone(const std::string& url) {
    // Drops replies that come after a cancel or belong to an earlier thumbnail; without this they
    // would raise the progress of the wrong row.
    if (!bCheckShow || url != pendingUrl_) return;
    const auto row = positionInList(tableRow, temp.size());
    if (!row) return;
    double status = temp[*row]["status"].doubleValue();
    if (status >= 100) return;
    // Reply by reply the row gains one step, and reaching 100 ends the category.
    status = advanced(status, progressStep(loadCount));
    setRow(*row, "status", statusText(status));
    reloadRow(*row);
    if (status >= 100)
        finishCategory(*row);
    else
        continueImage(*row);
}

void DownloadInfoViewController::continueImage(std::size_t row) {
    const auto& list = thumbnails_[temp[row]["ID"].stringValue()];
    // The stored index is that of the thumbnail just answered: after the first, "0" becomes "1"
    // and the second address is requested.
    const std::size_t next = static_cast<std::size_t>(temp[row]["DownLoadImageID"].intValue()) + 1;
    if (next >= list.size()) return;
    setRow(row, "DownLoadImageID", std::to_string(next));
    requestThumbnail(list[next]);
}

// Closes the running category. Replies are shut out first, then bar, queue and counter are brought
// up to date, and the next category starts last, when the queue no longer holds this one.
void DownloadInfoViewController::finishCategory(std::size_t row) {
    bCheckShow = false;
    pendingUrl_.clear();
    // Each category adds an equal share, cut to thousandths: with three rows 1000 / 3 = 333, so
    // 0.333. The lower bound of 1 prevents a division by zero.
    proValue += static_cast<double>(1000u / std::max<std::size_t>(temp.size(), 1)) / 1000.0;
    if (progressView) progressView->setProgress(proValue);
    dequeue(temp[row]["ID"].stringValue());
    const std::string sum = sumLabel ? sumLabel->text() : "0/0";
    // The number of finished categories is kept only in the label: "1/4" is read back as 1 and
    // written as "2/4". A change to the label's form must be made here too.
    const int finished = ns::Value(sum.substr(0, sum.find('/'))).intValue() + 1;
    if (sumLabel) sumLabel->setText(fmt::format("{}/{}", finished, temp.size()));
    if (cancelBtn && static_cast<std::size_t>(finished) == temp.size()) cancelBtn->setHidden(true);
    // Both callers have already set the row's status to 100, so the record passed on is a finished
    // one.
    OfflineChoices::store(OfflineChoices::withFinished(OfflineChoices::stored(), temp[row]));
    startNext();
}

// The caller must have taken the ended category off the queue, or the front would be the same one
// again.
void DownloadInfoViewController::startNext() {
    if (downLoadArray.empty()) {
        if (downLabel) downLabel->setText("下载完成");
        return;
    }
    tableRow = static_cast<int>(rowOf(downLoadArray.front()).value_or(0));
    beginDownload(downLoadArray.front());
}

// Clears the mark a failure or a cancel left on the row and queues the category again. An empty
// queue means nothing is running, so it starts at once; otherwise startNext reaches it in turn.
void DownloadInfoViewController::ContinueButtonClick(ui::Button& sender) {
    const auto row = rowOfButton(sender);
    if (!row) return;
    setRow(*row, "StartAll", "1");
    setRow(*row, "DownLoadStatus", "0");
    const std::string id = temp[*row]["ID"].stringValue();
    if (downLoadArray.empty()) {
        tableRow = static_cast<int>(*row);
        downLoadArray.push_back(id);
        beginDownload(id);
    } else if (!isQueued(id)) {
        downLoadArray.push_back(id);
    }
    reloadRow(*row);
}

void DownloadInfoViewController::CancelButtonClick(ui::Button& sender) {
    const auto row = rowOfButton(sender);
    if (!row) return;
    setRow(*row, "StartAll", "1");
    setRow(*row, "DownLoadStatus", "1");
    reloadRow(*row);
    const std::string id = temp[*row]["ID"].stringValue();
    // Must be known before the dequeue: cancelling a waiting category leaves the running one
    // alone.
    const bool running = !downLoadArray.empty() && downLoadArray.front() == id;
    dequeue(id);
    if (running) {
        CancelLoad();
        // CancelLoad stops the thumbnails only; a page on its way is dropped because its run
        // number no longer matches.
        ++runs_[id];
        bCheckShow = false;
        // The check keeps startNext from announcing the end of the downloads when the last
        // category was cancelled.
        if (!downLoadArray.empty()) startNext();
    }
    ns::NotificationCenter::defaultCenter().post("CloseShow");
}

// Loads a category afresh, a finished one too, by putting its progress back to 0 before it joins
// the queue.
void DownloadInfoViewController::LoadNewButtonClick(ui::Button& sender) {
    const auto row = rowOfButton(sender);
    if (!row) return;
    setRow(*row, "StartAll", "1");
    setRow(*row, "status", "0");
    const std::string id = temp[*row]["ID"].stringValue();
    if (downLoadArray.empty()) {
        tableRow = static_cast<int>(*row);
        downLoadArray.push_back(id);
        beginDownload(id);
        setRow(*row, "DownLoadStatus", "0");
    } else if (!isQueued(id)) {
        downLoadArray.push_back(id);
    }
    reloadRow(*row);
}

void DownloadInfoViewController::StartAllButtonClick() {
    if (cancelBtn && cancelBtn->currentTitle() == "全部停止") {
        kit::DataCache::shared().cancelForDelegate(this);
        bCheckShow = false;
        // Each queued category gets a new number before the queue is emptied, so a page still
        // loading is dropped on arrival.
        for (const auto& id : downLoadArray) ++runs_[id];
        downLoadArray.clear();
        for (std::size_t i = 0; i < temp.size(); ++i) setRow(i, "StartAll", "1");
        cancelBtn->setTitle("全部开始", ui::ControlStateNormal);
    } else {
        if (cancelBtn) cancelBtn->setTitle("全部停止", ui::ControlStateNormal);
        downLoadArray.clear();
        for (std::size_t i = 0; i < temp.size(); ++i) {
            // Follows the loop until the first id is queued, and so ends on the row that starts:
            // with row 0 finished and row 1 not, it stays at 1.
            if (downLoadArray.empty()) tableRow = static_cast<int>(i);
            setRow(i, "StartAll", "1");
            // Finished categories are left out; only their own button loads them again.
            if (temp[i]["status"].doubleValue() != 100) downLoadArray.push_back(temp[i]["ID"].stringValue());
        }
        if (!downLoadArray.empty()) beginDownload(downLoadArray.front());
        // Categories finished earlier count as done: four rows, one of them at 100, show "1/4".
        if (sumLabel) sumLabel->setText(fmt::format("{}/{}", temp.size() - downLoadArray.size(), temp.size()));
    }
    if (table_list) table_list->reloadData();
}

int DownloadInfoViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(temp.size());
}

std::shared_ptr<ui::TableViewCell> DownloadInfoViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const ns::Value& row = temp[static_cast<std::size_t>(indexPath.row)];
    const std::string status = row["status"].stringValue();
    // The cell receives its row number and this screen as the target; the button handlers find the
    // row again through rowOfButton.
    cell->setDownLoadListCell_Count_nType_Row_bCheck_nLoadType_Taget(
        row["Name"].stringValue(), status, ns::Value(status).doubleValue() != 100.0 ? 1 : 0, indexPath.row,
        row["DownLoadStatus"].intValue(), row["StartAll"].intValue(), self());
    return cell;
}

void DownloadInfoViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    const ns::Value& row = temp[static_cast<std::size_t>(indexPath.row)];
    // Only a finished category can be opened; a tap on another row just loses its highlight.
    if (row["status"].intValue() == 100) {
        auto list = std::make_shared<SourcesInformationViewController>();
        list->setSourceTypeArray(ns::Value::array({row["Name"], row["ID"]}));
        if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
    }
    table.deselectRowAtIndexPath(indexPath, true);
}

void DownloadInfoViewController::setRow(std::size_t row, const std::string& key, const std::string& value) {
    // Values are kept as text, numbers too. A row for which there is no record is passed over.
    if (auto* record = temp.mutableAt(row)) record->set(key, ns::Value(value));
}

void DownloadInfoViewController::reloadRow(std::size_t row) {
    if (table_list) table_list->reloadRowsAtIndexPaths({{0, static_cast<int>(row)}}, ui::TableViewRowAnimation::None);
}

// Rows are looked up by id at each step, because the list can be rebuilt between a request and its
// answer.
std::optional<std::size_t> DownloadInfoViewController::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < temp.size(); ++i)
        if (temp[i]["ID"].stringValue() == id) return i;
    return std::nullopt;
}

// An unknown id gives 0, the same as the first row; rowOf tells the two apart.
int DownloadInfoViewController::getInderWithLoad(const ns::Value& record) const {
    return static_cast<int>(rowOf(record["ID"].stringValue()).value_or(0));
}

// The first row from `row` on that is not marked as stopped, or the row count when there is none.
// With rows 0 and 1 stopped out of three, 0 gives 2; a negative start counts as 0.
int DownloadInfoViewController::getInder(int row) const {
    const int count = static_cast<int>(temp.size());
    for (int i = std::max(row, 0); i < count; ++i)
        if (temp[static_cast<std::size_t>(i)]["DownLoadStatus"].intValue() != 1) return i;
    return count;
}

// The address is cleared as well, so a reply already on its way no longer matches in
// thumbnailDone.
void DownloadInfoViewController::CancelLoad() {
    kit::DataCache::shared().cancelForDelegate(this);
    pendingUrl_.clear();
}

void DownloadInfoViewController::reloadTableView() {
    if (table_list) table_list->reloadData();
}

// Creates the folder but not the file; the name is taken from the current time.
std::string DownloadInfoViewController::getfileImagePath() {
    const std::string folder = ns::documentsFolder() + "/ImagePic";
    ns::createFolder(folder);
    return folder + "/" + ns::DateFormatter("imagefile").format(ns::Clock::now()) + ".jpg";
}

std::optional<std::size_t> DownloadInfoViewController::rowOfButton(const ui::Button& sender) const {
    return positionInList(sender.tag(), temp.size());
}

bool DownloadInfoViewController::isQueued(const std::string& id) const {
    return std::find(downLoadArray.begin(), downLoadArray.end(), id) != downLoadArray.end();
}

// An id that is not queued changes nothing, so callers need not check first.
void DownloadInfoViewController::dequeue(const std::string& id) {
    const auto found = std::find(downLoadArray.begin(), downLoadArray.end(), id);
    if (found != downLoadArray.end()) downLoadArray.erase(found);
}
