#include "Classes/Menu/Config/MoiveWebViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"

MoiveWebViewController::MoiveWebViewController(std::string url) : url_(std::move(url)) {
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, [this](ui::BarButtonItem&) { done(); }, alive_));
}

void MoiveWebViewController::done() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->hideWebView();
}
