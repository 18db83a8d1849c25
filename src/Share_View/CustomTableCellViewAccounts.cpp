/*
 * Fills a table cell with one of several account or contact layouts, built from plain frames in
 * code. The account layouts start with clearContentView and then add fresh views to contentView,
 * so a call replaces the content instead of updating it. The two friend layouts work through
 * commView instead: one builds it, and both detach the old one first, which lets a cell move
 * between them. Taps go back to the screen through target objects, with the item's index stored on
 * the button.
 */
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

const gfx::Color kTileTextColor = gfx::Color::rgb255(129, 129, 129);

// What the strip shows of an account and does for it, by service code.
struct Service {
    // Both handlers stay null for a code that serviceOfCode does not know, so test them before
    // wiring a button.
    void (AccountStripTarget::*add)() = nullptr;
    void (AccountStripTarget::*remove)(ui::Button&) = nullptr;
    gfx::Color bar = gfx::Color::clear();
};

// Maps a service code to its handlers and bar colour. Codes outside 0 to 3 get null handlers and a
// clear bar, so the strip can still be drawn for them.
Service serviceOfCode(int code) {
    switch (code) {
        case 0:
            return {&AccountStripTarget::tenAddNewBtnClick, &AccountStripTarget::tencentDeleteClick,
                    gfx::Color::rgb255(81, 154, 203)};
        case 1:
            return {&AccountStripTarget::sinaAddNewBtnClick, &AccountStripTarget::sinaDeleteClick,
                    gfx::Color::rgb255(236, 78, 75)};
        case 2:
            return {&AccountStripTarget::easeAddNewBtnClick, &AccountStripTarget::easeDeleteClick,
                    gfx::Color::rgb255(181, 54, 52)};
        case 3:
            return {&AccountStripTarget::sohuAddNewBtnClick, &AccountStripTarget::sohuDeleteClick,
                    gfx::Color::rgb255(181, 195, 73)};
        default: return {};
    }
}

// Sina and Tencent records carry their own avatar and nickname; NetEase and Sohu entries are the server's.
bool isServerEntry(int code) { return code > 1; }

// Server entries keep the picture address nested in bind_extra. For the others the size part of
// the path is swapped, so an address ending in "/50" is requested as "/180".
std::string avatarOf(const ns::Value& account, int code) {
    if (isServerEntry(code)) return account["bind_extra"]["bind_head"].stringValue();
    return ns::replaceAll(account["head"].stringValue(), "/50", "/180");
}

// Takes the same split as avatarOf; a new service code has to suit both, since they read different
// keys from the same record.
std::string nameOf(const ns::Value& account, int code) {
    return account[isServerEntry(code) ? "bind_nickname" : "nickname"].stringValue();
}

// Masking is what makes the corner radius cut the image itself; without it the picture would keep
// its square corners.
std::shared_ptr<ui::ImageView> roundedSquare(const gfx::Rect& frame) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->layer().setMasksToBounds(true);
    view->layer().setCornerRadius(5);
    return view;
}

}  // namespace

