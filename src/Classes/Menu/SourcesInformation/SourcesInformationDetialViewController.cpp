/*
 * Shows one library item at a time and moves through the rows of sourcesArray by arrow, swipe or
 * timer. Every move goes through step, which shows a loaded item, fetches a further page, or stays
 * at an end with a message. index may point past the loaded rows while a page is on its way;
 * endLoadData then shows the item that arrived there or goes back to the last one. Thumbnail
 * requests and decoding belong to the page on display and are cancelled when it changes or the
 * screen disappears. The four posting buttons check the login before they hand over to poster_.
 */
#include "Classes/Menu/SourcesInformation/SourcesInformationDetialViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/FavouriteNotice.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Share_View/JSTwitterCoreTextView.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// Centred on the 320-point width: 30 left, 260 for the picture, 30 right.
const gfx::Rect kPictureFrame{30, 20, 260, 210};
constexpr double kAutoStepSeconds = 0.2;

}  // namespace

SourcesInformationDetialViewController::~SourcesInformationDetialViewController() {
    pageTimer_.cancel();
    // The cache knows this screen as a delegate by plain address, so its requests must be
    // withdrawn before the object is gone.
    kit::DataCache::shared().cancelForDelegate(this);
}

std::shared_ptr<SourcesInformationDetialViewController> SourcesInformationDetialViewController::self() {
    return std::static_pointer_cast<SourcesInformationDetialViewController>(shared_from_this());
}

void SourcesInformationDetialViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The button actions capture this directly; the weak owner goes along with them, so the
    // controls do not keep the screen alive.
    const std::weak_ptr<const void> owner = weak_from_this();
    navigationItem().setRightBarButtonItem(
        tappableImageItem("收藏", gfx::imageNamed("addFav.png"), {0, 0, 46, 29}, [this] { favBtnPressed(); }, owner));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, owner));
    initView();
}

