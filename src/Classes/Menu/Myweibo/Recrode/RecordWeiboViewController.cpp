/*
 * Shows an account's sent posts, timed records and drafts in one table under a strip of labels.
 * labelchoose turns a tag into the mode in nButtonTag_, by which the table methods and the loads
 * choose their source. Sent posts go through the base class into rows_, timed records through
 * loadDay into timedRows_ for the day in datestr_, and drafts are read directly into drafts_. A
 * timed load carries a ticket, and its page is dropped if the ticket is no longer accepted on
 * return. oldUserName records whose lists are held, so that a change of account is noticed.
 */
#include "Classes/Menu/Myweibo/Recrode/RecordWeiboViewController.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/Recrode/EditBroadViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/sentRecord/EditorRecordViewController.h"
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <cstdlib>

namespace {

constexpr double kLabelWidth = 104;
constexpr double kStripHeight = 32;
constexpr const char* kLabels[] = {"已发送", "定时记录", "草稿箱"};
constexpr int kTimedSheet = 1;
constexpr int kSentSheet = 4;

// Left edge of a label: 10, 114 and 218 for tags 0, 1 and 2.
double labelX(int tag) { return 10 + kLabelWidth * tag; }
// The service calls take 0 or 1, so each platform type other than 0 is sent as 1.
int platformCode() { return OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0; }

}  // namespace

// The calendar may still be held by a view it was added to, so it must not keep this screen as its
// delegate.
RecordWeiboViewController::~RecordWeiboViewController() {
    if (calendar_) calendar_->setDelegate({});
}

void RecordWeiboViewController::viewDidLoad() {
    StatusListTab::viewDidLoad();
    initView();
    // The lists hear of a switch or a deletion also while the view is let go; a load replaces the registrations.
    auto& center = ns::NotificationCenter::defaultCenter();
    accountChanged_ = center.addObserver("ChangeBase_myweibo_record", [this](const ns::Notification&) { changeAccount(); });
    // A deletion is answered like a change of account: the lists are emptied and the chosen tab
    // loads again.
    deleted_ = center.addObserver("deleteDone", [this](const ns::Notification&) { changeAccount(); });
    // The tab chosen, its day and its lists stay across an unload of the view; the first set-up, or another
    // account, loads the chosen tab's list.
    if (oldUserName != ListLoads::currentAccount()) {
        // Noted before the load, so that viewWillAppear, which makes the same comparison, does not
        // take this for another change.
        oldUserName = ListLoads::currentAccount();
        emptyLists(0);
        labelchoose(currentTag_);
    } else {
        showTab();
    }
}

void RecordWeiboViewController::initView() {
    OVerallimage::sharedOVerallimage().getSentRecordImage();
    // Only the first set-up chooses today; a view loaded again keeps the chosen day. This has to
    // come before buildDateBar, which copies datestr_ into its label.
    if (datestr_.empty()) showDay(ns::Clock::now());
    const double width = view()->bounds().width();
    strip_ = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, width, kStripHeight});
    strip_->setBackgroundColor(gfx::Color::rgb255(230, 230, 230));
    strip_->showsHorizontalScrollIndicator = false;
    // Placed by the label last touched, so a rebuilt strip marks the same tab as before. It is
    // added before the labels' holder and so lies behind their text.
    selectBackgroudView = std::make_shared<ui::ImageView>(gfx::Rect{labelX(touchedLabel_), 0, kLabelWidth, kStripHeight});
    selectBackgroudView->setImage(gfx::imageNamed("14_1_2.png"));
    strip_->addSubview(selectBackgroudView);
    auto holder = std::make_shared<ui::View>(gfx::Rect{0, 0, width, kStripHeight});
    // The loop below appends, so labels left from an earlier view have to go first.
    labelArray_.clear();
    for (int tag = 0; tag < static_cast<int>(std::size(kLabels)); ++tag) {
        auto label = std::make_shared<MyLabel>(gfx::Rect{labelX(tag), 0, kLabelWidth, kStripHeight});
        label->setText(kLabels[tag]);
        label->setTag(tag);
        label->setDelegate(sharedAs<MyLabelDelegate>());
        holder->addSubview(label);
        labelArray_.push_back(label);
    }
    strip_->addSubview(holder);
    view()->addSubview(strip_);
    buildDateBar();
}

