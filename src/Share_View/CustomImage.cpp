/*
 * Installs one background drawer for all navigation bars, which asks OVerallimage for the pictures
 * at each paint instead of keeping them.
 */
#include "Share_View/CustomImage.h"

#include "Share_Logic/OVerallimage.h"
#include "graphics/Context.h"
#include "ui/NavigationBar.h"

void CustomImage::install() {
    ui::NavigationBar::setBackgroundDrawer([](ui::NavigationBar& bar, gfx::Context& context) {
        if (bar.tag() == kPlainBarTag) return true;
        auto& images = OVerallimage::sharedOVerallimage();
        images.getNavImage();
        const auto size = bar.bounds().size;
        if (auto background = images.nav_backImage()) context.drawImage(*background, {0, 0, size.width, size.height});
        // Drawn second to lie on top, and at a fixed 320 × 44 whatever the bar's size.
        if (bar.tag() == kMenuBarTag)
            if (auto logo = images.nav_logImage()) context.drawImage(*logo, {0, 0, 320, 44});
        return true;
    });
}
