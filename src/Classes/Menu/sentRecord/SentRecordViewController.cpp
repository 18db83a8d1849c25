/*
 * Lists one day's timed posts page by page and leads a tapped record to an action sheet, and from
 * there to the editor or a delete. Loading goes through beginLoadData, which issues a ticket,
 * fetches on a worker and uses the page only if the ticket still counts when it returns.
 * Appearing, changing account, confirming a day and a successful delete all start the list over at
 * page one. The action sheet works on a copy of the tapped record, together with the sheet number
 * that decides what its two buttons mean.
 */
#include "Classes/Menu/sentRecord/SentRecordViewController.h"

#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/DatePicker.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

// Which records' action sheet, by status, and its two buttons.
struct RecordSheet {
    // Compared with the record's "status" text as a whole; a record with some other status opens
    // no sheet.
    const char* status;
    int nCheckSheet;
    const char* first;
    const char* second;
};
// The order of the two titles matters: actionSheet_clickedButtonAtIndex takes index 0 for the
// first and 1 for the second. Swapping them here alone would put the wrong action behind a title.
constexpr RecordSheet kSheets[] = {
    {TimedRecord::kPending, 1, "修改", "删除"},
    {TimedRecord::kSent, 2, "删除发送记录", "同步删除微博"},
    {TimedRecord::kFailed, 3, "重新定时发送", "删除发送记录"},
};

// Reduces the used type to the two values sent to the service: 0 stays 0, and anything else
// becomes 1.
int platformCode() { return OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0; }

}  // namespace

SentRecordViewController::SentRecordViewController() : timeDate_(ns::Clock::now()) {}

SentRecordViewController::~SentRecordViewController() {
    // The picker and the table are held by shared pointers and may outlive the screen, so both are
    // cut off from it here.
    if (timechooseViewController_) timechooseViewController_->setDelegate({});
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
    }
}

void SentRecordViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    initView();
}

void SentRecordViewController::initView() {
    OVerallimage::sharedOVerallimage().getSentRecordImage();
    setTitle("发送记录");
    view()->setBackgroundColor(gfx::Color::gray());
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "选择日期", ui::BarButtonItemStyle::Plain, [this](ui::BarButtonItem&) { timingButtonClick(); },
        weak_from_this()));

    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 436});
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);

    // viewDidUnload drops the table but not the picker, so a second load of the view finds the
    // picker already set up and keeps it.
    if (!timechooseViewController_) {
        timechooseViewController_ = std::make_shared<CustomTimingPickerViewController>();
        timechooseViewController_->setBChangeDateType(1);
        timechooseViewController_->setDelegate(sharedAs<CustomTimingPickerDelegate>());
    }
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase_record",
                                                        [this](const ns::Notification&) { changeAccount(); });
}

void SentRecordViewController::viewWillAppear(bool animated) {
    BaseMenuViewController::viewWillAppear(animated);
    // Starts over at each appearance, so pages loaded earlier are dropped while the chosen day
    // stays.
    beginLoadData(kFirstPage);
}

void SentRecordViewController::viewDidUnload() {
    // Pairs with the addObserver in initView, which runs again at the next load of the view.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    BaseMenuViewController::viewDidUnload();
    // From here until the next load table_list is null, which is why the loading methods test it
    // before use.
    table_list.reset();
}

void SentRecordViewController::accountListButton() {
    nTypeChange = 2;
    BaseMenuViewController::accountListButton();
}

void SentRecordViewController::changeAccount() { beginLoadData(kFirstPage); }

// A first-page request always goes ahead, even during another load, and makes the earlier one
// stale. A next-page request is ignored while a load runs, so repeated taps on the more row do not
// fetch the same page twice.
void SentRecordViewController::beginLoadData(int kind) {
    if (kind == kFirstPage) {
        // Has to come before the new ticket is issued, so that a page still under way for the old
        // list is refused when it arrives.
        loads_.startOver();
        sentRecordArrary_.clear();
        nPage_ = 1;
        // Redraws at once because the records are already gone; the table would otherwise still
        // show rows that recordAt no longer has.
        if (table_list) table_list->reloadData();
    } else if (loads_.isLoading()) {
        return;
    }
    if (HUD) {
        HUD->setLabelText("获取信息");
        HUD->setDetailsLabelText("请稍后...");
        HUD->show(true);
    }
    // Account, platform, page and day are all fixed here and captured by value, so the worker
    // reads nothing from the screen and a later change of day cannot alter a running request.
    const ListLoadTicket ticket = loads_.issue(0);
    fetchOnWorker<SentRecordViewController, TimedRecordPages::Page>(
        std::static_pointer_cast<SentRecordViewController>(shared_from_this()),
        [account = ticket.account, nType = platformCode(), page = nPage_,
         day = TimedMoment::fromDate(timeDate_).date()] { return TimedRecordPages::fetch(account, nType, page, day); },
        [ticket](SentRecordViewController& self, std::optional<TimedRecordPages::Page> page) {
            // A refused page touches neither the records nor nPage_. endLoadData still runs, but
            // leaves the overlay up if a newer load is going on.
            if (!self.loads_.finish(ticket, 0)) return self.endLoadData();
            if (page && page->records) {
                self.sentRecordArrary_.appendPage(*page->records);
                // Advances only after a page arrived: page 1 succeeds, and the next request asks
                // for page 2. A failure leaves the number as it was.
                ++self.nPage_;
                self.endLoadData();
                return;
            }
            // Reached when the worker delivered nothing or the page has no record list. The
            // server's error text is preferred; the general network message stands in when there
            // is none.
            self.sentRecordArrary_.pageFailed();
            OverallMsg::sharedOverallMsg().showPromptMain(page && !page->error.empty() ? page->error : "网络异常");
            self.endLoadData();
        });
}