void RecordWeiboViewController::buildDateBar() {
    timeView = std::make_shared<ui::View>(gfx::Rect{0, kStripHeight, 320, 30});
    // Reads strip_, which initView has therefore made before calling this method.
    timeView->setBackgroundColor(strip_->backgroundColor());
    // Stays hidden until showTab finds one of the timed modes.
    timeView->setHidden(true);
    // The buttons join edge to edge: 0 to 86, 86 to 233 and 233 to 319. Each row also names the
    // method its button calls, so the loop needs no case per button except for the day's label.
    const struct {
        gfx::Rect frame;
        const char* normal;
        const char* highlighted;
        void (RecordWeiboViewController::*action)();
    } buttons[] = {
        {{0, 0, 86, 30}, "l1.png", "l2.png", &RecordWeiboViewController::leftButtonClick},
        {{86, 0, 147, 30}, "m1.png", "m2.png", &RecordWeiboViewController::timeButtonClick},
        {{233, 0, 86, 30}, "r1.png", "r2.png", &RecordWeiboViewController::rightButtonClick},
    };
    for (const auto& spec : buttons) {
        auto button = std::make_shared<ui::Button>(spec.frame);
        button->setBackgroundColor(gfx::Color::clear());
        button->setImage(gfx::imageNamed(spec.normal));
        button->setImage(gfx::imageNamed(spec.highlighted), ui::ControlStateHighlighted);
        // The method pointer is copied into the callback, because spec and the table are gone once
        // this method returns.
        button->addTarget([this, action = spec.action](ui::Control&) { (this->*action)(); },
                          ui::ControlEventTouchUpInside, weak_from_this());
        if (spec.action == &RecordWeiboViewController::timeButtonClick) {
            // The calendar mark stands right of the day's text, not over it.
            button->imageEdgeInsets = {0, 114, 0, 0};
            // The label runs from 34 to 114, which is just where the left inset of 114 lets the
            // image begin.
            timelable = std::make_shared<ui::Label>(gfx::Rect{34, 0, 80, 30});
            timelable->setFont(gfx::Font::systemFontOfSize(15));
            timelable->setTextColor(MyLabel::textColour());
            timelable->setBackgroundColor(gfx::Color::clear());
            timelable->setText(datestr_);
            button->addSubview(timelable);
        }
        timeView->addSubview(button);
    }
    view()->addSubview(timeView);
}

// Decides what has to be read again when the screen comes back. Another account empties everything
// and loads the chosen tab; drafts are read again, since the composer opened from here may have
// changed them; a sent list of the same account stays as it is.
void RecordWeiboViewController::viewWillAppear(bool animated) {
    StatusListTab::viewWillAppear(animated);
    if (oldUserName != ListLoads::currentAccount()) {
        emptyLists(0);
        oldUserName = ListLoads::currentAccount();
        labelchoose(currentTag_);
    } else if (nButtonTag_ == kDraftsMode) {
        labelchoose(kDraftsTab);
    } else if (timedModes()) {
        // A record may have been changed in its editor meanwhile: the day is read again.
        loadShownDay(true);
    }
}

// Only the views made in initView are dropped. The tab, the day and the rows stay for the next
// viewDidLoad, and the calendar stays for timeButtonClick to use again.
void RecordWeiboViewController::viewDidUnload() {
    StatusListTab::viewDidUnload();
    strip_.reset();
    selectBackgroudView.reset();
    labelArray_.clear();
    timeView.reset();
    timelable.reset();
}

bool RecordWeiboViewController::isBusy() const { return HUD && HUD->isShowing(); }

// Keeps three forms of the day in step: the number that the arrow buttons count from, the text
// sent with a request and the label. It loads nothing, so a caller that wants the day's records
// calls loadShownDay afterwards.
void RecordWeiboViewController::showDay(double date) {
    timedate_ = date;
    datestr_ = TimedMoment::fromDate(date).date();
    if (timelable) timelable->setText(datestr_);
}

