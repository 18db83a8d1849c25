/*
 * Builds a drop-down panel of account tiles and turns a tap into a change of the session's
 * account. Each row is built from the account lists as they stand, and a tile keeps just its
 * index, which is looked up again when it is tapped. The switcher writes the record and its
 * posting identity to the shared session data first and then quits, so screens that hear the
 * notices read the new account. The picker at the end reuses the panel but sends the record out
 * instead.
 */
#include "Share_View/NewBaseAccountListViewController.h"

#include <string>

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/AccountSections.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// The position is the nTypeChange value: 0 gives "ChangeBase_sent" and 10 gives
// "ChangeBase_myweibo_userInfo". Inserting or reordering entries would send existing presenters'
// notices to other screens, so new ones belong at the end.
constexpr const char* kChangeNotices[] = {
    "ChangeBase_sent",           "ChangeBase_broad",           "ChangeBase_record",
    "ChangeBase_analysis",       "ChangeBase_sources",         "ChangeBase_myweibo_record",
    "ChangeBase_myweibo_mention", "ChangeBase_weibohome",      "ChangeBase_weiboprivate",
    "ChangeBase_weibobroadcast", "ChangeBase_myweibo_userInfo",
};

const gfx::Color kTileText = gfx::Color::rgb255(129, 129, 129);

// The panel covers the screen below the status bar, as the navigation stack it opens over does, so its list ends
// at the screen's foot.
gfx::Size panelSize() { return ui::Screen::main().applicationFrame().size; }

std::shared_ptr<ui::Label> tileName(const gfx::Rect& frame, const std::string& text, double fontSize) {
    auto name = std::make_shared<ui::Label>(frame);
    name->setText(text);
    name->setFont(gfx::Font::systemFontOfSize(fontSize));
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setBackgroundColor(gfx::Color::clear());
    name->setTextColor(kTileText);
    return name;
}

// The corner radius alone does not clip an image view's picture; masking to the bounds is what
// cuts its corners.
std::shared_ptr<ui::ImageView> rounded(std::shared_ptr<ui::ImageView> view) {
    view->layer().setCornerRadius(5);
    view->layer().setMasksToBounds(true);
    return view;
}

}  // namespace

NewBaseAccountListViewController::NewBaseAccountListViewController() = default;

NewBaseAccountListViewController::~NewBaseAccountListViewController() {
    // accoutTable() hands out shared ownership, so the list can outlive this controller; clearing
    // the delegate stops it from calling back here.
    if (accoutTable_) accoutTable_->setDelegate({});
}

std::optional<std::string> NewBaseAccountListViewController::changeNotice(int nTypeChange) {
    // With eleven entries, -1 and 11 both give nothing, and Quit then posts "ChangeBase" alone.
    if (nTypeChange < 0 || nTypeChange >= static_cast<int>(std::size(kChangeNotices))) return std::nullopt;
    return kChangeNotices[nTypeChange];
}

void NewBaseAccountListViewController::loadView() {
    OVerallimage::sharedOVerallimage().getAccountImage();
    const gfx::Size size = panelSize();
    auto panel = std::make_shared<ui::View>(gfx::Rect{{0, -100}, size});
    // The clear background (the navigation bar above the list shows through) closes the panel at a touch.
    auto outside = std::make_shared<ui::Control>(gfx::Rect{{0, 0}, size});
    outside->setBackgroundColor(gfx::Color::clear());
    outside->addTarget([this](ui::Control&) { touchOutside(); }, ui::ControlEventTouchDown, weak_from_this());
    // Added before the list, which viewDidLoad puts on top, so touches on the list do not reach
    // this backdrop.
    panel->addSubview(outside);
    setView(panel);
}

// The list gives up from its height the 44 points it starts down: in a panel 460 points high it is
// 416 high and ends exactly at the foot.
void NewBaseAccountListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Right under the navigation bar, so nothing of the page behind shows between the two.
    accoutTable_ = std::make_shared<ui::TableView>(gfx::Rect{0, 44, 320, panelSize().height - 44});
    accoutTable_->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    accoutTable_->setOpaque(true);
    accoutTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // shared_from_this needs a controller already held by a shared_ptr, so the view must not be
    // loaded from a constructor.
    const auto self = std::static_pointer_cast<NewBaseAccountListViewController>(shared_from_this());
    accoutTable_->setDataSource(self);
    accoutTable_->setDelegate(self);
    view()->addSubview(accoutTable_);
}

void NewBaseAccountListViewController::viewDidUnload() {
    if (accoutTable_) {
        accoutTable_->setDelegate({});
        accoutTable_->removeFromSuperview();
    }
    // From here accoutTable() returns null until the view is loaded again.
    accoutTable_.reset();
    ui::ViewController::viewDidUnload();
}

