#pragma once

#include <memory>
#include <string>

#include "kits/ProgressOverlay.h"
#include "ui/ViewController.h"

// What the short-URL screens share: the title label, the back arrow that pops the screen, and for the screens
// that load the square panel "正在分析" over the navigation view while they load, which the screen takes away
// when it goes.
class UrlAnalysisScreen : public ui::ViewController, public kit::ProgressOverlayDelegate {
public:
    ~UrlAnalysisScreen() override;
    void cancelButtonClick();
    void hudWasHidden(kit::ProgressOverlay&) override {}
    bool isLoading() const { return HUD && HUD->isShowing(); }

    static constexpr const char* kNoData = "暂无数据";

protected:
    // The title and the back arrow.
    void dress(const std::string& title);
    // The panel, shown for a load that starts.
    void showProgress();

    std::shared_ptr<kit::ProgressOverlay> HUD;
};
