/*
 * Loads and shows the follower figures of the current account for one of three periods. A period
 * button, an account change or a new authorization sets the state and calls firstCheckHud(), which
 * runs beginLoadData() on a worker and hands its rows and result word to endLoadData(). That word
 * decides between hiding the overlay, showing an error and offering authorization; the table is
 * then reloaded from dateSourceArray_. dateText_ holds the chosen period and steers the buttons,
 * the request and the row texts alike.
 */
#include "Classes/Menu/Config/FansAnalysisViewController.h"

#include <exception>

#include "Classes/Menu/Config/FansAnalysisRows.h"
#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/FansAuthorizeViewcontroller.h"
#include "Share_View/ScreenWork.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr const char* kCellIdentifier = "FansAnalysisCell";

// These codes differ from the buttons' tags, where 2 is the last days and 0 is yesterday. An
// unknown period counts as today.
int periodCode(const std::string& period) {
    if (period == "yesterday") return 2;
    if (period == "week") return 3;
    return 1;
}

// The analysis of a Sina account under its stored authorization.
FansAnalysisViewController::Loaded sinaFigures(const ns::Value& token, const std::string& period) {
    // The stored authorization is handed over before the figures are requested; if either call
    // fails, no request is made.
    if (!Service::saveSinaAccessToken_Expires_UID(token["access"].stringValue(), token["expires_in"].stringValue(),
                                                  token["uid"].stringValue()) ||
        !Service::setSinaUid(token["uid"].stringValue()))
        return {ns::Value::array(), "no"};
    const int code = periodCode(period);
    const ns::Value reply = Service::getSinaAnalysis(code);
    if (reply.isAbsent()) return {ns::Value::array(), "no"};
    return {code == 3 ? FansAnalysisRows::fromDays(reply) : FansAnalysisRows::fromDay(reply), "OK"};
}

// A Sina account without authorization: is it big enough to be offered one?
std::string offerFor(const ns::Value& account) {
    const auto data = OverallData::sharedOverallData();
    const std::uint64_t uid = static_cast<std::uint64_t>(account["name"].longLongValue());
    std::shared_ptr<User> user;
    try {
        user = data->bCheckSian2() ? data->sinaWeibo2_tools()->getUserShow(uid) : data->sinaWeibo_tools()->getUserShow(uid);
    } catch (const std::exception& e) {
        ns::log::warn("fans analysis: the user look-up failed: {}", e.what());
    }
    // A look-up that threw or found nobody gives "", which ends in an empty table without an
    // alert. Otherwise 999 followers give "notfollower" and 1000 give "authorize".
    if (!user) return "";
    return user->followers_count >= 1000 ? "authorize" : "notfollower";
}

}  // namespace

FansAnalysisViewController::~FansAnalysisViewController() { detachTable(); }

void FansAnalysisViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    // changeAccount() touches the table and the buttons, so they are built before its notice is
    // observed.
    initView();
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(weak_from_this(), "ChangeBase_analysis", [this](const ns::Notification&) { changeAccount(); });
    center.addObserver(weak_from_this(), "weifenxi", [this](const ns::Notification&) { authorizeFans(); });
}

void FansAnalysisViewController::viewWillAppear(bool animated) {
    BaseMenuViewController::viewWillAppear(animated);
    // The flag keeps an empty or failed first load from repeating each time the screen reappears.
    if (checkedSinceLoad_ || dateSourceArray_.size() != 0) return;
    checkedSinceLoad_ = true;
    firstCheckHud();
}

void FansAnalysisViewController::viewDidUnload() {
    // The notices stop with the view: a view loaded again with nothing to show checks the account again, which
    // also finds an authorization given meanwhile.
    checkedSinceLoad_ = false;
    detachTable();
    TodayButton.reset();
    YesdayButton.reset();
    RecentFiftyButton.reset();
    BaseMenuViewController::viewDidUnload();
}

// Runs from viewDidUnload() and from the destructor; a second call finds no table and returns.
// Clearing both links first keeps a table still held elsewhere from calling this screen.
void FansAnalysisViewController::detachTable() {
    if (!table_list) return;
    table_list->setDelegate({});
    table_list->setDataSource({});
    table_list.reset();
}

// Adds the button to the view itself; the returned pointer is kept so that showSelectedPeriod()
// can restyle it. checkDateSource() tells the buttons apart by their tag.
std::shared_ptr<ui::Button> FansAnalysisViewController::periodButton(const std::string& title, const gfx::Rect& frame,
                                                                     int tag) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(gfx::Color::darkGray());
    button->setTag(tag);
    button->addTarget([this](ui::Control& sender) { checkDateSource(static_cast<ui::Button&>(sender)); },
                      ui::ControlEventTouchUpInside, weak_from_this());
    view()->addSubview(button);
    return button;
}

void FansAnalysisViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getAlyImage();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("微分析"));
    auto strip = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 41});
    strip->setImage(images.aly_backImage());
    view()->addSubview(strip);
    TodayButton = periodButton("今天", {0, 3, 100, 37}, 1);
    YesdayButton = periodButton("昨天", {106, 0, 100, 37}, 0);
    RecentFiftyButton = periodButton("最近15天", {209, 0, 100, 37}, 2);

    auto header = std::make_shared<ui::ImageView>(gfx::Rect{0, 41, 320, 27});
    header->setImage(images.aly_headbackImage());
    for (const auto& [text, x] : {std::pair{"日期", 37.0}, std::pair{"粉丝", 201.0}}) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{x, 3, 42, 21});
        label->setText(text);
        label->setTextColor(gfx::Color::gray());
        label->setBackgroundColor(gfx::Color::clear());
        header->addSubview(label);
    }
    view()->addSubview(header);

    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 66, 320, 350});
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);
    showSelectedPeriod();
}

void FansAnalysisViewController::showSelectedPeriod() {
    const auto selected = OVerallimage::sharedOVerallimage().aly_buttonImage();
    for (const auto& [button, period] :
         {std::pair{TodayButton, "today"}, std::pair{YesdayButton, "yesterday"}, std::pair{RecentFiftyButton, "week"}}) {
        if (!button) continue;
        const bool chosen = dateText_ == period;
        button->setBackgroundImage(chosen ? selected : nullptr);
        button->setAlpha(chosen ? 1.0 : 0.5);
    }
}

void FansAnalysisViewController::checkDateSource(ui::Button& sender) {
    dateText_ = sender.tag() == 2 ? "week" : sender.tag() == 1 ? "today" : "yesterday";
    showSelectedPeriod();
    firstCheckHud();
}

void FansAnalysisViewController::firstCheckHud() {
    // Undoes what defaultErrorMsg() may have left on the same overlay: the picture, the shape and
    // the error text.
    if (HUD) {
        HUD->setSquare(true);
        HUD->setMode(kit::ProgressOverlayMode::Indeterminate);
        HUD->setLabelText("正在进行分析...");
        HUD->setDetailsLabelText("");
        HUD->show(true);
    }
    // Both values are fixed before the worker starts, so a tap during the load can't change the
    // period it asks for. The authorization flag is cleared at once and so counts for one load
    // only.
    const std::string period = dateText_;
    const bool justAuthorized = bCheckAuthorize;
    bCheckAuthorize = false;
    runOnWorkerThenMain(
        std::static_pointer_cast<FansAnalysisViewController>(shared_from_this()),
        [period, justAuthorized, self = std::weak_ptr<FansAnalysisViewController>(
                                     std::static_pointer_cast<FansAnalysisViewController>(shared_from_this()))] {
            try {
                // The lambda holds a weak pointer and locks it for the duration of the load. If
                // the screen is gone, or the load throws, control falls through to the "no" below.
                if (auto alive = self.lock()) return alive->beginLoadData(period, justAuthorized);
            } catch (const std::exception& e) {
                ns::log::warn("fans analysis: {}", e.what());
            }
            return Loaded{ns::Value::array(), "no"};
        },
        [](FansAnalysisViewController& screen, Loaded loaded) { screen.endLoadData(loaded); });
}

// Runs on the worker and touches no views or members; what it finds goes back in the Loaded value.
// The result is "OK" with the rows, "no" for a failure, "" for nothing to say, or a word from
// offerFor().
FansAnalysisViewController::Loaded FansAnalysisViewController::beginLoadData(const std::string& period,
                                                                             bool justAuthorized) const {
    const auto data = OverallData::sharedOverallData();
    const ns::Value account = data->usedUserDic();
    if (account.isAbsent()) return {ns::Value::array(), ""};
    // Type 0 is a Tencent account, whose reply is used as the rows directly; a reply that isn't a
    // list becomes an empty one, still with "OK".
    if (data->nUsedType() == 0) {
        const ns::Value rows = Service::getWeiboAnalysis(
            ns::Value::dictionary({{"account", account["name"]}, {"doParam", ns::Value(period)}}));
        if (rows.isAbsent()) return {ns::Value::array(), "no"};
        return {rows.isArray() ? rows : ns::Value::array(), "OK"};
    }
    const ns::Value token = FansAnalysisToken::forUser(account["name"].stringValue());
    if (!token.isAbsent()) return sinaFigures(token, period);
    // Just after an authorization, a missing token must not lead to the same offer again.
    if (justAuthorized) return {ns::Value::array(), ""};
    return {ns::Value::array(), offerFor(account)};
}

