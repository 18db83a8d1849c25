#include "Share_View/CustomTableCellView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void CustomTableCellView::setPrivateListCell_AddresseeName_Content_LogImage_SentDate(
    const std::string& avatarUrl, const std::string& name, const std::string& content,
    const gfx::Image::Ptr& placeholder, const std::string& sentDate) {
    clearContentView();
    auto row = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 60});
    row->addSubview(pictureView({10, 10, 40, 40}, avatarUrl, placeholder));
    auto grey = [&row](std::shared_ptr<ui::Label> text) {
        text->setTextColor(gfx::Color::gray());
        row->addSubview(text);
    };
    grey(label({60, 10, 100, 20}, name, gfx::Font::boldSystemFontOfSize(14)));
    grey(label({160, 10, 160, 20}, timeFormatConversion(sentDate), gfx::Font::systemFontOfSize(11)));
    grey(label({60, 30, 190, 30}, content, gfx::Font::systemFontOfSize(14)));
    contentView().addSubview(row);
}
