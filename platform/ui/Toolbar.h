#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"

namespace ui {

// A bar of items, laid out left to right a margin inside its ends. Flexible spaces share what room is left
// equally: an item that changes width takes its change from them all, so the others move by a part of it.
class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    Toolbar();
    explicit Toolbar(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style, setNeedsDisplay(); }
    bool translucent = false;
    std::optional<gfx::Color> tintColor;
    void setBackgroundImage(gfx::Image::Ptr image) { backgroundImage_ = std::move(image), setNeedsDisplay(); }

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> shown_;
    BarStyle barStyle_ = BarStyle::Default;
    gfx::Image::Ptr backgroundImage_;
};

}  // namespace ui