void FansAnalysisViewController::endLoadData(const Loaded& loaded) {
    // Replaced even on failure, so figures of the former period or account don't stay in the
    // table.
    dateSourceArray_ = loaded.rows;
    if (loaded.result == "no") {
        // This path hides the overlay itself, two seconds later, so that its text can be read;
        // other results hide it at once.
        defaultErrorMsg();
    } else {
        if (HUD) HUD->hide(true);
        if (loaded.result == "notfollower")
            OverallMsg::sharedOverallMsg().showPromptMain("粉丝数不足1000无法提供此服务！");
        else if (loaded.result == "authorize")
            OverallMsg::sharedOverallMsg().showSelectPrompt_delegatetag("此功能需要重新授权是否授权",
                                                                        sharedAs<ui::AlertViewDelegate>());
    }
    if (table_list) table_list->reloadData();
}

void FansAnalysisViewController::defaultErrorMsg() {
    if (!HUD) return;
    HUD->setSquare(false);
    HUD->setCustomView(std::make_shared<ui::ImageView>(gfx::imageNamed("37x-Checkwrong.png")));
    HUD->setMode(kit::ProgressOverlayMode::CustomView);
    HUD->setLabelText("网络异常,请稍后再试");
    HUD->hide(true, 2.0);
}

// dateText_ must be set before the two calls that read it. numberofRows stays 0 until the table
// asks for its row count again.
void FansAnalysisViewController::changeAccount() {
    if (table_list) table_list->setContentOffset({0, 0});
    dateText_ = "today";
    showSelectedPeriod();
    numberofRows = 0;
    firstCheckHud();
}

// The flag tells the load started here that the user has just authorized, so a missing token makes
// no new offer.
void FansAnalysisViewController::authorizeFans() {
    bCheckAuthorize = true;
    firstCheckHud();
}

void FansAnalysisViewController::accountListButton() {
    nTypeChange = 3;
    BaseMenuViewController::accountListButton();
}

void FansAnalysisViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1) return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FansAuthorizeViewcontroller>(), true);
}

int FansAnalysisViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    static const ns::DateFormatter hour("HH");
    // Stored as well as returned, because the cells count back from it. The hour is read anew at
    // each call, so a reload for "today" can gain a row.
    numberofRows = FansAnalysisRows::rowCount(dateText_, static_cast<int>(dateSourceArray_.size()),
                                              ns::Value(hour.format(ns::Clock::now())).intValue());
    return numberofRows;
}

std::shared_ptr<ui::TableViewCell> FansAnalysisViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    // The row's own parts go; the cell's text label, which shows the date, stays.
    for (const auto& subview : std::vector(cell->contentView().subviews()))
        if (subview.get() != &cell->textLabel()) subview->removeFromSuperview();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto& images = OVerallimage::sharedOVerallimage();
    auto background = std::make_shared<ui::View>(cell->bounds());
    background->setBackgroundColor(gfx::Color::patternImage(images.aly_rowImage()));
    cell->setBackgroundView(background);
    // Cleared here, since the early return below would otherwise leave a reused cell's old date.
    cell->textLabel().setText("");
    // Shows the latest entry first: with 10 rows, row 0 reads entry 9 and row 9 reads entry 0. If
    // only 9 entries were loaded at 9 o'clock, row 0 finds no entry 9 and stays blank but for its
    // background.
    const int entry = numberofRows - 1 - indexPath.row;
    if (entry < 0 || entry >= static_cast<int>(dateSourceArray_.size())) return cell;
    const ns::Value& row = dateSourceArray_[static_cast<std::size_t>(entry)];

    cell->textLabel().setBackgroundColor(gfx::Color::clear());
    cell->textLabel().setText(FansAnalysisRows::dateText(dateText_, row));
    auto fans = std::make_shared<ui::Label>(gfx::Rect{160, 0, 120, 36});
    fans->setBackgroundColor(gfx::Color::clear());
    fans->setText(FansAnalysisRows::fansText(row));
    fans->setTextAlignment(dateText_ == "week" ? gfx::TextAlignment::Left : gfx::TextAlignment::Center);
    cell->contentView().addSubview(fans);

    const auto growth = FansAnalysisRows::growth(row);
    auto badge = std::make_shared<ui::Label>(gfx::Rect{260, 6, 43, 20});
    badge->setTextColor(gfx::Color::white());
    badge->setAdjustsFontSizeToFitWidth(true);
    badge->setTextAlignment(gfx::TextAlignment::Center);
    badge->setText(growth.text);
    // An unchanged figure has no text, so a clear background makes its badge invisible.
    switch (growth.badge) {
        case FansAnalysisRows::Badge::None: badge->setBackgroundColor(gfx::Color::clear()); break;
        case FansAnalysisRows::Badge::Rise:
            badge->setBackgroundColor(gfx::Color::patternImage(images.aly_addImage()));
            break;
        case FansAnalysisRows::Badge::Fall:
            badge->setBackgroundColor(gfx::Color::patternImage(images.aly_reduceImage()));
            break;
    }
    cell->contentView().addSubview(badge);
    return cell;
}