void SentRecordViewController::endLoadData() {
    if (table_list) table_list->reloadData();
    if (HUD && !loads_.isLoading()) HUD->hide(true);
}

void SentRecordViewController::timingButtonClick() { timechooseViewController_->openOn(*view()); }

void SentRecordViewController::CustomTimingPickerBtnClicked(int tag) {
    timechooseViewController_->view()->removeFromSuperview();
    // Any other tag only closes the picker; the day and the list stay as they are.
    if (tag != CustomTimingPickerViewController::kConfirmTag) return;
    // Must be stored before the reload, which works out the requested day from timeDate_.
    timeDate_ = timechooseViewController_->timingPicker().date();
    beginLoadData(kFirstPage);
}

int SentRecordViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(sentRecordArrary_.rowCount());
}

double SentRecordViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const ns::Value* record = sentRecordArrary_.recordAt(static_cast<std::size_t>(indexPath.row));
    // The more row has no record, so it gets the fixed height of 30; a record's height follows
    // from its text.
    return record ? CustomTableCellView::recordHeight((*record)["content"].stringValue()) : 30;
}

std::shared_ptr<ui::TableViewCell> SentRecordViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Cell"));
    // The cast also gives null when no cell was waiting for reuse, so one test covers both cases.
    // A reused cell still holds its former row, and both branches below therefore set its
    // contents.
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    if (const ns::Value* record = sentRecordArrary_.recordAt(static_cast<std::size_t>(indexPath.row))) {
        const auto mark =
            TimedRecord::picturePath(*record) ? OVerallimage::sharedOVerallimage().sr_logImage() : nullptr;
        cell->setRecordlist_TimeDate_LogImage_Mode((*record)["content"].stringValue(),
                                                   (*record)["sendtime"].stringValue(), mark,
                                                   (*record)["status"].stringValue());
    } else {
        cell->setSourcesMore();
    }
    return cell;
}

void SentRecordViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Tested before the record lookup, because recordAt answers null for the more row as well and
    // the tap would be lost.
    if (sentRecordArrary_.isMoreRow(row)) return beginLoadData(kNextPage);
    const ns::Value* record = sentRecordArrary_.recordAt(row);
    if (!record) return;
    const std::string status = (*record)["status"].stringValue();
    for (const auto& sheet : kSheets) {
        if (status != sheet.status) continue;
        // A copy, because recordAt points into the list's own storage, and a reload while the
        // sheet is open would leave that pointer dangling.
        sheetRecord_ = *record;
        nCheckSheet = sheet.nCheckSheet;
        auto actions = std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消",
                                                         std::nullopt,
                                                         std::vector<std::string>{sheet.first, sheet.second});
        if (auto* navigation = navigationController())
            actions->actionSheetStyle = navigation->navigationBar().barStyle();
        actions->showInView(view());
        return;
    }
}

void SentRecordViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // Lets only the two titled buttons through, so cancelling does nothing.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    // On the sent sheet both buttons delete: index 0 passes "1" for the record alone, index 1
    // passes "0" to take the post with it. On the other two sheets index 0 opens the editor and
    // index 1 deletes the record.
    if (nCheckSheet == 2) return deleteRecord(sheetRecord_, buttonIndex == 0 ? "1" : "0");
    if (buttonIndex == 0) return editRecord(sheetRecord_);
    deleteRecord(sheetRecord_, "1");
}

void SentRecordViewController::editRecord(const ns::Value& record) {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto editor = std::make_shared<EditorRecordViewController>();
    // The record goes in before the editor is presented, since the editor's viewDidLoad already
    // reads it.
    editor->setEditorRecordDic(record);
    navigation->presentViewController(std::make_shared<ui::NavigationController>(editor), true);
}

void SentRecordViewController::deleteRecord(const ns::Value& record, const std::string& deleteType) {
    if (HUD) {
        HUD->setLabelText("获取信息");
        HUD->show(true);
    }
    // What the server said when the record was not deleted; none when it was.
    using Refusal = std::optional<std::string>;
    // The result is an optional inside an optional. The outer one is empty when the worker
    // delivered nothing; the inner one is empty when the record was deleted and otherwise holds
    // the server's error text.
    fetchOnWorker<SentRecordViewController, Refusal>(
        std::static_pointer_cast<SentRecordViewController>(shared_from_this()),
        [account = ListLoads::currentAccount(), cid = record["cid"].stringValue(), deleteType,
         nType = platformCode()]() -> std::optional<Refusal> {
            std::string error;
            const bool deleted =
                Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg(account, cid, deleteType, nType, &error);
            return deleted ? Refusal{} : Refusal{error};
        },
        [](SentRecordViewController& self, std::optional<Refusal> refusal) {
            // Reloads from page one instead of removing the row. The overlay stays up and is taken
            // down when that load ends.
            if (refusal && !*refusal) return self.beginLoadData(kFirstPage);
            if (self.HUD) self.HUD->hide(true);
            // The inner optional is sure to hold a text here, because the deleted case returned
            // above.
            OverallMsg::sharedOverallMsg().showPromptMain(refusal ? **refusal : "网络异常");
        });
}
