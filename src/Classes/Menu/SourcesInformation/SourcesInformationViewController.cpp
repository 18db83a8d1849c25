/*
 * Shows a table of content-library items, loaded page by page from one category or from a keyword
 * search. A begin method shows the overlay and starts a worker; the worker fetches under dataLock
 * and hands its page to the main thread, where takePage adds it to the rows and endLoadData
 * redraws the table and hides the overlay. Tapping the row for more runs the same path for the
 * next page. The category tabs work alike: a worker loads their lists, and picking a tab loads its
 * first page. The category must be set before the view loads.
 */
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"

#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Share_View/JSCoreTextView.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "graphics/Font.h"
#include "ui/ScrollView.h"

namespace {

// Two identifiers keep the cell for more and the item cells in separate reuse queues, so neither
// is handed out with the other's layout.
constexpr const char* kCellIdentifier = "SourcesCell";
constexpr const char* kMoreIdentifier = "SourcesMore";
// Width is the distance from one tab's slot to the next, not the button's own width; alpha is that
// of a tab that is not selected.
constexpr double kTabWidth = 80, kTabAlpha = 0.5;

// The platform number of the current account: 1 Sina, 0 Tencent.
int currentPlatform() { return OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0; }

}  // namespace

// Element 0 is the title and element 1 the category id, which initView reads when the page is not
// a search.
void SourcesInformationViewController::setSourceTypeArray(ns::Value category) {
    sourceTypeArray_ = std::move(category);
    setTitle(sourceTypeArray_[0].stringValue());
}

// Needs a shared_ptr that already owns the controller, so it cannot be called from a constructor.
std::shared_ptr<SourcesInformationViewController> SourcesInformationViewController::self() {
    return std::static_pointer_cast<SourcesInformationViewController>(shared_from_this());
}

void SourcesInformationViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    libraryLogImage = gfx::imageNamed("librarylog.png");
    libraryselecetImage = gfx::imageNamed("liselect.png");
    // The poster gets this controller as its host, which is why it is made here and not during
    // construction.
    poster_ = std::make_shared<LibraryItemPoster>(self());
    initView();
}

void SourcesInformationViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSourcesImage();
    images.getMyWeibo();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));

    auto interval = std::make_shared<ui::Button>(gfx::Rect{0, 0, 29, 29});
    interval->setImage(gfx::imageNamed("sd_Mainbtn_Config.png"), ui::ControlStateNormal);
    interval->setTag(1004);
    // The handler captures a plain this: a shared pointer kept inside the button would form a
    // cycle with the controller that owns the view.
    interval->addTarget([this](ui::Control& sender) { editButton(static_cast<ui::Button&>(sender)); },
                        ui::ControlEventTouchUpInside, weak_from_this());
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(interval));
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(sourceTypeArray_[0].stringValue()));

    view()->setBackgroundColor(gfx::Color::white(245.0 / 255));
    // With a navigation controller the overlay belongs to that controller's view, so it is not
    // tied to this page's own view.
    ui::View* host = navigationController() ? navigationController()->view().get() : view().get();
    HUD = kit::ProgressOverlay::initWithView(*host);
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, view()->bounds().size.height - 44});
    table_list->setDataSource(self());
    table_list->setDelegate(self());
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(table_list);

    // A view made again after an unload finds its rows still in sourceArray_ and only redraws
    // them, without another request.
    if (loaded_) {
        endLoadData();
        return;
    }
    loaded_ = true;
    *sourceArray_ = ns::Value::array();
    // bCheck_ chooses the source: a search by keyWordStr_, or the category whose id is element 1.
    // The same flag decides how the next page is loaded.
    if (bCheck_) {
        SearchbeginLoadData(0);
    } else {
        sourceType_ = sourceTypeArray_[1].intValue();
        beginLoadData(0);
    }
}

void SourcesInformationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Row heights depend on the current font size, so a reload on each appearance picks up a size
    // changed while another page was in front.
    if (table_list) table_list->reloadData();
}

// Drops the views and the poster, which viewDidLoad makes again, but leaves the rows and loaded_
// alone. The overlay is removed explicitly because its host may be the navigation controller's
// view, which does not go away with this one.
void SourcesInformationViewController::viewDidUnload() {
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    table_list.reset();
    poster_.reset();
    ui::ViewController::viewDidUnload();
}

void SourcesInformationViewController::showLoading(const std::string& label) {
    // The overlay is gone after an unload, and a load may still be started or finish then; without
    // it the call does nothing.
    if (!HUD) return;
    HUD->setLabelText(label);
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
}

void SourcesInformationViewController::hideLoading() {
    if (HUD) HUD->hide(true);
}

void SourcesInformationViewController::beginLoadData(int next) {
    showLoading("获取新信息");
    // The row count is taken here on the main thread, so the worker need not read sourceArray_
    // while it may be changing. For a first page it is 0. The captured self keeps the controller
    // alive until the worker has finished.
    const std::size_t rows = next == 0 ? 0 : sourceArray_->size();
    ns::startWorker([self = self(), next, rows] { self->loadData(next, rows); });
}

void SourcesInformationViewController::SearchbeginLoadData(int next) {
    showLoading("鹤帆努力搜索中");
    const std::size_t rows = next == 0 ? 0 : sourceArray_->size();
    ns::startWorker([self = self(), next, rows] { self->SearchloadData(next, rows); });
}

void SourcesInformationViewController::loadData(int next, std::size_t rows) {
    ns::Value page;
    std::string error;
    try {
        // One fetch at a time, shared with the search and the category lists. The lock ends with
        // the try block, before the prompt and the hand-over to the main thread.
        const std::lock_guard<std::mutex> lock(dataLock);
        const int pageNumber = next == 0 ? 1 : LibraryItem::nextPage(rows);
        const std::string tid = std::to_string(sourceType_);
        std::optional<ns::Value> offline;
        // Only page 1 looks for a stored copy, kept under the category id. When there is one the
        // service is not asked; later pages come from the service.
        if (pageNumber == 1) offline = OverallMsg::sharedOverallMsg().readData(tid);
        if (offline) {
            page = *offline;
        } else {
            const auto data = OverallData::sharedOverallData();
            page = Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
                data->usedUserDic()["name"].stringValue(), tid, std::to_string(pageNumber),
                std::to_string(LibraryItem::kPageSize), currentPlatform(), &error);
        }
    } catch (const std::exception& e) {
        ns::log::warn("library page: {}", e.what());
    }
    // The page is empty after an exception as well as when the service returned no items. Without
    // an error text, nullopt is passed in its place.
    if (page.empty()) OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? std::nullopt : std::optional(error));
    // Runs after a failure too, since takePage leads to the call that hides the overlay.
    ns::performOnMain([self = self(), page, next] { self->takePage(page, next == 0); });
}

void SourcesInformationViewController::SearchloadData(int next, std::size_t rows) {
    ns::Value page;
    std::string error;
    try {
        const std::lock_guard<std::mutex> lock(dataLock);
        const auto data = OverallData::sharedOverallData();
        const ns::Value account = data->usedUserDic();
        // The user's own account is used only if the check passes and the account record exists.
        // Otherwise the search runs under the default account from the build settings, with
        // platform 1.
        const bool own = data->bCheckHFAccount() && !account.isAbsent();
        const ns::Value reply = Service::searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg(
            own ? account["name"].stringValue() : BuildSettings::shared().string("default_account_id"), keyWordStr_,
            static_cast<int>(LibraryItem::kPageSize), own ? currentPlatform() : 1,
            next == 0 ? 1 : LibraryItem::nextPage(rows), &error);
        page = reply["data"];
    } catch (const std::exception& e) {
        ns::log::warn("library search: {}", e.what());
    }
    // An error text of "success" is no message for the user, so it is replaced like an empty one
    // by the notice that nothing was found.
    if (page.empty()) OverallMsg::sharedOverallMsg().showPromptMain(error.empty() || error == "success" ? "没有找到数据" : error);
    ns::performOnMain([self = self(), page, next] { self->takePage(page, next == 0); });
}