void RecordWeiboViewController::myLabel_touchesWtihTag(MyLabel&, int tag) {
    if (tag == currentTag_) return;
    // The old rows go before the mode changes, so the new tab does not begin with them.
    emptyLists(0);
    labelchoose(tag);
    // labelchoose has run before the animation block opens, so its new frame for the table is not
    // animated along with the highlight.
    ui::View::beginAnimations("SetSelectBackground");
    ui::View::setAnimationDuration(0.15);
    currentTag_ = tag;
    touchedLabel_ = tag;
    resetLabel(tag);
    selectBackgroudView->setFrame({labelX(tag), 0, kLabelWidth, kStripHeight});
    ui::View::commitAnimations();
}

// Restarts both kinds of list. The value ends in aPageFlag, which has two uses: loadTencent sends
// it as the flag of a first page, while loadDay counts a day's pages in it and sets it to 1 by
// itself.
void RecordWeiboViewController::emptyLists(int pageFlag) {
    // The loads are restarted along with the rows, so that a page asked for earlier does not end
    // up in the emptied list.
    loads_.startOver();
    rows_.clear();
    timedLoads_.startOver();
    timedRows_.clear();
    aPageFlag = pageFlag;
    if (table_list) table_list->reloadData();
}

void RecordWeiboViewController::resetLabel(int tag) {
    for (const auto& label : labelArray_)
        if (label->tag() != tag) label->setTextColor(MyLabel::textColour());
}

void RecordWeiboViewController::refreshSendRecord() { RecordloadData(true); }

// Fits the views to the present mode without loading anything. viewDidLoad uses it alone to show
// kept rows again, so nButtonTag_ has to be set before the call.
void RecordWeiboViewController::showTab() {
    if (timeView) timeView->setHidden(!timedModes());
    placeTable();
    if (table_list) table_list->reloadData();
}

// The timed modes leave room for the date bar: 32 for the strip and 30 for the bar make 62. The
// table's foot is the same in both cases, 62 + 305 = 32 + 335 = 367, or 455 on a tall screen.
void RecordWeiboViewController::placeTable() {
    if (!table_list) return;
    const double tall = isTallScreen() ? 88 : 0;
    table_list->setFrame(timedModes() ? gfx::Rect{0, 62, 320, 305 + tall} : gfx::Rect{0, kStripHeight, 320, 335 + tall});
    // Back to the top, as the scroll position of the former list means nothing for the new one.
    table_list->setContentOffset({0, 0}, false);
}

// Each choice of a tab, even of the present one, puts the day back to today. That is why
// reloadTableViewDataSource calls the timed loads directly and comes here only for the sent list
// and the drafts.
void RecordWeiboViewController::labelchoose(int tag) {
    currentTag_ = tag;
    // A tag that is none of the three named ones means the sent list.
    nButtonTag_ = tag == kTimedTab ? kTimedMode : tag == kDraftsTab ? kDraftsMode : tag == kRepostsTab ? kRepostsMode
                                                                                                       : kSentMode;
    showDay(ns::Clock::now());
    showTab();
    // Drafts are read at once and without a worker; the other tabs start a load.
    if (tag == kDraftsTab) {
        getUnsendList();
    } else if (timedModes()) {
        loadShownDay(true);
    } else {
        if (HUD) HUD->setLabelText("获取微博信息");
        beginLoadData(kRefresh);
    }
}

// A pull loads the chosen tab again. The timed lists start over at page 1 of the day shown.
void RecordWeiboViewController::reloadTableViewDataSource() {
    weiboBaseViewController::reloadTableViewDataSource();
    if (nButtonTag_ == kTimedMode)
        refreshSendRecord();
    else if (nButtonTag_ == kRepostsMode)
        getSendRecordList(true);
    else
        labelchoose(currentTag_);
    // The pull counts as finished here, not when the answer to the load arrives.
    _reloading = false;
}

void RecordWeiboViewController::accountListButton() {
    // Set before the base method runs, so that it already finds this tab's value.
    nTypeChange = 5;
    StatusListTab::accountListButton();
}

void RecordWeiboViewController::changeAccount() {
    // An open calendar marks the days of the former account, so it is closed.
    if (calendar_) calendar_->removeFromSuperview();
    // The 1 is the flag of the next first Tencent page, in place of the 0 sent after a tab was
    // chosen.
    emptyLists(1);
    // Keeps viewWillAppear from loading the same account a second time.
    oldUserName = ListLoads::currentAccount();
    // The selected tab loads again; a timed list keeps its day.
    reloadTableViewDataSource();
}

