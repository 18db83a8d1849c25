/*
 * Wraps a picture in a bar item and routes taps through a recognizer on the picture itself.
 */
#include "Share_View/BarImageItem.h"

#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

std::shared_ptr<ui::BarButtonItem> barImageItem(const std::string& title, const gfx::Image::Ptr& image,
                                                std::function<void()> tapped, std::weak_ptr<const void> owner) {
    auto view = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    view->setImage(image);
    view->setBackgroundColor(gfx::Color::clear());
    view->setUserInteractionEnabled(true);
    // The callback is moved into the recognizer, which takes the owner separately; a callback that
    // captures a bare pointer depends on that owner being the object it points to.
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); }, std::move(owner)));
    auto item = std::make_shared<ui::BarButtonItem>(view);
    item->setTitle(title);
    return item;
}
