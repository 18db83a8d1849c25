/*
 * Sets the overlay's look and delegate before adding it to the host, and returns it so the caller
 * can control it afterwards.
 */
#include "Share_View/LoadingOverlay.h"

std::shared_ptr<kit::ProgressOverlay> addLoadingOverlay(ui::View& host,
                                                        std::weak_ptr<kit::ProgressOverlayDelegate> delegate) {
    auto overlay = kit::ProgressOverlay::initWithView(host);
    overlay->setSquare(true);
    overlay->setLabelText("获取新信息");
    overlay->setDetailsLabelText("请稍后...");
    overlay->setDelegate(std::move(delegate));
    host.addSubview(overlay);
    return overlay;
}
