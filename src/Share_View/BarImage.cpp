/*
 * Builds tappable pictures for navigation bars. The back item is the general picture view filled
 * with the shared theme's back image and wrapped in a bar item.
 */
#include "Share_View/BarImage.h"

#include "Share_Logic/OVerallimage.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

std::shared_ptr<ui::ImageView> barImage(const gfx::Image::Ptr& image, std::function<void()> action,
                                        const std::weak_ptr<const void>& owner) {
    auto view = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    view->setImage(image);
    view->setBackgroundColor(gfx::Color::clear());
    // Switched on so that the recognizer added next can receive taps; the owner passed to it
    // limits how long the action may run.
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [action = std::move(action)](ui::GestureRecognizer&) { action(); }, owner));
    return view;
}

std::shared_ptr<ui::BarButtonItem> backBarItem(std::function<void()> action, const std::weak_ptr<const void>& owner) {
    auto& pictures = OVerallimage::sharedOVerallimage();
    // Keep this call ahead of reading the picture from the same shared object below.
    pictures.getMyWeibo();
    auto item = std::make_shared<ui::BarButtonItem>(barImage(pictures.mwb_home_backlogImage(), std::move(action), owner));
    item->setTitle("返回");
    return item;
}