// Lays out one service's accounts as a horizontal strip beside a coloured bar, or a single add
// tile if there are none. accounts must be in the order the target knows, because taps report only
// a position in it.
void CustomTableCellView::setScrollAccountListCell_btype_using_del_Targe(
    const ns::Value& accounts, int serviceCode, const std::string& usingName, bool deleteMode,
    const std::shared_ptr<AccountStripTarget>& target) {
    clearContentView();
    const Service service = serviceOfCode(serviceCode);
    auto strip = std::make_shared<ui::ScrollView>(gfx::Rect{16, 0, 300, 80});
    auto bar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 16, 74});
    // The tap handler keeps only this weak reference, so a button does not prolong the screen's
    // life, and a tap after the screen is gone does nothing.
    const std::weak_ptr<AccountStripTarget> told = target;

    const std::size_t count = accounts.size();
    if (count == 0) {
        auto add = std::make_shared<ui::Button>(gfx::Rect{26, 0, 50, 80});
        add->setBackgroundColor(gfx::Color::clear());
        // The add action takes no argument, so it is wrapped in a lambda here, while the delete
        // action takes the button and goes through wire.
        if (service.add && target) {
            add->addTarget(
                [told, action = service.add](ui::Control&) {
                    if (auto screen = told.lock()) ((*screen).*action)();
                },
                ui::ControlEventTouchUpInside, target);
        }
        auto picture = roundedSquare({0, 0, 50, 50});
        picture->setImage(gfx::imageNamed("none_aacount.png"));
        add->addSubview(picture);
        auto text = label({0, 50, 60, 24}, " 添加账号", gfx::Font::systemFontOfSize(11));
        text->setTextColor(kTileTextColor);
        add->addSubview(text);
        strip->addSubview(add);
    }
    const auto placeholder = OVerallimage::sharedOVerallimage().log_image();
    for (std::size_t i = 0; i < count; ++i) {
        const ns::Value& account = accounts[i];
        // Tiles are 50 wide with a gap of 20, so they start at 26, 96, 166 and so on.
        const double x = 26 + 70.0 * static_cast<double>(i);
        auto tile = std::make_shared<ui::Button>(gfx::Rect{x, 5, 50, strip->frame().height()});
        tile->setBackgroundColor(gfx::Color::clear());
        // The tag is the account's index. The delete badge below carries the same number, which
        // ties both buttons to one entry of accounts.
        tile->setTag(static_cast<int>(i));
        auto avatar = roundedSquare({0, 0, 50, 50});
        showPicture(*avatar, avatarOf(account, serviceCode), placeholder);
        tile->addSubview(avatar);
        strip->addSubview(tile);
        if (deleteMode) {
            // The badge belongs to the strip, not the tile, so its frame is in strip coordinates.
            // It covers x + 35 to x + 54, hanging 4 past the tile's right edge and 7 above its
            // top.
            auto badge = std::make_shared<ui::Button>(gfx::Rect{x + 35, -2, 19, 19});
            badge->setTag(static_cast<int>(i));
            badge->setImage(gfx::imageNamed("del_btn.png"), ui::ControlStateNormal);
            if (service.remove) wire(*badge, target, service.remove, ui::ControlEventTouchUpInside);
            strip->addSubview(badge);
        }
        auto name = label({-2, 50, 55, 24}, nameOf(account, serviceCode), gfx::Font::systemFontOfSize(11),
                          gfx::TextAlignment::Center);
        name->setTextColor(kTileTextColor);
        tile->addSubview(name);
        // The match is on the record's "name", not on the nickname shown under the avatar. If
        // asString yields nothing the tile stays unmarked, even when usingName is empty.
        if (const auto accountName = account["name"].asString(); accountName && *accountName == usingName) {
            auto mark = std::make_shared<ui::ImageView>(gfx::Rect{-3, 35, 19, 19});
            mark->setImage(gfx::imageNamed("user_btn.png"));
            tile->addSubview(mark);
        }
    }

    auto separator = std::make_shared<ui::Label>(gfx::Rect{0, 74, 320, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(198, 198, 198));
    contentView().addSubview(separator);
    // The content grows by 75 per account against a strip 300 wide: four accounts fill it exactly,
    // and a fifth makes it scroll.
    strip->setContentSize({75.0 * static_cast<double>(count), strip->frame().height()});
    bar->setBackgroundColor(service.bar);
    contentView().addSubview(bar);
    contentView().addSubview(strip);
}

// Uses the cell's built-in image and text label, so nothing is added here. The recent contacts
// panel has to be detached first, or it would stay on top of them.
void CustomTableCellView::setFriendsListCell_ContenText_ImageLog(const std::string& avatarUrl,
                                                                 const std::string& name,
                                                                 const gfx::Image::Ptr& placeholder) {
    if (commView) commView->removeFromSuperview();
    showPicture(imageView(), avatarUrl, placeholder);
    textLabel().setText(name);
}

// A heading row that shows only the logo; the string argument is ignored.
void CustomTableCellView::setAccountListHeadCell_cType(const gfx::Image::Ptr& logo, const std::string&) {
    clearContentView();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto head = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 45});
    auto picture = std::make_shared<ui::ImageView>(gfx::Rect{0, 15, 85, 18});
    picture->setImage(logo);
    head->addSubview(picture);
    contentView().addSubview(head);
}

namespace {

// The account row and the account check row: a white strip with the avatar, the name and a grey line below.
std::shared_ptr<ui::View> accountStrip() {
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 45});
    strip->setBackgroundColor(gfx::Color::white());
    return strip;
}

// Sits at y 44, the last unit of the 45 high strip, so rows stacked without a gap are divided by a
// single line.
std::shared_ptr<ui::View> accountLine() {
    auto line = std::make_shared<ui::View>(gfx::Rect{0, 44, 320, 1});
    line->setBackgroundColor(gfx::Color::rgb(0.65, 0.65, 0.65));
    return line;
}

}  // namespace