// Main thread only. A first page replaces the rows, so a failed first load leaves none of the old
// ones; a later page is added behind them.
void SourcesInformationViewController::takePage(const ns::Value& page, bool first) {
    if (first) *sourceArray_ = ns::Value::array();
    // After a failed load the page may not be an array, so an empty array stands in for it.
    LibraryItem::appendPage(*sourceArray_, page.isArray() ? page : ns::Value::array());
    endLoadData();
}

void SourcesInformationViewController::endLoadData() {
    if (table_list) table_list->reloadData();
    if (HUD) HUD->hide(true);
}

void SourcesInformationViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int SourcesInformationViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(sourceArray_->size());
}

// Text height at a width of 280 plus a fixed 145 for the rest of the cell: text measuring 60 gives
// a row of 205.
double SourcesInformationViewController::rowHeight(const std::string& text) {
    return JSCoreTextView::measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
               text, "Helvetica", OverallData::sharedOverallData()->nFontSize(), 280, 0, 0) +
           95 + 50;
}

double SourcesInformationViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
    const ns::Value& row = (*sourceArray_)[static_cast<std::size_t>(indexPath.row)];
    return LibraryItem::isMoreRow(row) ? 30 : rowHeight(row["content"].stringValue());
}

std::shared_ptr<ui::TableViewCell> SourcesInformationViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    const ns::Value& row = (*sourceArray_)[static_cast<std::size_t>(indexPath.row)];
    const bool more = LibraryItem::isMoreRow(row);
    const char* identifier = more ? kMoreIdentifier : kCellIdentifier;
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(identifier));
    // The cast gives null when the queue has no cell to reuse, and a new one is made under the
    // same identifier.
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, identifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    if (more) {
        cell->setSourcesMore();
    } else {
        cell->setSourceslist_Content_LogImage_SelectImage_SentDate_Target_Index(
            LibraryItem::thumbnailAddress(row).value_or(""), row["content"].stringValue(), libraryLogImage,
            libraryselecetImage, ns::Value(), self(), indexPath.row);
    }
    return cell;
}

void SourcesInformationViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Recorded before the check for more, so index can also point at that row; postedItem deals
    // with that case.
    index = indexPath.row;
    if (!LibraryItem::isMoreRow((*sourceArray_)[static_cast<std::size_t>(indexPath.row)])) return;
    if (bCheck_)
        SearchbeginLoadData(1);
    else
        beginLoadData(1);
}

void SourcesInformationViewController::showImage(ui::Button& sender) {
    // The picture's address is derived from the text of the button's title label; if that yields
    // nothing, no viewer opens.
    const std::string address = CustomTableCellView::fullPictureAddress(sender.titleLabel().text());
    if (!address.empty()) EGOPhotoViewController::showPhotoOfAddress(*this, address);
}

std::optional<ns::Value> SourcesInformationViewController::postedItem() const {
    const auto row = positionInList(index, sourceArray_->size());
    // No item results when index has no position in the list, as with an empty list, or when the
    // row there is not a dictionary.
    if (!row || !(*sourceArray_)[*row].isDictionary()) return std::nullopt;
    return (*sourceArray_)[*row];
}

void SourcesInformationViewController::beginLoadTypeData() {
    showLoading("获取新信息");
    ns::startWorker([self = self()] {
        TypeLists lists = self->loadTypeData();
        // The lambda is mutable so that the lists can really be moved out of it; in a const lambda
        // std::move would end in a copy.
        ns::performOnMain([self, lists = std::move(lists)]() mutable { self->endLoadTypeData(std::move(lists)); });
    });
}

