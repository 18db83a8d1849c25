/*
 * Builds the back control as an image view with its own tap recognizer, wrapped in a bar item,
 * with the arrow taken from the shared theme images.
 */
#include "Classes/Menu/KTPhotoBrowser/ThemeBackItem.h"

#include "Share_Logic/OVerallimage.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

std::shared_ptr<ui::BarButtonItem> themeBackItem(std::function<void()> back, std::weak_ptr<const void> owner) {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    auto arrow = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 47, 31});
    arrow->setImage(images.mwb_home_backlogImage());
    arrow->setBackgroundColor(gfx::Color::clear());
    // The recognizer sits on the image view itself, so the view has to accept touches.
    arrow->setUserInteractionEnabled(true);
    arrow->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [back = std::move(back)](ui::GestureRecognizer&) { back(); }, std::move(owner)));
    auto item = std::make_shared<ui::BarButtonItem>(arrow);
    item->setTitle("返回");
    return item;
}
