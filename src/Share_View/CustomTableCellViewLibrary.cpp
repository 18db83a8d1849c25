#include "Share_Logic/GlobalMethods.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/Label.h"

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
