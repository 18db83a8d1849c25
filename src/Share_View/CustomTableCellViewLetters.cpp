#include "Share_View/CustomTableCellView.h"
#include "Share_View/MyTextView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// A letter row's name or time: grey text.
void addGreyLabel(ui::View& row, const std::shared_ptr<ui::Label>& text) {
    text->setTextColor(gfx::Color::gray());
    row.addSubview(text);
}

}  // namespace

void CustomTableCellView::setPrivateListCell_AddresseeName_Content_LogImage_SentDate(
    const std::string& avatarUrl, const std::string& name, const std::string& content,
    const gfx::Image::Ptr& placeholder, const std::string& sentDate) {
    clearContentView();
    auto row = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 60});
    row->addSubview(pictureView({10, 10, 40, 40}, avatarUrl, placeholder));
    addGreyLabel(*row, label({60, 10, 100, 20}, name, gfx::Font::boldSystemFontOfSize(14)));
    addGreyLabel(*row, label({160, 10, 160, 20}, timeFormatConversion(sentDate), gfx::Font::systemFontOfSize(11)));
    addGreyLabel(*row, label({60, 30, 190, 30}, content, gfx::Font::systemFontOfSize(14)));
    contentView().addSubview(row);
}

void CustomTableCellView::setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType(
    const std::string& avatarUrl, const std::string& name, const std::string& content,
    const gfx::Image::Ptr& placeholder, const std::string& sentDate, int accountType) {
    clearContentView();
    const bool fromPeer = accountType != 0;
    auto row = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 10});
    row->addSubview(pictureView({fromPeer ? 10.0 : 260.0, 10, 40, 40}, avatarUrl, placeholder));
    addGreyLabel(*row, label({fromPeer ? 60.0 : 200.0, 10, 100, 20}, name, gfx::Font::boldSystemFontOfSize(14)));
    addGreyLabel(*row, label({fromPeer ? 160.0 : 10.0, 10, 160, 20}, timeFormatConversion(sentDate),
                             gfx::Font::systemFontOfSize(11)));
    auto text = fittedText(content, gfx::Font::systemFontOfSize(14), {fromPeer ? 60.0 : 10.0, 30}, 250);
    row->addSubview(text);
    row->setFrame({0, 0, 320, 30 + static_cast<int>(text->frame().height()) + 10.0});
    contentView().addSubview(row);
}
