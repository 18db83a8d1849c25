/*
 * Shows the bound accounts of four services as rows of tiles and lets the user tick the ones to
 * broadcast to. `accountArray_` is the working copy: it is filled from the stored list or seeded
 * with the current account, changed by taps on tiles, and written back by the confirm button,
 * while the back arrow leaves without saving. The section number indexes the section table and the
 * tap handlers alike, so their orders must agree. Views keep no ticks of their own: a change
 * reloads the table, and each tile works out its mark again.
 */
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"

#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace {

using Kind = SynchronousAccountList::ServiceKind;

struct Section {
    const char* title;
    gfx::Color colour;
    Kind kind;
};

// The position here is the table's section number. Reordering the entries means reordering the
// handlers in `tile` and the numbers passed to `toggleTile` as well.
const Section kSections[] = {{"新浪微博账号", gfx::Color::rgb255(236, 78, 75), Kind::sina},
                             {"腾讯微博帐号", gfx::Color::rgb255(81, 154, 203), Kind::tencent},
                             {"网易微博账号", gfx::Color::rgb255(181, 54, 52), Kind::netease},
                             {"搜狐微博帐号", gfx::Color::rgb255(181, 195, 73), Kind::sohu}};

const gfx::Color kTileGrey = gfx::Color::rgb255(129, 129, 129);
const gfx::Color kRowGrey = gfx::Color::rgb255(235, 235, 235);

std::shared_ptr<ui::ImageView> avatar(const gfx::Rect& frame) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->layer().setCornerRadius(5);
    // The image is drawn square, so the rounded corners show only with clipping on.
    view->setClipsToBounds(true);
    return view;
}

Kind currentKind(const ns::Value& account) {
    // Anything but "QQ" counts as Sina: the current account is taken to belong to one of these two
    // services.
    return account["type"].stringValue() == "QQ" ? Kind::tencent : Kind::sina;
}

}  // namespace

void SynchronousAccountListViewController::loadView() { ui::ViewController::loadView(); }

void SynchronousAccountListViewController::viewDidLoad() {
    NewBaseAccountListViewController::viewDidLoad();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    images.getAccountImage();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    navigationItem().setRightBarButtonItem(tappableImageItem(
        "", gfx::imageNamed("mwb_url_Ok.png"), {0, 0, 47, 31}, [this] { synchronousButtonClick(); }, weak_from_this()));
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("选择关联帐号"));

    accoutTable()->setFrame({0, 0, 320, view()->bounds().size.height - 44});
    // The table's ticks are computed from the list this loads.
    getSynchronous();
}

void SynchronousAccountListViewController::viewDidUnload() {
    // Ticks not yet confirmed go with the list; when the view is loaded again, the stored list is
    // read afresh.
    accountArray_ = ns::Value();
    NewBaseAccountListViewController::viewDidUnload();
}

void SynchronousAccountListViewController::getSynchronous() {
    if (const auto stored = SynchronousAccountList::stored()) {
        accountArray_ = *stored;
        return;
    }
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    // Nothing is stored for a list of one target or none, so the current account alone is the
    // starting point. Ticking one more account makes two, the least that is saved.
    accountArray_ = ns::Value::array({SynchronousAccountList::targetOf(account, currentKind(account))});
}

void SynchronousAccountListViewController::saveSynchronous(const ns::Value& list) {
    SynchronousAccountList::save(list);
}