void SourcesInformationDetialViewController::initView() {
    CustomTableCellView::checkPictureLoading();
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("详细页"));
    auto& images = OVerallimage::sharedOVerallimage();
    images.getSourcesImage();
    images.getBroadImage();
    poster_ = std::make_shared<LibraryItemPoster>(self());
    ui::View* host = navigationController() ? navigationController()->view().get() : view().get();
    HUD = kit::ProgressOverlay::initWithView(*host);

    const std::weak_ptr<const void> owner = weak_from_this();
    // The tag is the direction ChangePageButton expects: 0 on the left goes back, 1 on the right
    // goes forward.
    for (const auto& [x, tag, image] : {std::tuple{5.0, 0, images.sd_leftButtonImage()},
                                        std::tuple{290.0, 1, images.sd_rightButtonImage()}}) {
        auto arrow = std::make_shared<ui::Button>(gfx::Rect{x, 150, 23, 65});
        arrow->setImage(image, ui::ControlStateNormal);
        arrow->setTag(tag);
        arrow->addTarget([this, direction = tag](ui::Control&) { ChangePageButton(direction); },
                         ui::ControlEventTouchUpInside, owner);
        view()->addSubview(arrow);
    }
    photoImage_ = std::make_shared<ui::ImageView>(gfx::Rect{});
    photoImage_->setImage(images.sd_logImage());
    view()->addSubview(photoImage_);
    showImageButton_ = std::make_shared<ui::Button>(gfx::Rect{120, 100, 80, 80});
    showImageButton_->setBackgroundColor(gfx::Color::clear());
    showImageButton_->addTarget([this](ui::Control& sender) { showImage(static_cast<ui::Button&>(sender)); },
                                ui::ControlEventTouchDown, owner);
    showImageButton_->titleLabel().setText(LibraryItem::pictureAddress(shownItem()).value_or(""));
    showImageButton_->titleLabel().setHidden(true);  // it carries the address, for the tap
    view()->addSubview(showImageButton_);

    auto bar = std::make_shared<ui::ImageView>(gfx::Rect{0, 372, 320, 45});
    bar->setImage(images.sd_editbackImage());
    view()->addSubview(bar);
    using Action = void (SourcesInformationDetialViewController::*)();
    // Each row holds the left edge, the normal picture, the pressed picture and the method to
    // call. Four buttons of 80 points fill the width of 320.
    const std::tuple<double, gfx::Image::Ptr, gfx::Image::Ptr, Action> actions[] = {
        {0, images.sd_editButtonNorImage(), images.sd_editButtonImage(), &SourcesInformationDetialViewController::SentEdit},
        {80, images.sd_timeButtonNorImage(), images.sd_timeButtonImage(), &SourcesInformationDetialViewController::SentTime},
        {160, images.sd_sentButtonNorImage(), images.sd_sentButtonImage(),
         &SourcesInformationDetialViewController::SentImmediately},
        {240, images.sd_timeIntervalNorImage(), images.sd_timeIntervalImage(),
         &SourcesInformationDetialViewController::SetTimeInterval}};
    for (const auto& [x, normal, pressed, action] : actions) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 372, 80, 45});
        button->setImage(normal, ui::ControlStateNormal);
        button->setImage(pressed, ui::ControlStateHighlighted);
        // The method pointer is copied into the handler, which runs long after this loop and its
        // table are gone.
        button->addTarget([this, action = action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside,
                          owner);
        view()->addSubview(button);
    }
    // The text area ends 89 points above the bottom of the view: a view 416 high gives a height of
    // 97, from 230 down to 327.
    contentView_ = std::make_shared<ui::View>(gfx::Rect{0, 230, 320, view()->bounds().height() - 319});
    contentView_->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(contentView_);
    showContent(shownItem()["content"].stringValue());

    // One recognizer is made per direction. handleSwipeFrom acts on left and right; up and down
    // are recognised without moving.
    for (unsigned direction : {ui::SwipeRight, ui::SwipeLeft, ui::SwipeUp, ui::SwipeDown}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(
            [this](ui::GestureRecognizer& recognizer) { handleSwipeFrom(recognizer); }, owner);
        swipe->direction = direction;
        view()->addGestureRecognizer(swipe);
    }
}

void SourcesInformationDetialViewController::showContent(const std::string& text) {
    // Whatever the last item left is removed first, so the new text view is the first subview,
    // where contentTextView looks for it. The loop runs over a copy because each removal changes
    // the original list.
    for (const auto& subview : std::vector(contentView_->subviews())) subview->removeFromSuperview();
    const double width = view()->bounds().width();
    auto textView = std::make_shared<JSTwitterCoreTextView>(gfx::Rect{0, 0, width, 100});
    textView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    textView->setDelegate(std::static_pointer_cast<JSCoreTextViewDelegate>(self()));
    textView->setFontName("Helvetica");
    textView->setFontSize(15);
    textView->setTextColor(gfx::Color::black());
    textView->setHighlightColor(gfx::Color::rgb(0.8, 0.8, 0.8));
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setPaddingTop(10);
    textView->setPaddingLeft(10);
    textView->setText(text);
    gfx::Rect frame = textView->frame();
    // The measurement must use the font, size and paddings set above, or the frame would not fit
    // the text. The width loses 10 points on each side, so 320 leaves 300 for the lines.
    frame.size.height = JSCoreTextView::measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
        text, "Helvetica", 15, width - 20, 10, 10);
    textView->setFrame(frame);
    contentView_->addSubview(textView);
}

JSCoreTextView* SourcesInformationDetialViewController::contentTextView() const {
    if (!contentView_ || contentView_->subviews().empty()) return nullptr;
    return dynamic_cast<JSCoreTextView*>(contentView_->subviews().front().get());
}

void SourcesInformationDetialViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    reloadThumbPic();
}

void SourcesInformationDetialViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // A request still open would report to a screen no longer shown; viewWillAppear asks for the
    // thumbnail again on return.
    kit::DataCache::shared().cancelForDelegate(this);
    thumbnailDecoding_.cancel();
}

