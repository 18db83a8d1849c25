#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/NewerShowPageViewController.h"
#include "ui/Window.h"

namespace tour {

// The first-use guide over the first screen: each page, then the last page's hot area closes it.
bool firstUseGuideTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto guide = app.newerPage;
    if (!guide || !guide->view()->window()) return true;
    bool ok = true;
    const int pages = static_cast<int>(guide->showImageDic.size());
    for (int page = 0; page < pages; ++page) {
        guide->pages()->setContentOffset({page * guide->pages()->bounds().width(), 0});
        settle();
        ok = shoot(*app.window, dir, "guide-" + std::to_string(page + 1)) && ok;
    }
    guide->hiddenButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    return ok && !guide->view()->window();
}

}  // namespace tour
