#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "ui/View.h"

namespace ui {

class TabBar;

// One tab: title, picture (and one for when selected), tag and an optional badge text.
class TabBarItem {
public:
    TabBarItem(std::string title, gfx::Image::Ptr image, int tag)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title, changed(); }
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image) { image_ = std::move(image), changed(); }
    const gfx::Image::Ptr& selectedImage() const { return selectedImage_; }
    void setFinishedSelectedImage(gfx::Image::Ptr selected, gfx::Image::Ptr unselected);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge) { badge_ = std::move(badge), changed(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled, changed(); }

private:
    friend class TabBar;
    std::string title_;
    gfx::Image::Ptr image_, selectedImage_;
    int tag_ = 0;
    std::optional<std::string> badge_;
    bool enabled_ = true;
    View* bar_ = nullptr;  // the bar showing it; cleared by the bar when it lets go

    void changed() {
        if (bar_) bar_->setNeedsLayout();
    }
};

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void tabBar_didSelectItem(TabBar&, TabBarItem&) {}
};

// The row of tabs at the bottom. A tap on an enabled tab selects it and tells the delegate (or the owning tab bar
// controller, which may refuse).
class TabBar : public View {
public:
    static constexpr double kHeight = 49;
    TabBar();
    explicit TabBar(const gfx::Rect& frame);
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item);
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { delegate_ = std::move(delegate); }
    // Set by a tab bar controller: gets the tap first and decides.
    void setTapHandler(std::function<void(std::size_t index)> handler) { tapHandler_ = std::move(handler); }
    std::optional<gfx::Color> tintColor;
    std::optional<gfx::Color> selectedImageTintColor;
    void setBackgroundImage(gfx::Image::Ptr image) { backgroundImage_ = std::move(image), setNeedsDisplay(); }
    void setSelectionIndicatorImage(gfx::Image::Ptr image) { indicatorImage_ = std::move(image), setNeedsDisplay(); }
    // The view showing a tab, for tapping.
    View* viewForItem(std::size_t index) const;
    // What a tap on a tab does.
    void tapItem(std::size_t index);

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    class ItemView;
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<ItemView>> views_;
    std::shared_ptr<TabBarItem> selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::function<void(std::size_t)> tapHandler_;
    gfx::Image::Ptr backgroundImage_, indicatorImage_;
};

}  // namespace ui