void RecordWeiboViewController::showOverlay(const std::string& label) {
    if (!HUD) return;
    HUD->setLabelText(label);
    HUD->show(true);
}

// -- The sent list.

bool RecordWeiboViewController::refreshKeepsOlderPosts() const { return AccountTimeline::showsTencent(); }

// Newest posts are read through the version 2 client; the version 1 client is used just for older
// pages, and then only when readsThroughSinaVersion1 says so.
void RecordWeiboViewController::loadSina(int kind, const ListLoadTicket& ticket) {
    const auto data = OverallData::sharedOverallData();
    const bool refresh = kind == kRefresh;
    const bool v1 = !refresh && readsThroughSinaVersion1(*data);
    // The account is held as text. strtoull gives 0 if it does not start with a number.
    const std::uint64_t user = std::strtoull(ticket.account.c_str(), nullptr, 10);
    // A refresh sets no bound, while an older page is bounded by an id worked out from the rows
    // already held.
    const std::uint64_t maxId = refresh ? WeiboClientBase::kNoBound : olderMaxId(rows_.sina);
    // The clients, the bound and the choice between the clients are copied into the callback, so
    // the worker does not read rows_ or the shared data.
    fetchSinaPage(kind, ticket,
                  [v1, user, maxId, v1Client = data->sinaWeibo_tools(),
                   v2Client = data->sinaWeibo2_tools()]() -> std::optional<StatusList> {
                      return v1 ? v1Client->getUserTimeline_sinceId_maxId_count_page_feature(
                                      user, WeiboClientBase::kNoBound, maxId, 20, 1, 1)
                                : v2Client->getUserTimeline_sinceId_maxId_count_page_feature(
                                      user, WeiboClientBase::kNoBound, maxId, 20, 1, 1);
                  });
}

void RecordWeiboViewController::loadTencent(int kind, const ListLoadTicket& ticket) {
    const auto& rows = rows_.tencent;
    const bool refresh = kind == kRefresh;
    // A first page after a tab was chosen asks with flag 0, after an account change with 1; newer posts with 2.
    const int pageFlag = refresh ? (rows.empty() ? aPageFlag : 2) : 1;
    // Worked out here on the rows as they are now, and handed to the worker by value. An older
    // page has flag 1 and takes its time and id from the older end of the list, a refresh from the
    // newer end.
    const std::string pageTime = refresh ? newerPageTime(rows) : olderPageTime(rows);
    const std::string lastId = refresh ? newerLastId(rows) : olderLastId(rows);
    fetchTencentPage(kind, ticket,
                     [client = OverallData::sharedOverallData()->tencentWeibo_tools(), name = ticket.account, pageFlag,
                      pageTime, lastId]() -> std::optional<SourceList> {
                         // No items from the service adds nothing; the list still ends in its more row.
                         return client
                             ->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(name, pageFlag, pageTime, 20,
                                                                                    lastId, "1")
                             .value_or(SourceList{});
                     });
}

double RecordWeiboViewController::postHeight(const Status& post) { return CustomTableCellView::computeHeight(post); }

void RecordWeiboViewController::fillPostCell(CustomTableCellView& cell, const Status& post, int) {
    cell.setweiboHomeListCell_LogImage_target(post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                              sharedAs<StatusRowTarget>());
}

// Replaces the base class's opening of a post by a question. The post waits in sheetPost_ until
// the sheet is answered, when it is either opened or deleted.
void RecordWeiboViewController::openPost(const std::shared_ptr<Status>& post) {
    sheetPost_ = post;
    showSheet({"查看", "删除"}, kSentSheet);
}

void RecordWeiboViewController::deleteSinaWeibo(const std::shared_ptr<Status>& post) {
    const auto data = OverallData::sharedOverallData();
    deleteOnWorker(post, true,
                   [post, v1 = readsThroughSinaVersion1(*data), v1Client = data->sinaWeibo_tools(),
                    v2Client = data->sinaWeibo2_tools()]() -> std::optional<bool> {
                       // The client returns the deleted post; null means that it was not deleted.
                       return (v1 ? v1Client->statusDestroy(post->aid) : v2Client->statusDestroy(post->aid)) != nullptr;
                   });
}