const ns::Value& SourcesInformationDetialViewController::shownItem() const {
    // Falls back to the item the screen was given when index does not point at one, for instance
    // while the next page loads. The result is a reference and should not be held across a change
    // of the array.
    return isItemAt(index) ? (*sourcesArray)[static_cast<std::size_t>(index)] : sourcesDetailDic;
}

// A row counts as an item when it lies within the array and is a dictionary. The sign is tested
// first, as a negative position cast to size_t would turn into a huge one.
bool SourcesInformationDetialViewController::isItemAt(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < sourcesArray->size() &&
           (*sourcesArray)[static_cast<std::size_t>(position)].isDictionary();
}

void SourcesInformationDetialViewController::reloadThumbPic() {
    // Thumbnails follow the user's picture loading setting. The fallback item from shownItem gets
    // no request here, since the row itself must be an item.
    if (!OverallData::sharedOverallData()->bCheckloadPic() || !isItemAt(index)) return;
    requestThumbnail((*sourcesArray)[static_cast<std::size_t>(index)]);
}

void SourcesInformationDetialViewController::requestThumbnail(const ns::Value& item) {
    // An item without a thumbnail address starts no request and keeps the placeholder picture.
    if (const auto thumbnail = LibraryItem::thumbnailAddress(item))
        kit::DataCache::shared().requestURL(*thumbnail, std::static_pointer_cast<kit::DataCacheDelegate>(self()),
                                            {.useCache = true, .retryFailed = true});
}

// The thumbnail is decoded by the picture decoder, no larger than the screen; the ticket goes with the screen and
// with the next page's thumbnail.
void SourcesInformationDetialViewController::dataDownloadDidFinish(const std::string&,
                                                                   const std::shared_ptr<const std::string>& data,
                                                                   bool) {
    thumbnailDecoding_ = gfx::PictureDecoder::shared().decodeLater(
        data, {ui::Screen::main().currentModeSize()}, [this](gfx::PictureDecoder::Result result) {
            // Data that cannot be decoded leaves the placeholder in place.
            if (!result.image || !photoImage_) return;
            photoImage_->setFrame(kPictureFrame);
            photoImage_->setImage(result.image);
            const gfx::Size size = result.image->size();
            // The tap area takes the decoded picture's own size, centred across the screen: a
            // width of 200 gives a left edge of (320 - 200) / 2 = 60. Its top of 20 matches
            // kPictureFrame.
            showImageButton_->setFrame({(320 - size.width) / 2, 20, size.width, size.height});
        });
}

void SourcesInformationDetialViewController::ChangePage() {
    if (!isItemAt(index)) return;
    const ns::Value item = (*sourcesArray)[static_cast<std::size_t>(index)];
    // The old request and decoding go before the new request is made, otherwise the previous
    // item's picture could arrive late and land on this page.
    kit::DataCache::shared().cancelForDelegate(this);
    thumbnailDecoding_.cancel();
    photoImage_->setImage(nullptr);
    photoImage_->setFrame(kPictureFrame);
    photoImage_->setImage(OVerallimage::sharedOVerallimage().sd_logImage());
    showContent(item["content"].stringValue());
    // The hidden label must follow the item, since showImage opens whatever address it holds.
    showImageButton_->titleLabel().setText(LibraryItem::pictureAddress(item).value_or(""));
    if (OverallData::sharedOverallData()->bCheckloadPic()) requestThumbnail(item);
}

