#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class Button;

enum class BarStyle { Default, Black, BlackTranslucent };

// What a navigation bar shows for one screen: the title (or a title view), the items on the left and right, and
// the back item the next screen's back button takes its title from.
class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
public:
    explicit NavigationItem(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title, changed(); }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view) { titleView_ = std::move(view), changed(); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt) { prompt_ = prompt, changed(); }

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { back_ = std::move(item), changed(); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton = false;

private:
    friend class NavigationBar;
    std::string title_, prompt_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    std::weak_ptr<Responder> bar_;  // the bar showing this item, told of changes

    void changed();
};

// The bar at the top of a navigation stack: shows the top item's title and items, and a back button titled after
// the item below. Its background is a picture (its own, else the one set for all bars); without one, a drawer set
// for all bars may paint it, else a gradient in the bar's style.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    NavigationBar();
    explicit NavigationBar(const gfx::Rect& frame);

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const {
        return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
    }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style, setNeedsDisplay(); }
    bool translucent = false;
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = std::move(color), setNeedsDisplay(); }
    void setBackgroundImage(gfx::Image::Ptr image) {
        backgroundImage_ = std::move(image);
        setNeedsDisplay();
        setNeedsLayout();
    }
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    // The picture of every bar without its own.
    static void setDefaultBackgroundImage(gfx::Image::Ptr image);
    static gfx::Image::Ptr defaultBackgroundImage();
    // Paints the background of every bar without a picture instead of the built-in look when it returns true.
    using BackgroundDrawer = std::function<bool(NavigationBar& bar, gfx::Context& context)>;
    static void setBackgroundDrawer(BackgroundDrawer drawer);
    gfx::Font titleFont = gfx::Font::boldSystemFontOfSize(20);
    // The title's colour; unset, the bar's text colour.
    std::optional<gfx::Color> titleColor;
    // What the title and the titled items are drawn in: white, or near black on a light picture, whichever reads
    // better on the bar's background.
    gfx::Color textColor() const;

    // What the back button does; a navigation controller pops. Without one the bar pops its own item.
    void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }
    // The title shown on the back button now; empty when there is none.
    std::string backButtonTitle() const;
    Button* backButton() const { return backButton_.get(); }
    Label& titleLabel() { return *titleLabel_; }

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::vector<std::shared_ptr<NavigationItem>> items_;
    BarStyle barStyle_ = BarStyle::Default;
    std::optional<gfx::Color> tintColor_;
    gfx::Image::Ptr backgroundImage_;
    std::function<void()> backHandler_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<View>> shown_;  // the item views placed now

    void setUp();
    void adopt(const std::shared_ptr<NavigationItem>& item);
};

// Draws a bar background in a style (shared by the navigation bar, toolbar and search bar).
void drawBarBackground(gfx::Context& context, const gfx::Rect& rect, BarStyle style,
                       const std::optional<gfx::Color>& tint);

}  // namespace ui