// The Tencent client wants the id as text. A failure here only takes the overlay away, as
// sayWhenFailed is false.
void RecordWeiboViewController::deleteTencWeibo(const std::shared_ptr<Status>& post) {
    deleteOnWorker(post, false,
                   [post, qq = OverallData::sharedOverallData()->tencentWeibo_tools()]() -> std::optional<bool> {
                       return qq->delWeibo(std::to_string(post->aid));
                   });
}

// Runs destroy on the worker and handles its answer with the screen at hand. An empty answer
// counts as a failure, just like false. The post is captured by the callback, so another choice
// made meanwhile in sheetPost_ does not change which row goes.
void RecordWeiboViewController::deleteOnWorker(const std::shared_ptr<Status>& post, bool sayWhenFailed,
                                               std::function<std::optional<bool>()> destroy) {
    if (!post) return;
    fetchOnWorker<RecordWeiboViewController, bool>(
        std::static_pointer_cast<RecordWeiboViewController>(shared_from_this()), std::move(destroy),
        [post, sayWhenFailed](RecordWeiboViewController& self, std::optional<bool> deleted) {
            if (deleted.value_or(false)) {
                // The row is removed from the held list, so no page has to be fetched again.
                // endLoadData then redraws the table and hides the overlay.
                self.rows_.removePost(*post);
                self.endLoadData();
                return;
            }
            if (self.HUD) self.HUD->hide(true);
            if (sayWhenFailed) OverallMsg::sharedOverallMsg().showPromptMain(kDeleteFailed);
        });
}

// -- The timed lists.

void RecordWeiboViewController::RecordloadData(bool first) { loadDay(first, false); }

void RecordWeiboViewController::getSendRecordList(bool first) { loadDay(first, true); }

void RecordWeiboViewController::loadShownDay(bool first) {
    if (nButtonTag_ == kRepostsMode)
        getSendRecordList(first);
    else
        RecordloadData(first);
}

// Loads one page of the chosen day, for posts or reposts. With first set it drops what is there
// and begins at page 1, even during a running load. Otherwise it asks for the next page, but not
// during a load: aPageFlag rises only when the answer is there, so the same page would be fetched
// twice.
void RecordWeiboViewController::loadDay(bool first, bool reposts) {
    if (first) {
        timedLoads_.startOver();
        timedRows_.clear();
        aPageFlag = 1;
        if (table_list) table_list->reloadData();
    } else if (timedLoads_.isLoading()) {
        return;
    }
    showOverlay("获取微博信息");
    // The ticket ties the answer to the tab it was asked for and is checked against the tab shown
    // when it arrives.
    const ListLoadTicket ticket = timedLoads_.issue(currentTag_);
    fetchOnWorker<RecordWeiboViewController, TimedRecordPages::Page>(
        std::static_pointer_cast<RecordWeiboViewController>(shared_from_this()),
        [account = ticket.account, nType = platformCode(), page = aPageFlag, day = datestr_, reposts] {
            return TimedRecordPages::fetch(account, nType, page, day, reposts);
        },
        [ticket, reposts](RecordWeiboViewController& self, std::optional<TimedRecordPages::Page> page) {
            // A page that is no longer wanted must not touch the rows or the page number.
            // endLoadData leaves the overlay up if a newer load is still running.
            if (!self.timedLoads_.finish(ticket, self.currentTag_)) return self.endLoadData();
            if (page && page->records) {
                // Page 1 served makes the next request ask for page 2. A page that brought nothing
                // leaves the number alone, so the same page is asked for next time.
                if (page->served) ++self.aPageFlag;
                // The repost list ends where a page brought nothing.
                self.timedRows_.appendPage(*page->records, !reposts || page->served);
                self.endLoadData();
                return;
            }
            // The page number stays as it was, so the failed page can be asked for again. The
            // server's own message is shown if there is one, the network text otherwise.
            self.timedRows_.pageFailed();
            self.endLoadData();
            OverallMsg::sharedOverallMsg().showPromptMain(page && !page->error.empty() ? page->error : "网络异常");
        });
}

void RecordWeiboViewController::leftButtonClick() {
    // Moves by the 86400 seconds of one day. The day has to change before the load, which sends
    // datestr_.
    showDay(timedate_ - 86400);
    loadShownDay(true);
}