// Asking for the view comes first because loading it creates the list that is reloaded at the end.
// Alpha and frame are put back to their starting values before the animation, so a panel that
// hideView moved away drops down the same way as a new one.
void NewBaseAccountListViewController::showView() {
    auto& panel = *view();
    const gfx::Size size = panelSize();
    panel.setAlpha(0);
    panel.setFrame({{0, -100}, size});
    ui::View::animate(0.3, 0, ui::AnimationOptionCurveEaseIn, [&panel, size] {
        panel.setAlpha(1);
        panel.setFrame({{0, 0}, size});
    });
    // Reloading at each showing picks up accounts added or removed while the panel was hidden.
    accoutTable_->reloadData();
}

// A centre at y -500 puts a 460-point panel between -730 and -270, wholly above the screen. The
// view stays in its superview, so showView can bring it back without adding it again.
void NewBaseAccountListViewController::hideView() {
    auto& panel = *view();
    panel.setAlpha(0);
    panel.setCenter({160, -500});
}

void NewBaseAccountListViewController::touchOutside() {
    hideView();
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
}

// Records are matched by name alone, so a changed nickname or picture does not lose the mark. When
// the session has no account, no record matches.
bool NewBaseAccountListViewController::checkUsingAccount(const ns::Value& record) {
    const ns::Value current = OverallData::sharedOverallData()->usedUserDic();
    return current.isDictionary() && record["name"].stringValue() == current["name"].stringValue();
}

std::shared_ptr<ui::View> NewBaseAccountListViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                           int section) {
    return AccountSections::headerView(section);
}

// One row holds a whole service: a colour strip at the left, a sideways scrolling strip of tiles,
// and a dividing line at the foot.
std::shared_ptr<ui::TableViewCell> NewBaseAccountListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->contentView().setBackgroundColor(gfx::Color::rgb255(235, 235, 235));
    }
    // A reused cell still holds the views of the row it last showed; left in place, they would lie
    // under the new tiles and pile up with each reload.
    auto& content = cell->contentView();
    while (!content.subviews().empty()) content.subviews().back()->removeFromSuperview();
    cell->textLabel().setText("");
    cell->imageView().setImage(nullptr);

    const bool sina = indexPath.section == 0;
    const AccountSection* section = AccountSections::section(indexPath.section);
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 16, 74});
    strip->setBackgroundColor(section->colour);
    content.addSubview(strip);
    const ns::Value accounts = AccountSections::accounts(indexPath.section);
    // A list that is not an array counts as empty and ends in the "无账号" tile below.
    const std::size_t count = accounts.isArray() ? accounts.size() : 0;
    auto tiles = std::make_shared<ui::ScrollView>(gfx::Rect{16, 0, 300, 80});
    // Three accounts give 225 points while the last tile ends at 26 + 140 + 50 = 216. The content
    // outgrows the 300-point strip from the fifth account, at 375.
    tiles->setContentSize({75.0 * static_cast<double>(count), 80});
    const auto placeholder = OVerallimage::sharedOVerallimage().log_image();
    for (std::size_t i = 0; i < count; ++i) {
        const ns::Value& account = accounts[i];
        auto tile = std::make_shared<ui::Button>(gfx::Rect{26 + 70.0 * static_cast<double>(i), sina ? 5.0 : 0.0, 50, 80});
        tile->setBackgroundColor(gfx::Color::clear());
        // The tag is the tile's only link to its account; tappedAccount turns it back into a
        // record.
        tile->setTag(static_cast<int>(i));
        // Both handlers are virtual, so a subclass changes what a tile does without building cells
        // of its own. The cast holds because the sender is the button made here.
        tile->addTarget(
            [this, sina](ui::Control& sender) {
                auto& button = static_cast<ui::Button&>(sender);
                sina ? sinaChangeAccount(button) : tencentChangeAccount(button);
            },
            ui::ControlEventTouchUpInside, weak_from_this());
        auto avatar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 50, 50});
        // An address ending in "/50" is requested with "/180" instead, and the placeholder fills
        // the tile meanwhile.
        kit::ImageCache::shared().setImageWithURL(
            *avatar, ns::replaceAll(account["head"].stringValue(), "/50", "/180"), placeholder);
        tile->addSubview(sina ? avatar : rounded(avatar));
        tile->addSubview(sina ? tileName({-2, 50, 55, 24}, account["nickname"].stringValue(), 11)
                              : tileName({0, 50, 50, 24}, account["nickname"].stringValue(), 12));
        if (checkUsingAccount(account)) {
            // The mark hangs 3 points over the avatar's left edge. It goes on the tile, after the
            // avatar, because inside a rounded avatar the mask would cut that edge off.
            auto mark = std::make_shared<ui::ImageView>(gfx::Rect{-3, 35, 19, 19});
            mark->setImage(gfx::imageNamed("user_btn.png"));
            tile->addSubview(mark);
        }
        tiles->addSubview(tile);
    }
    if (count == 0) {
        // No target is added, so a tap on this tile changes nothing.
        auto none = std::make_shared<ui::Button>(gfx::Rect{26, 0, 50, 80});
        auto picture = rounded(std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 50, 50}));
        picture->setImage(gfx::imageNamed("none_aacount.png"));
        none->addSubview(picture);
        none->addSubview(tileName({-2, 50, 55, 24}, "无账号", 11));
        tiles->addSubview(none);
    }
    content.addSubview(tiles);
    // Takes the last point of the 75-point row, just under the 74-point colour strip.
    auto line = std::make_shared<ui::View>(gfx::Rect{0, 74, 320, 1});
    line->setBackgroundColor(gfx::Color::rgb255(198, 198, 198));
    content.addSubview(line);
    return cell;
}

