/*
 * Builds bar items from a picture, a frame and a tap callback. The back arrow is the general
 * builder called with the shared theme's picture and a fixed 47 × 31 frame, so a change to the tap
 * handling affects both.
 */
#include "Share_View/BarItems.h"

#include "Share_Logic/OVerallimage.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

std::shared_ptr<ui::BarButtonItem> tappableImageItem(const std::string& title, const gfx::Image::Ptr& image,
                                                     const gfx::Rect& frame, std::function<void()> tapped,
                                                     std::weak_ptr<const void> owner) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(image);
    view->setBackgroundColor(gfx::Color::clear());
    view->setUserInteractionEnabled(true);
    // The owner is held weakly, so the item does not keep its screen alive.
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); }, std::move(owner)));
    auto item = std::make_shared<ui::BarButtonItem>(view);
    item->setTitle(title);
    return item;
}

std::shared_ptr<ui::BarButtonItem> backArrowItem(std::function<void()> tapped, std::weak_ptr<const void> owner) {
    auto& images = OVerallimage::sharedOVerallimage();
    // Runs before the picture is read from the same shared object; keep the two in this order.
    images.getMyWeibo();
    return tappableImageItem("返回", images.mwb_home_backlogImage(), {0, 0, 47, 31}, std::move(tapped),
                             std::move(owner));
}
