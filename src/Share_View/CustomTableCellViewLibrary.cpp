#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/JSTwitterCoreTextView.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <tuple>

void CustomTableCellView::setSourcesMore() {
    clearContentView();
    auto row = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 30});
    auto more = std::make_shared<ui::Label>(gfx::Rect{0, 0, 320, 30});
    more->setText("更多");
    more->setBackgroundColor(GlobalMethods::backgroundColor());
    more->setTextAlignment(gfx::TextAlignment::Center);
    more->setUserInteractionEnabled(false);
    row->addSubview(more);
    contentView().addSubview(row);
}

std::string CustomTableCellView::fullPictureAddress(const std::string& pictureAddress) {
    return pictureAddress.substr(0, pictureAddress.find(".thumb.jpg"));
}

void CustomTableCellView::setSourcesListSelect_cellImageArray_btnTag_target(
    const std::string& name, const std::vector<gfx::Image::Ptr>& images, int tag,
    const std::shared_ptr<CategoryRowTarget>& target) {
    auto image = [&images](std::size_t index) { return index < images.size() ? images[index] : nullptr; };
    auto pattern = [](const gfx::Image::Ptr& picture) {
        return picture ? gfx::Color::patternImage(picture) : gfx::Color::clear();
    };
    auto background = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 59});
    background->setBackgroundColor(pattern(image(0)));
    addSubview(background);
    auto selected = std::make_shared<ui::View>(frame());
    selected->setBackgroundColor(pattern(image(1)));
    setSelectedBackgroundView(selected);
    addSubview(label({0, 0, 100, 59}, name, gfx::Font::systemFontOfSize(17), gfx::TextAlignment::Center));
    auto tick = std::make_shared<ui::Button>(gfx::Rect{250, 5, 49, 49}, ui::ButtonType::Custom);
    tick->setTag(tag);
    tick->setImage(tag == 10 ? image(2) : image(3), ui::ControlStateNormal);
    wire(*tick, target, &CategoryRowTarget::selectBtnPressed, ui::ControlEventTouchUpInside);
    addSubview(tick);
}

void CustomTableCellView::setSourceslist_Content_LogImage_SelectImage_SentDate_Target_Index(
    const std::string& pictureAddress, const std::string& text, const gfx::Image::Ptr& placeholder,
    const gfx::Image::Ptr&, const ns::Value&, const std::shared_ptr<LibraryItemRowTarget>& target, int index) {
    clearContentView();
    const auto& images = OVerallimage::sharedOVerallimage();
    const int size = OverallData::sharedOverallData()->nFontSize();
    auto background = std::make_shared<ui::ImageView>();
    background->setUserInteractionEnabled(true);
    background->setImage(images.sd_Cell_backgorund());
    auto body = richText({15, 10, 280, 0}, text, size, gfx::Color::white(), nullptr, 0, "");
    background->addSubview(body);
    int y = static_cast<int>(body->frame().height() + 15);

    const gfx::Rect slot{15, static_cast<double>(y), 80, 80};
    background->addSubview(pictureView(slot, pictureAddress, placeholder));
    background->addSubview(pictureButton(slot, pictureAddress, target, ui::ControlEventTouchUpInside));
    y += 80;

    auto bar = std::make_shared<ui::View>(gfx::Rect{10, y + 10.0, 300, 50});
    const std::tuple<double, gfx::Image::Ptr, int> buttons[] = {
        {0, images.sd_Mainbtn_Editbtn(), 1001}, {95, images.sd_Mainbtn_Timing(), 1002}, {190, images.sd_Mainbtn_Send(), 1003}};
    for (const auto& [x, icon, tag] : buttons) {
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 0, 85, 25});
        button->setImage(images.sd_Mainbtn(), ui::ControlStateNormal);
        button->setImage(images.sd_Mainbtn_down(), ui::ControlStateHighlighted);
        button->setUserInteractionEnabled(true);
        auto iconView = std::make_shared<ui::ImageView>(gfx::Rect{34, 4.5, 17, 17});
        iconView->setImage(icon);
        button->addSubview(iconView);
        button->setTag(tag);
        button->titleLabel().setText(std::to_string(index));
        button->titleLabel().setHidden(true);
        if (tag == 1002) button->imageView().setContentMode(ui::ContentMode::ScaleToFill);
        wire(*button, target, &LibraryItemRowTarget::editButton, ui::ControlEventTouchUpInside);
        bar->addSubview(button);
    }
    background->addSubview(bar);
    background->setFrame({10, 0, 300, y + 45.0});
    contentView().addSubview(background);
}