// The list is read afresh and may have shrunk since the tile was built, hence the range check.
// Callers recognise the empty result by its not being a dictionary.
ns::Value NewBaseAccountListViewController::tappedAccount(int section, const ui::Button& sender) {
    const ns::Value accounts = AccountSections::accounts(section);
    const int index = sender.tag();
    if (!accounts.isArray() || index < 0 || static_cast<std::size_t>(index) >= accounts.size()) return {};
    return accounts[static_cast<std::size_t>(index)];
}

// With two Tencent accounts, rows 1 and 2 give them, row 3 computes 3 - 2 - 2 = -1 and gives
// nothing, and row 4 computes 0, the first Sina account. Row 0 computes -4 and gives nothing
// either.
ns::Value NewBaseAccountListViewController::accountAtRow(int row) {
    const auto data = OverallData::sharedOverallData();
    const auto& tencent = data->tencentAccountList();
    const auto& sina = data->sinaAccountList();
    const int tencentCount = static_cast<int>(tencent.size());
    if (row >= 1 && row <= tencentCount) return tencent[static_cast<std::size_t>(row - 1)];
    const int sinaIndex = row - tencentCount - 2;
    if (sinaIndex >= 0 && static_cast<std::size_t>(sinaIndex) < sina.size())
        return sina[static_cast<std::size_t>(sinaIndex)];
    return {};
}

void NewBaseAccountListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& indexPath) {
    const ns::Value record = accountAtRow(indexPath.row);
    if (!record.isDictionary()) return;
    const auto data = OverallData::sharedOverallData();
    data->setUsingAccount(record);
    data->setSychronousAccountDic({});
    data->clearTimeInterval();
    Quit();
}

void NewBaseAccountListViewController::sinaChangeAccount(ui::Button& sender) { changeAccount(0, sender); }

void NewBaseAccountListViewController::tencentChangeAccount(ui::Button& sender) { changeAccount(1, sender); }

// The session is fully updated before the quit is queued, since the notices make screens read it.
void NewBaseAccountListViewController::changeAccount(int section, const ui::Button& sender) {
    const ns::Value record = tappedAccount(section, sender);
    if (!record.isDictionary()) return;
    const auto data = OverallData::sharedOverallData();
    data->setUsingAccount(record);
    // Each service keeps its own identities, grouped under the account's name.
    const ns::Value identities =
        (section == 0 ? data->SinaAcountSourceDic() : data->TencentAcountSourceDic())[record["name"].stringValue()];
    ns::Value chosen;
    // The first identity with selectType 1 wins; if none has it, chosen stays empty.
    for (const auto& [name, identity] : identities.members())
        if (identity["selectType"].intValue() == 1) {
            chosen = identity;
            break;
        }
    // An account without a chosen identity posts through the built-in one, and is the one shown.
    data->setUsingAccount_AccountSourceDic(record, chosen);
    data->setSychronousAccountDic({});
    data->clearTimeInterval();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    // Holding the controller weakly means a panel released before this block runs is neither kept
    // alive nor called.
    ns::performOnMain([weak] {
        if (auto self = std::static_pointer_cast<NewBaseAccountListViewController>(weak.lock())) self->Quit();
    });
}

// The screen's own notice goes out before the general one, and the panel hides last. As
// nTypeChange_ starts at 0, a presenter that never sets it gets "ChangeBase_sent".
void NewBaseAccountListViewController::Quit() {
    auto& centre = ns::NotificationCenter::defaultCenter();
    if (const auto notice = changeNotice(nTypeChange_)) centre.post(*notice);
    centre.post("ChangeBase");
    hideView();
}

void CustomSourceAccountListViewController::sinaChangeAccount(ui::Button& sender) { pick(0, sender); }

void CustomSourceAccountListViewController::tencentChangeAccount(ui::Button& sender) { pick(1, sender); }

// The record is captured by value at the tap, so a later change of the lists cannot alter which
// account is reported.
void CustomSourceAccountListViewController::pick(int section, const ui::Button& sender) {
    const ns::Value record = tappedAccount(section, sender);
    if (!record.isDictionary()) return;
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    ns::performOnMain([weak, record] {
        if (auto self = std::static_pointer_cast<CustomSourceAccountListViewController>(weak.lock()))
            self->Quit(record);
    });
}

void CustomSourceAccountListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath& indexPath) {
    const ns::Value record = accountAtRow(indexPath.row);
    if (record.isDictionary()) Quit(record);
}

// This overload hides the base Quit() and posts neither of its notices. The record is copied into
// a shared value so that observers can keep it after this call returns.
void CustomSourceAccountListViewController::Quit(const ns::Value& record) {
    ns::NotificationCenter::defaultCenter().post("ChangeCustomeSource", std::make_shared<ns::Value>(record));
    hideView();
}
