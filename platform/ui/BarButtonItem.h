#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Image.h"
#include "ui/Action.h"
#include "ui/View.h"

namespace ui {

class Button;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action,
    Organize, Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward,
};

// An item of a navigation bar or a toolbar: a title, a picture, a system item or a custom view, with an action.
// The item makes (and keeps) the view that shows it, so any bar can place it.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Bordered, Action action = {},
                  std::weak_ptr<const void> owner = {});
    BarButtonItem(gfx::Image::Ptr image, BarButtonItemStyle style = BarButtonItemStyle::Plain, Action action = {},
                  std::weak_ptr<const void> owner = {});
    BarButtonItem(BarButtonSystemItem item, Action action = {}, std::weak_ptr<const void> owner = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    bool isEnabled() const { return enabled_; }
    // A disabled item does nothing when tapped and is drawn faded, its custom view too.
    void setEnabled(bool enabled);
    static constexpr double kDisabledAlpha = 0.4;
    int tag = 0;
    double width = 0;  // 0: as wide as the content (fixed spaces use it as their width)

    void setAction(Action action, std::weak_ptr<const void> owner = {});
    // What a tap on the item does.
    void trigger();

    // The view that shows the item in a bar: the custom view, or a button made for the item.
    std::shared_ptr<View> view();
    // The width the item takes in a bar.
    double preferredWidth();

private:
    std::string title_;
    gfx::Image::Ptr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<View> spacer_;
    bool enabled_ = true;
    std::optional<OwnedAction<void(BarButtonItem&)>> action_;

    void updateButton();
    void showEnabled();
};

}  // namespace ui