void RecordWeiboViewController::rightButtonClick() {
    showDay(timedate_ + 86400);
    loadShownDay(true);
}

void RecordWeiboViewController::timeButtonClick() {
    // Made on the first use and kept, so later openings use the same calendar.
    if (!calendar_) {
        calendar_ = std::make_shared<kit::MonthCalendarView>();
        calendar_->setDelegate(sharedAs<kit::MonthCalendarDelegate>());
    }
    if (HUD) HUD->show(true);
    getCalendarList();
}

// Asks for the days that have timed records before the calendar is opened. If there are none, the
// user gets a message and the calendar stays closed.
void RecordWeiboViewController::getCalendarList() {
    fetchOnWorker<RecordWeiboViewController, ns::Value>(
        std::static_pointer_cast<RecordWeiboViewController>(shared_from_this()),
        [type = platformCode(), account = ListLoads::currentAccount()]() -> std::optional<ns::Value> {
            return Service::getTimingWeiboWithType_Account(type, account);
        },
        [](RecordWeiboViewController& self, std::optional<ns::Value> dates) {
            if (self.HUD) self.HUD->hide(true);
            if (!dates || dates->empty()) {
                OverallMsg::sharedOverallMsg().showPromptMain(kNoTimedDays);
                return;
            }
            // Holds the days of all months in the answer, so switching the month needs no further
            // request. Entries that cannot be read as a date are skipped.
            self.calendarArray.clear();
            for (const ns::Value& date : dates->items())
                if (const auto seconds = date.asDate()) self.calendarArray.push_back(*seconds);
            // calendar_ exists here because timeButtonClick makes it before it starts this
            // request.
            self.endGetCarlendarList(getRightMonth(self.calendarArray, self.calendar_->currentMonth()));
        });
}

void RecordWeiboViewController::endGetCarlendarList(const std::vector<double>& dates) {
    if (HUD) HUD->hide(true);
    // The calendar opens over the screen only while it is there.
    if (!calendar_ || !isViewLoaded()) return;
    calendar_->markDates(dates);
    // The height comes from the calendar itself, as it depends on what the calendar shows.
    calendar_->setFrame({0, 0, kit::MonthCalendarView::kWidth, calendar_->targetHeight()});
    view()->addSubview(calendar_);
}

std::vector<double> RecordWeiboViewController::getRightMonth(const std::vector<double>& dates, int month) {
    std::vector<double> out;
    for (const double date : dates)
        if (ns::dateComponents(date).month == month) out.push_back(date);
    return out;
}

void RecordWeiboViewController::calendarView_switchedToMonth_targetHeight_animated(kit::MonthCalendarView& view,
                                                                                     int month, double, bool) {
    currentMounth = month;
    // Marks the new month from the days already fetched. With no days there is nothing to mark.
    if (!calendarArray.empty()) view.markDates(getRightMonth(calendarArray, month));
}

void RecordWeiboViewController::calendarView_dateSelected(kit::MonthCalendarView& view, double date) {
    showDay(date);
    loadShownDay(true);
    // This only takes the calendar off the screen; calendar_ still holds it for the next time.
    view.removeFromSuperview();
}

// Opens the editor that fits the kind of record, with the copy in sheetRecord_ handed over before
// the view loads. When the editor closes, viewWillAppear reads the day again, so no result has to
// be passed back.
void RecordWeiboViewController::editRecord() {
    auto* navigation = navigationController();
    if (!navigation) return;
    std::shared_ptr<ui::ViewController> editor;
    if (nButtonTag_ == kRepostsMode) {
        auto reposts = std::make_shared<EditBroadViewController>();
        reposts->setWeiboInfoDic(sheetRecord_);
        editor = reposts;
    } else {
        auto posts = std::make_shared<EditorRecordViewController>();
        posts->setEditorRecordDic(sheetRecord_);
        editor = posts;
    }
    navigation->presentViewController(std::make_shared<ui::NavigationController>(editor), true);
}

void RecordWeiboViewController::deleteRecord() { removeRecord(false); }

void RecordWeiboViewController::deleteRelayRecord() { removeRecord(true); }