void SynchronousAccountListViewController::synchronousButtonClick() {
    // Saved before the screen is popped. If only one target is ticked, saving removes the stored
    // list.
    saveSynchronous(accountArray_);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void SynchronousAccountListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

ns::Value SynchronousAccountListViewController::boundList(int section) const {
    const auto data = OverallData::sharedOverallData();
    // `section` must be 0 to 3, as the table is indexed without a check. The list is fetched at
    // each call, so accounts bound or removed meanwhile show up at the next reload.
    switch (kSections[section].kind) {
        case Kind::sina: return data->sinaAccountList();
        case Kind::tencent: return data->tencentAccountList();
        case Kind::netease: return data->easeyAccountList();
        case Kind::sohu: return data->souhuAccountList();
    }
    return {};
}

bool SynchronousAccountListViewController::isTicked(const ns::Value& record, Kind kind) const {
    // The current account's tile is ticked by its name, whatever its binding is now.
    return checkUsingAccount(record) ||
           CheckAccount_AccountList(SynchronousAccountList::targetOf(record, kind), accountArray_);
}

bool SynchronousAccountListViewController::CheckAccount_AccountList(const ns::Value& record, const ns::Value& list) {
    return SelectAccountIndex_AccountList(record, list) >= 0;
}

int SynchronousAccountListViewController::SelectAccountIndex_AccountList(const ns::Value& record,
                                                                         const ns::Value& list) {
    return SynchronousAccountList::indexOf(record, list);
}

// A button's tag is the position of its account in the service's bound list, and the first
// argument is the section number.
void SynchronousAccountListViewController::sinaButtonClick(ui::Button& sender) { toggleTile(0, sender.tag()); }
void SynchronousAccountListViewController::tencentButtonClick(ui::Button& sender) { toggleTile(1, sender.tag()); }
void SynchronousAccountListViewController::easeButtonClick(ui::Button& sender) { toggleTile(2, sender.tag()); }
void SynchronousAccountListViewController::sohuButtonClick(ui::Button& sender) { toggleTile(3, sender.tag()); }

void SynchronousAccountListViewController::toggleTile(int section, int tag) {
    // Has to come first: `boundList` indexes the section table with `section`, and a negative tag
    // would turn into a huge index in the cast below.
    if (section < 0 || section >= 4 || tag < 0) return;
    const ns::Value record = boundList(section)[static_cast<std::size_t>(tag)];
    // The bound list is read again at the tap and may have changed since the tile was drawn, so
    // the entry is tested before it is used.
    if (!record.isDictionary()) return;
    const ns::Value target = SynchronousAccountList::targetOf(record, kSections[section].kind);
    const ns::Value account = OverallData::sharedOverallData()->usedUserDic();
    // A tap on the current account changes nothing, so it cannot be taken off the list here.
    if (SynchronousAccountList::sameTarget(target, SynchronousAccountList::targetOf(account, currentKind(account))))
        return;
    // Acts as a switch. With A and B ticked, a tap on B finds index 1 and removes it; the next tap
    // finds -1 and appends B at the end, so the list follows the order of ticking.
    const int index = SelectAccountIndex_AccountList(target, accountArray_);
    if (index < 0)
        accountArray_.append(target);
    else
        accountArray_.removeAt(static_cast<std::size_t>(index));
    // Redraws the tiles, which is how the mark appears or goes.
    if (accoutTable()) accoutTable()->reloadData();
}

int SynchronousAccountListViewController::numberOfSectionsInTableView(ui::TableView&) { return 4; }

// One row a service, however many accounts it has: they stand side by side in a scroll view inside
// the row.
int SynchronousAccountListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::View> SynchronousAccountListViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                                 int section) {
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 55});
    header->setBackgroundColor(kRowGrey);
    // As wide as the strip in the section's row and of the same colour, so header and row show one
    // continuous bar at the left.
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 16, 55});
    strip->setBackgroundColor(kSections[section].colour);
    header->addSubview(strip);
    auto title = std::make_shared<ui::Label>(gfx::Rect{20, 20, 100, 15});
    title->setText(kSections[section].title);
    title->setTextColor(gfx::Color::black());
    title->setFont(gfx::Font::systemFontOfSize(15));
    title->setBackgroundColor(gfx::Color::clear());
    header->addSubview(title);
    return header;
}