SourcesInformationViewController::TypeLists SourcesInformationViewController::loadTypeData() {
    TypeLists lists;
    try {
        const std::lock_guard<std::mutex> lock(dataLock);
        // Names keep the order of the tabs, while ids maps each name to its tid. selectType looks
        // the id up by the tab's title, so names must be unique within a platform.
        const auto fill = [](const ns::Value& records, ns::Value& names, ns::Value& ids) {
            for (const auto& record : records.items()) {
                const std::string name = record["name"].stringValue();
                names.append(ns::Value(name));
                ids.set(name, ns::Value(std::to_string(record["tid"].longLongValue())));
            }
        };
        fill(Service::getTypeList(1), lists.sinaTypeArray, lists.sinaTypeDic);
        // If this second request throws, the Sina lists already filled are still returned and the
        // Tencent ones stay empty.
        fill(Service::getTypeList(0), lists.tencentTypeArray, lists.tencentTypeDic);
    } catch (const std::exception& e) {
        ns::log::warn("library categories: {}", e.what());
    }
    return lists;
}

void SourcesInformationViewController::endLoadTypeData(TypeLists lists) {
    types_ = std::move(lists);
    hideLoading();
    addTypeButton();
}

void SourcesInformationViewController::addTypeButton() {
    // The lists can arrive while the page has no view; they are already stored in types_ by then.
    if (!isViewLoaded()) return;
    const ns::Value& names = currentPlatform() != 0 ? types_.sinaTypeArray : types_.tencentTypeArray;
    if (!tabarScroll) {
        tabarScroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, 44});
        view()->addSubview(tabarScroll);
    }
    // Loops over a copy, because removing a tab changes the scroll view's own list of subviews.
    for (const auto& tab : std::vector(tabarScroll->subviews())) tab->removeFromSuperview();
    // The selected tab was just removed; forgetting it keeps selectType from restyling a button no
    // longer shown.
    ReadButton.reset();
    // Five names give a content width of 400, which scrolls inside the 320 wide strip.
    tabarScroll->setContentSize({kTabWidth * static_cast<double>(names.size()), 44});
    std::shared_ptr<ui::Button> first;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The 70 wide button sits 5 in from its slot's left edge: the third tab runs from 165 to
        // 235 and the fourth starts at 245.
        auto tab = std::make_shared<ui::Button>(gfx::Rect{kTabWidth * static_cast<double>(i) + 5, 8, 70, 30});
        tab->setTitle(names[i].stringValue(), ui::ControlStateNormal);
        tab->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
        tab->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
        tab->setAlpha(kTabAlpha);
        tab->addTarget([this](ui::Control& sender) { selectType(static_cast<ui::Button&>(sender)); },
                       ui::ControlEventTouchUpInside, weak_from_this());
        tabarScroll->addSubview(tab);
        if (!first) first = tab;
    }
    // Selecting the first tab also starts loading its items. With no names nothing is selected and
    // the present rows stay.
    if (first) selectType(*first);
}

void SourcesInformationViewController::selectType(ui::Button& sender) {
    // The old tab is reset before the new one is highlighted, so tapping the tab already selected
    // leaves it highlighted.
    if (ReadButton) {
        ReadButton->setAlpha(kTabAlpha);
        ReadButton->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
    }
    sender.setAlpha(1);
    sender.setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    ReadButton = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
    // Back to the top, since the first page of another category is about to replace the rows.
    if (table_list) table_list->setContentOffset({0, 0});
    const ns::Value& ids = currentPlatform() != 0 ? types_.sinaTypeDic : types_.tencentTypeDic;
    // Set before beginLoadData, whose worker reads sourceType_ to build the request.
    sourceType_ = ids[sender.titleLabel().text()].intValue();
    beginLoadData(0);
}