// One step over the rows: the first item stops a step back; a step past the loaded items loads the next page
// while the rows end with "更多", and stops at the true end.
void SourcesInformationDetialViewController::step(int by) {
    // Take items in rows 0 to 2 and a "更多" row at 3. From index 2 a step forward gives 3, which is
    // no item, so index becomes 3 and a page is loaded; if row 3 is an item afterwards it is
    // shown, otherwise stayOnLastItem returns to 2.
    const int next = index + by;
    if (next < 0) {
        OverallMsg::sharedOverallMsg().showPrompt_delegatetag("已经是第一页", {});
        index = 0;
        return;
    }
    if (isItemAt(next)) {
        index = next;
        ChangePage();
        return;
    }
    if (!sourcesArray->empty() && LibraryItem::isMoreRow((*sourcesArray)[sourcesArray->size() - 1])) {
        // Moved ahead before the load, because endLoadData takes index as the row to show once the
        // page is in.
        index = next;
        beginLoadData(1);
        return;
    }
    stayOnLastItem();
}

void SourcesInformationDetialViewController::ChangePageButton(int tag) { step(tag == 0 ? -1 : 1); }

void SourcesInformationDetialViewController::Test() {
    pageTimer_.cancel();
    const std::weak_ptr<SourcesInformationDetialViewController> weak = self();
    // Each run moves one step and sets the next timer, so the stepping has no end of its own: it
    // goes on until pageTimer_ is cancelled or the screen is gone. The weak pointer keeps a
    // waiting timer from holding the screen.
    pageTimer_ = ns::performAfter(kAutoStepSeconds, [weak] {
        if (auto page = weak.lock()) {
            page->page();
            page->Test();
        }
    });
}

void SourcesInformationDetialViewController::page() { step(1); }

void SourcesInformationDetialViewController::handleSwipeFrom(ui::GestureRecognizer& recognizer) {
    const auto* swipe = dynamic_cast<ui::SwipeGestureRecognizer*>(&recognizer);
    if (!swipe) return;
    // Content follows the finger: a swipe to the left brings the next item, one to the right the
    // one before.
    if (swipe->direction == ui::SwipeLeft) step(1);
    if (swipe->direction == ui::SwipeRight) step(-1);
}

void SourcesInformationDetialViewController::stayOnLastItem() {
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag("到达最后一页", {});
    // Walks back over trailing rows that are no items. With 21 rows and no item in the last, 20 is
    // passed over and 19 chosen. An empty array starts at -1, which the maximum below lifts to 0.
    int last = static_cast<int>(sourcesArray->size()) - 1;
    while (last > 0 && !isItemAt(last)) --last;
    index = std::max(0, last);
    // endLoadData also ends here when the page brought nothing for index, with the loading overlay
    // still up.
    if (HUD) HUD->hide(true);
}

void SourcesInformationDetialViewController::beginLoadData(int next) {
    showLoading("获取新信息");
    // A 0 starts over from an empty array, and any other value continues after the rows held.
    if (next == 0) *sourcesArray = ns::Value::array();
    // Worked out before the worker starts, so that the worker gets a plain number and never reads
    // the array the main thread changes.
    const int page = LibraryItem::nextPage(sourcesArray->size());
    // The shared pointer keeps the screen alive until the page is delivered. After a standard
    // exception, or an answer that is no array, an empty page is delivered instead, so endLoadData
    // still takes the overlay down.
    ns::startWorker([self = self(), page] {
        std::string error;
        ns::Value items;
        try {
            items = self->loadPage(page, &error);
        } catch (const std::exception& e) {
            ns::log::warn("library item page: {}", e.what());
        }
        if (!items.isArray()) items = ns::Value::array();
        ns::performOnMain([self, items, error] { self->endLoadData(items, error); });
    });
}

// Runs on the worker. With an HF account the request carries that account's name and the current
// platform; otherwise it uses the configured default account and platform 1. Category, page and
// page size are sent as text.
ns::Value SourcesInformationDetialViewController::loadPage(int page, std::string* error) {
    const auto data = OverallData::sharedOverallData();
    const bool own = data->bCheckHFAccount();
    const std::string account =
        own ? data->usedUserDic()["name"].stringValue() : BuildSettings::shared().string("default_account_id");
    return Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
        account, std::to_string(sourceType), std::to_string(page), std::to_string(LibraryItem::kPageSize),
        own ? LibraryPosting::currentPlatform() : 1, error);
}