// The answer has two layers. An empty outer optional means that the worker brought no result, an
// empty inner one that the record was deleted, and a text in the inner one is the server's
// refusal.
void RecordWeiboViewController::removeRecord(bool reposts) {
    // What the server said when the record was not deleted; none when it was.
    using Refusal = std::optional<std::string>;
    fetchOnWorker<RecordWeiboViewController, Refusal>(
        std::static_pointer_cast<RecordWeiboViewController>(shared_from_this()),
        [reposts, account = ListLoads::currentAccount(), cid = sheetRecord_["cid"].stringValue(),
         nType = platformCode()]() -> std::optional<Refusal> {
            std::string error;
            const bool deleted =
                reposts ? Service::deleteRelayRecords_RecordID_DeleteType_nType_ErrorMsg(account, cid, "1", nType,
                                                                                          &error)
                        : Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg(account, cid, "1", nType,
                                                                                         &error);
            return deleted ? Refusal{} : Refusal{error};
        },
        [tag = currentTag_](RecordWeiboViewController& self, std::optional<Refusal> refusal) {
            // True for no result and for a refusal. The message then is the network text for the
            // first and the server's text for the second.
            if (!refusal || *refusal) {
                OverallMsg::sharedOverallMsg().showPromptMain(refusal ? **refusal : "网络异常");
                return;
            }
            // The list starts again at today, unless the user has gone to another tab meanwhile.
            if (self.currentTag_ == tag) self.labelchoose(tag);
        });
}

// -- Drafts.

void RecordWeiboViewController::getUnsendList() {
    // No stored drafts become an empty array, so the row count is 0 and no null test is needed
    // elsewhere.
    drafts_ = GlobalMethods::unsendList().value_or(ns::Value::array());
    if (table_list) table_list->reloadData();
}

void RecordWeiboViewController::openDraft(int row) {
    // The sign is tested before the cast, which would turn a negative row into a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= drafts_.size()) return;
    // What the composer does to the list shows when this screen appears again.
    auto composer = std::make_shared<DetialWeiboSentViewController>();
    composer->setUnsendDic(drafts_[static_cast<std::size_t>(row)]);
    composer->setFromUnsend(true);
    // The composer learns the draft's place in the stored list, so the order of drafts_ must match
    // that list.
    composer->setIndex(row);
    presentViewController(std::make_shared<ui::NavigationController>(composer), true);
}

// -- The table.

void RecordWeiboViewController::endLoadData() {
    if (table_list) table_list->reloadData();
    // Both kinds of load share one overlay, so it goes only when neither is running.
    if (HUD && !timedLoads_.isLoading() && !isLoading()) HUD->hide(true);
}

int RecordWeiboViewController::tableView_numberOfRowsInSection(ui::TableView& table, int section) {
    if (nButtonTag_ == kDraftsMode) return static_cast<int>(drafts_.size());
    // This count takes in the row for more, which has no record behind it.
    if (timedModes()) return static_cast<int>(timedRows_.rowCount());
    return StatusListTab::tableView_numberOfRowsInSection(table, section);
}

// The heights have to fit what tableView_cellForRowAtIndexPath puts into the cells: a fixed 46 for
// a draft, 30 for the row for more, and for a record the measured text plus a fixed part. A
// repost's address and comment are measured as one text; a post's height also depends on whether
// it has a picture.
double RecordWeiboViewController::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    if (nButtonTag_ == kDraftsMode) return 46;
    if (!timedModes()) return StatusListTab::tableView_heightForRowAtIndexPath(table, indexPath);
    const ns::Value* record = timedRows_.recordAt(static_cast<std::size_t>(indexPath.row));
    if (!record) return 30;
    if (nButtonTag_ == kRepostsMode)
        return CustomTableCellView::recordHeight((*record)["relay_url"].stringValue() +
                                                 (*record)["content"].stringValue()) +
               38;
    return CustomTableCellView::recordHeightWithPic_Pic((*record)["content"].stringValue(),
                                                        TimedRecord::picturePath(*record).has_value()) +
           30;
}