// Builds a full-width row; the mark at the right is created only for the account in use, so other
// rows have no view there.
void CustomTableCellView::setAccountListCell_cAccountName_bType_ImageLog(const std::string& avatarUrl,
                                                                         const std::string& name, bool inUse,
                                                                         const gfx::Image::Ptr& placeholder) {
    clearContentView();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::clear());
    auto strip = accountStrip();
    strip->addSubview(pictureView({12, 2, 40, 40}, avatarUrl, placeholder));
    strip->addSubview(label({72, 10, 150, 30}, name, gfx::Font::systemFontOfSize(17)));
    if (inUse) {
        auto mark = std::make_shared<ui::ImageView>(gfx::Rect{265, 15, 18, 18});
        mark->setImage(OVerallimage::sharedOVerallimage().account_useingImage());
        strip->addSubview(mark);
    }
    strip->addSubview(accountLine());
    contentView().addSubview(strip);
}

// The narrower variant of the account row: a 250 by 50 strip with a rounded avatar, and neither
// the white background nor the grey line.
void CustomTableCellView::setAccountListCellNew_cAccountName_bType_ImageLog(const std::string& avatarUrl,
                                                                            const std::string& name, bool inUse,
                                                                            const gfx::Image::Ptr& placeholder) {
    clearContentView();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::clear());
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 250, 50});
    auto avatar = roundedSquare({5, 5, 40, 40});
    showPicture(*avatar, avatarUrl, placeholder);
    strip->addSubview(avatar);
    strip->addSubview(label({62, 10, 150, 30}, name, gfx::Font::systemFontOfSize(16)));
    if (inUse) {
        auto mark = std::make_shared<ui::ImageView>(gfx::Rect{240, 15, 18, 18});
        mark->setImage(OVerallimage::sharedOVerallimage().account_useingImage());
        strip->addSubview(mark);
    }
    contentView().addSubview(strip);
}

void CustomTableCellView::setSynchronousAccountListCell_cAccountName_bType_ImageLog(
    const std::string& avatarUrl, const std::string& name, bool ticked, const gfx::Image::Ptr& placeholder) {
    clearContentView();
    setBackgroundColor(gfx::Color::clear());
    auto strip = accountStrip();
    strip->addSubview(pictureView({12, 2, 40, 40}, avatarUrl, placeholder));
    strip->addSubview(label({72, 10, 150, 30}, name, gfx::Font::systemFontOfSize(17)));
    // Unlike the in-use mark, the box is present in both states and only its image changes, so an
    // unticked row still shows that it can be ticked.
    auto box = std::make_shared<ui::ImageView>(gfx::Rect{287, 15, 27, 27});
    const auto& images = OVerallimage::sharedOVerallimage();
    box->setImage(ticked ? images.account_checkingImage() : images.account_checkImage());
    strip->addSubview(box);
    strip->addSubview(accountLine());
    contentView().addSubview(strip);
}

// Builds a panel of contact buttons with names beneath. The panel is added to the cell itself and
// not to contentView, so commView is the handle by which it is later removed.
void CustomTableCellView::setRememberFriendsListCell_Target_ImageLog(
    const ns::Value& contacts, const std::shared_ptr<RecentContactsTarget>& target,
    const gfx::Image::Ptr& placeholder) {
    // Must come before commView is reassigned; afterwards nothing here would point to the old
    // panel, and it would remain in the cell under the new one.
    if (commView) commView->removeFromSuperview();
    commView = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 85});
    commView->setBackgroundColor(gfx::Color::white(0.93));
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setEditing(false, false);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const ns::Value& contact = contacts[i];
        // Contacts are spaced 60 apart, so the fifth covers 260 to 305 of the 320 wide panel. The
        // loop sets no limit, so the caller decides how many there are.
        const double x = 20 + 60.0 * static_cast<double>(i);
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 16, 45, 45});
        button->setBackgroundColor(gfx::Color::clear());
        // The contact's index travels as hidden title text instead of a tag. Changing or dropping
        // this text breaks the link between the button and its entry in contacts.
        button->titleLabel().setText(std::to_string(i));
        button->titleLabel().setHidden(true);
        button->addSubview(pictureView({0, 0, 45, 45}, contact["imageurl"].stringValue(), placeholder));
        wire(*button, target, &RecentContactsTarget::showStatusButtonClick, ui::ControlEventTouchUpInside);
        commView->addSubview(button);
        commView->addSubview(label({x, 61, 45, 26}, contact["name"].stringValue(), gfx::Font::systemFontOfSize(13),
                                   gfx::TextAlignment::Center));
    }
    addSubview(commView);
}
