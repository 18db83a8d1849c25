#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Menu/Myweibo/Recrode/MyLabel.h"
#include "Classes/Menu/Myweibo/StatusListTab.h"
#include "Classes/Menu/sentRecord/TimedRecordPages.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "kits/MonthCalendarView.h"
#include "ui/ActionSheet.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// The records of the current account, tab 4 ("记录") of the five-tab area. A strip of tab labels chooses the list:
// "已发送" the account's own posts from its service, a page at a time; "定时记录" the timed posts of one day on the
// product server, with a date bar (previous day, the day with a month calendar of the days that have timed posts,
// next day); "草稿箱" the drafts kept on this device. A fourth list, the waiting timed reposts of the day, has no
// label: labelchoose(kRepostsTab) shows it. A sent post can be viewed or deleted, a waiting timed post or repost changed in its editor or deleted, a draft reopened
// in the draft composer (to change and send it) or deleted with a swipe. Loads run on workers; a result that
// arrives for another tab, day or account is dropped.
class RecordWeiboViewController : public StatusListTab,
                                  public MyLabelDelegate,
                                  public ui::ActionSheetDelegate,
                                  public kit::MonthCalendarDelegate {
public:
    RecordWeiboViewController() = default;
    ~RecordWeiboViewController() override;

    // Tab tags and the list modes they select.
    enum Tab { kSentTab = 0, kTimedTab = 1, kDraftsTab = 2, kRepostsTab = 3 };
    enum Mode { kSentMode = 0, kTimedMode = 3, kRepostsMode = 4, kDraftsMode = 101 };
    static constexpr const char* kDeleteFailed = "删除失败！";
    static constexpr const char* kNoTimedDays = "未查询到最近定时信息！";

    int currentTag() const { return currentTag_; }
    int nButtonTag() const { return nButtonTag_; }
    const std::string& datestr() const { return datestr_; }
    const TimedRecordPages& timedRows() const { return timedRows_; }
    const ns::Value& drafts() const { return drafts_; }
    const std::shared_ptr<kit::MonthCalendarView>& calendar() const { return calendar_; }
    const std::vector<std::shared_ptr<MyLabel>>& labelArray() const { return labelArray_; }
    // A load, a delete or the calendar's query runs (the progress overlay shows).
    bool isBusy() const;

    void myLabel_touchesWtihTag(MyLabel& label, int tag) override;
    void labelchoose(int tag);
    // Every label but the one with `tag` takes the unselected colour.
    void resetLabel(int tag);
    // The shown day's timed posts again from their first page, behind the overlay.
    void refreshSendRecord();
    // Deletes the post on the account's service; a deleted post leaves the list. A Sina failure says "删除失败！", a
    // Tencent one only hides the overlay.
    void deleteSinaWeibo(const std::shared_ptr<Status>& post);
    void deleteTencWeibo(const std::shared_ptr<Status>& post);
    // The shown day's timed posts, or its waiting timed reposts, from their first page (`first`) or the next one.
    void RecordloadData(bool first);
    void getSendRecordList(bool first);
    // Deletes the record of the open sheet on the product server: a timed post, or a timed repost; the list then
    // starts again at today. A refusal shows the server's text.
    void deleteRecord();
    void deleteRelayRecord();
    // Marks the dates (seconds since 1970) on the month calendar and shows it on top of the screen.
    void endGetCarlendarList(const std::vector<double>& dates);
    void leftButtonClick();
    void rightButtonClick();
    void timeButtonClick();
    void changeAccount();
    void reloadTableViewDataSource() override;
    void accountListButton() override;

    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    double tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath&) override;
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) override {
        return "删除";
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void calendarView_switchedToMonth_targetHeight_animated(kit::MonthCalendarView& view, int month,
                                                             double targetHeight, bool animated) override;
    void calendarView_dateSelected(kit::MonthCalendarView& view, double date) override;

    // The dates among `dates` (seconds since 1970) that fall in month `month` (1 to 12) of the Gregorian calendar.
    static std::vector<double> getRightMonth(const std::vector<double>& dates, int month);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    int listKind() const override { return currentTag_; }
    bool refreshKeepsOlderPosts() const override;
    bool moreRowAfterEveryPage() const override { return true; }
    void loadSina(int kind, const ListLoadTicket& ticket) override;
    void loadTencent(int kind, const ListLoadTicket& ticket) override;
    double postHeight(const Status& post) override;
    void fillPostCell(CustomTableCellView& cell, const Status& post, int row) override;
    // A sent post's row offers "查看" and "删除".
    void openPost(const std::shared_ptr<Status>& post) override;

private:
    void initView();
    // Empties the sent and timed lists, drops their running loads and sets the page flag: 0 after a tab was
    // chosen, 1 after an account change.
    void emptyLists(int pageFlag);
    void buildDateBar();
    void showDay(double date);
    bool timedModes() const { return nButtonTag_ == kTimedMode || nButtonTag_ == kRepostsMode; }
    // The date bar, the table's place and its rows for the chosen list.
    void showTab();
    void placeTable();
    // The shown list's loader by its mode.
    void loadShownDay(bool first);
    void loadDay(bool first, bool reposts);
    void removeRecord(bool reposts);
    void getUnsendList();
    // The draft composer on the draft of the row, to change and send it.
    void openDraft(int row);
    void getCalendarList();
    void showOverlay(const std::string& label);
    void endLoadData();
    void showSheet(const std::vector<std::string>& buttons, int kind);
    void editRecord();

    std::shared_ptr<ui::ScrollView> strip_;
    std::shared_ptr<ui::ImageView> selectBackgroudView;
    std::vector<std::shared_ptr<MyLabel>> labelArray_;
    std::shared_ptr<ui::View> timeView;
    std::shared_ptr<ui::Label> timelable;
    std::shared_ptr<kit::MonthCalendarView> calendar_;
    std::vector<double> calendarArray;
    int currentMounth = 0;

    int currentTag_ = kSentTab;
    // The label the highlight stands under: the one touched last.
    int touchedLabel_ = kSentTab;
    int nButtonTag_ = kSentMode;
    std::string datestr_;
    double timedate_ = 0;
    // Sent list, Tencent: the flag of a first page into the empty list (0 or 1). Timed lists: the next page.
    int aPageFlag = 0;
    std::string oldUserName;
    TimedRecordPages timedRows_;
    ListLoads timedLoads_;
    ns::Value drafts_ = ns::Value::array();
    ns::ObserverToken accountChanged_;
    ns::ObserverToken deleted_;

    // What the open action sheet is about: 1 a timed record, 4 a sent post; taken when its row was tapped.
    int nCheckSheet = 0;
    ns::Value sheetRecord_;
    std::shared_ptr<Status> sheetPost_;
    // Runs a post's deletion on a worker; a deleted post leaves the list, a failure is said only when asked to.
    void deleteOnWorker(const std::shared_ptr<Status>& post, bool sayWhenFailed,
                        std::function<std::optional<bool>()> destroy);
};