std::shared_ptr<ui::TableViewCell> RecordWeiboViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (!timedModes() && nButtonTag_ != kDraftsMode)
        return StatusListTab::tableView_cellForRowAtIndexPath(table, indexPath);
    // Drafts have an identifier of their own, so a cell laid out for a draft is not used again for
    // a record.
    const char* identifier = nButtonTag_ == kDraftsMode ? "unsendCell" : "Cell";
    auto cell = CustomTableCellView::dequeue(table, identifier);
    cell->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (nButtonTag_ == kDraftsMode) {
        if (row < drafts_.size()) cell->setUnsendListCell(drafts_[row]);
        return cell;
    }
    const ns::Value* record = timedRows_.recordAt(row);
    // No record at this row means the row for more.
    if (!record) {
        cell->setSourcesMore();
    } else if (nButtonTag_ == kRepostsMode) {
        cell->setRelayPostlist_TimeDate_LogImage_Mode_Nickname_Url(
            (*record)["content"].stringValue(), (*record)["sendtime"].stringValue(), nullptr,
            (*record)["status"].stringValue(), (*record)["relay_nickname"].stringValue(),
            (*record)["relay_url"].stringValue());
    } else {
        cell->setRecordlistWithPic_TimeDate_LogImage_Mode_Image(
            (*record)["content"].stringValue(), (*record)["sendtime"].stringValue(), nullptr,
            (*record)["status"].stringValue(), TimedRecord::thumbnailAddress(*record).value_or(""));
    }
    return cell;
}

void RecordWeiboViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                 const ui::IndexPath& indexPath) {
    if (HUD) HUD->setLabelText("获取微博信息");
    if (nButtonTag_ == kDraftsMode) return openDraft(indexPath.row);
    if (!timedModes()) return StatusListTab::tableView_didSelectRowAtIndexPath(table, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row for more asks for the next page; loadDay ignores the tap while a load is running.
    if (timedRows_.isMoreRow(row)) return loadShownDay(false);
    const ns::Value* record = timedRows_.recordAt(row);
    // Only a record still waiting can be changed or deleted, so a tap on another one does nothing.
    if (!record || (*record)["status"].stringValue() != TimedRecord::kPending) return;
    // Copied, because record points into timedRows_, which a reload may clear while the sheet is
    // open.
    sheetRecord_ = *record;
    showSheet({"修改", "删除"}, kTimedSheet);
}

bool RecordWeiboViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // Only drafts can be removed from within the table; the other lists delete through the action
    // sheet.
    return nButtonTag_ == kDraftsMode;
}

ui::TableViewCellEditingStyle RecordWeiboViewController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return nButtonTag_ == kDraftsMode ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

void RecordWeiboViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& table,
                                                                             ui::TableViewCellEditingStyle style,
                                                                             const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (style != ui::TableViewCellEditingStyle::Delete || nButtonTag_ != kDraftsMode || row >= drafts_.size()) return;
    // The stored list and drafts_ lose the same index, so their positions stay matched. drafts_
    // has to shrink before the table removes its row, as the table then asks for the new row
    // count.
    GlobalMethods::deleteUnsendWeibo(indexPath.row);
    drafts_.removeAt(row);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::None);
}

// Both sheets answer to the same delegate method with the same button numbers, so the kind is
// noted in nCheckSheet to tell them apart.
void RecordWeiboViewController::showSheet(const std::vector<std::string>& buttons, int kind) {
    nCheckSheet = kind;
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消",
                                                   std::nullopt, buttons);
    if (auto* navigation = navigationController()) sheet->actionSheetStyle = navigation->navigationBar().barStyle();
    // In the key window.
    sheet->showInView(nullptr);
}

void RecordWeiboViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // Only the sheet's own two buttons, 0 and 1, lead on; another index ends here.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    if (nCheckSheet == kSentSheet) {
        if (buttonIndex == 1 && sheetPost_) {
            // The overlay shown here is taken down by deleteOnWorker's answer, whether the
            // deletion worked or not.
            showOverlay("删除中...");
            return AccountTimeline::showsTencent() ? deleteTencWeibo(sheetPost_) : deleteSinaWeibo(sheetPost_);
        }
        // The base class has to be named: this class's own openPost would only show the sheet
        // again.
        if (sheetPost_) StatusListTab::openPost(sheetPost_);
        return;
    }
    // From here on it is the sheet of a timed record: 0 edits it, 1 deletes it by the call that
    // fits the mode.
    if (buttonIndex == 0)
        editRecord();
    else if (nButtonTag_ == kRepostsMode)
        deleteRelayRecord();
    else
        deleteRecord();
}