std::shared_ptr<ui::Button> SynchronousAccountListViewController::tile(int section, int index,
                                                                       const ns::Value& record) {
    const Kind kind = kSections[section].kind;
    // These two services keep the picture and the label under other field names, which the lines
    // below choose by.
    const bool multiPlat = kind == Kind::netease || kind == Kind::sohu;
    // Tiles are 50 wide and start every 70 points, which leaves a gap of 20: index 2 starts at 26
    // + 140 = 166.
    auto button = std::make_shared<ui::Button>(gfx::Rect{26.0 + 70 * index, 5, 50, 80});
    button->setBackgroundColor(gfx::Color::clear());
    // The handler gets nothing but the button, so the tag is what leads it back to the record.
    button->setTag(index);
    // Indexed by section, so it must keep the order of `kSections`; a swap would toggle an account
    // of another service.
    static constexpr void (SynchronousAccountListViewController::*kHandlers[])(ui::Button&) = {
        &SynchronousAccountListViewController::sinaButtonClick,
        &SynchronousAccountListViewController::tencentButtonClick,
        &SynchronousAccountListViewController::easeButtonClick, &SynchronousAccountListViewController::sohuButtonClick};
    // The lambda keeps its own copy of the member pointer. The cast holds because the target is
    // added to a `ui::Button`, which is therefore the sender.
    button->addTarget([this, handler = kHandlers[section]](
                          ui::Control& sender) { (this->*handler)(static_cast<ui::Button&>(sender)); },
                      ui::ControlEventTouchUpInside, weak_from_this());

    auto face = avatar({0, 0, 50, 50});
    // The picture covers much of the button; with interaction off, taps on it go to the button.
    // The label and the mark are treated the same way.
    face->setUserInteractionEnabled(false);
    // In Sina and Tencent addresses every "/50" is replaced, so one ending in "/50" is loaded with
    // "/180" at its end.
    const std::string url = multiPlat ? record["bind_extra"]["bind_head"].stringValue()
                                      : ns::replaceAll(record["head"].stringValue(), "/50", "/180");
    const auto placeholder = OVerallimage::sharedOVerallimage().log_image();
    // An empty or otherwise unusable address is not given to the image cache; the tile then keeps
    // the placeholder.
    if (ns::isWebAddress(url))
        kit::ImageCache::shared().setImageWithURL(*face, url, placeholder);
    else
        face->setImage(placeholder);
    button->addSubview(face);

    const bool sina = kind == Kind::sina;
    // Sina names get a wider, left-aligned label in a smaller font; at 60 points it reaches 10
    // past the button's own 50.
    auto name = std::make_shared<ui::Label>(gfx::Rect{0, 50, sina ? 60.0 : 50.0, 24});
    name->setText((multiPlat ? record["bind_nickname"] : record["nickname"]).stringValue());
    name->setTextColor(kTileGrey);
    name->setBackgroundColor(gfx::Color::clear());
    name->setFont(gfx::Font::systemFontOfSize(sina ? 11 : 12));
    name->setTextAlignment(sina ? gfx::TextAlignment::Left : gfx::TextAlignment::Center);
    name->setUserInteractionEnabled(false);
    button->addSubview(name);

    // The record is passed as bound, together with its service; `isTicked` brings it to stored
    // form before comparing.
    if (isTicked(record, kind)) {
        auto mark = std::make_shared<ui::ImageView>(gfx::Rect{-3, 35, 19, 19});
        mark->setImage(gfx::imageNamed("user_btn.png"));
        mark->setUserInteractionEnabled(false);
        button->addSubview(mark);
    }
    return button;
}

std::shared_ptr<ui::TableViewCell> SynchronousAccountListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Cell");
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto& content = cell->contentView();
    content.setBackgroundColor(kRowGrey);
    // Cells are reused, so what an earlier row put in has to go or tiles would pile up. The loop
    // runs over a copy because each removal changes the list of subviews.
    for (const auto& old : std::vector<std::shared_ptr<ui::View>>(content.subviews())) old->removeFromSuperview();
    cell->textLabel().setText("");
    cell->imageView().setImage(nullptr);

    const int section = indexPath.section;
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 16, 74});
    strip->setBackgroundColor(kSections[section].colour);
    content.addSubview(strip);

    // The scroll view starts where the strip ends, so tiles slide beside the coloured bar and not
    // over it.
    auto tiles = std::make_shared<ui::ScrollView>(gfx::Rect{16, 0, 300, 80});
    const ns::Value list = boundList(section);
    // A service without accounts gets a placeholder at the place of the first tile. It is a plain
    // view, not a button, so a tap on it toggles nothing.
    if (list.empty()) {
        auto none = std::make_shared<ui::View>(gfx::Rect{26, 0, 50, 80});
        auto picture = avatar({0, 0, 50, 50});
        picture->setImage(gfx::imageNamed("none_aacount.png"));
        none->addSubview(picture);
        auto label = std::make_shared<ui::Label>(gfx::Rect{0, 50, 60, 24});
        label->setText("   无账号");
        label->setFont(gfx::Font::systemFontOfSize(11));
        label->setTextColor(kTileGrey);
        label->setBackgroundColor(gfx::Color::clear());
        none->addSubview(label);
        tiles->addSubview(none);
    }
    const auto& records = list.items();
    for (std::size_t i = 0; i < records.size(); ++i) tiles->addSubview(tile(section, static_cast<int>(i), records[i]));
    // Counts 75 points an account. Five make 375, wider than the 300 shown, so the row scrolls,
    // and the last tile, from 306 to 356, can be reached. With no accounts the width is 0 and the
    // placeholder still shows without scrolling.
    tiles->setContentSize({75.0 * static_cast<double>(records.size()), 80});
    content.addSubview(tiles);

    // Added last so that it lies above the scroll view, which reaches down to 80 and would
    // otherwise cover the line at 74.
    auto separator = std::make_shared<ui::View>(gfx::Rect{0, 74, 320, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(198, 198, 198));
    content.addSubview(separator);
    return cell;
}

void SynchronousAccountListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
    // Rows themselves choose nothing, so a selection is undone at once; accounts are toggled by
    // the tile buttons.
    table.deselectRowAtIndexPath(indexPath, false);
}