void SourcesInformationDetialViewController::endLoadData(const ns::Value& page, const std::string& error) {
    // An empty page is announced with the service's own error text if there is one, else as the
    // end of the information.
    if (page.empty()) OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "没有更多信息" : error);
    LibraryItem::appendPage(*sourcesArray, page);
    // index was set to the wanted row before the load, so this tells whether the page reached that
    // far.
    if (!isItemAt(index)) {
        stayOnLastItem();
        return;
    }
    ChangePage();
    if (HUD) HUD->hide(true);
}

void SourcesInformationDetialViewController::favBtnPressed() {
    if (!isItemAt(index)) return;
    const auto notice = FavouriteNotice::show("正在收藏...", "收藏成功", "收藏失败");
    // The notice shown just before is handed to the service as the target of the request, and the
    // item is named by its "cid".
    Service::saveFavoriteContent_Tager_ErrorMsg((*sourcesArray)[static_cast<std::size_t>(index)]["cid"].stringValue(),
                                                notice, nullptr);
}

std::optional<ns::Value> SourcesInformationDetialViewController::postedItem() const {
    // There is nothing to post while index points past the loaded rows, so no item is given rather
    // than the fallback of shownItem.
    if (!isItemAt(index)) return std::nullopt;
    return (*sourcesArray)[static_cast<std::size_t>(index)];
}

void SourcesInformationDetialViewController::showLoading(const std::string& label) {
    if (!HUD) return;
    HUD->setLabelText(label);
    HUD->setDetailsLabelText("请稍后...");
    HUD->show(true);
}

void SourcesInformationDetialViewController::hideLoading() {
    if (HUD) HUD->hide(true);
}

namespace {

void showLogin() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoginShow();
}

}  // namespace

void SourcesInformationDetialViewController::SentImmediately() {
    // Sending at once and editing ask for any current account; SentTime is stricter and wants an
    // HF account as well.
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) return showLogin();
    poster_->SentImmediately();
}

void SourcesInformationDetialViewController::SetTimeInterval() {
    const auto data = OverallData::sharedOverallData();
    if (data->usedUserDic().isAbsent()) {
        // The message is for users whose login is not an HF account; the login screen opens in
        // both cases.
        if (!data->bCheckHFAccount()) OverallMsg::sharedOverallMsg().showPrompt_delegatetag("请登录鹤帆账号！", {});
        return showLogin();
    }
    poster_->SetTimeInterval();
}

void SourcesInformationDetialViewController::SentTime() {
    const auto data = OverallData::sharedOverallData();
    // Two cases end at the login: no current account, or one that is not an HF account. Just the
    // second check decides on the explanation, so an HF login without a current account goes to
    // the login screen without a message.
    if (data->usedUserDic().isAbsent() || !data->bCheckHFAccount()) {
        if (!data->bCheckHFAccount())
            OverallMsg::sharedOverallMsg().showPrompt_delegatetag("微博登录不支持定时功能，请登录HF账号！", {});
        return showLogin();
    }
    poster_->SentTime();
}

void SourcesInformationDetialViewController::SentEdit() {
    if (OverallData::sharedOverallData()->usedUserDic().isAbsent()) return showLogin();
    poster_->SentEdit();
}

void SourcesInformationDetialViewController::showImage(ui::Button& sender) {
    // An item without a picture address leaves the label empty, and the tap then does nothing.
    if (!sender.titleLabel().text().empty()) EGOPhotoViewController::showPhotoOfAddress(*this, sender.titleLabel().text());
}

void SourcesInformationDetialViewController::textView_linkTapped(JSCoreTextView&, const TextLink& link) {
    // Mail links are tried first; a link that was not opened as mail goes to the web view.
    if (MoiveWebViewController::openMailLink(link.URL)) return;
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->showWebView(link.URL);
}

void SourcesInformationDetialViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
