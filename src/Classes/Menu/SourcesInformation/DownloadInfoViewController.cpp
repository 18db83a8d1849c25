#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/TitleViewLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"

void DownloadInfoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("离线下载"));
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "隐藏", ui::BarButtonItemStyle::Bordered, [this](ui::BarButtonItem&) { clickLeftButton(); },
        weak_from_this()));
}

void DownloadInfoViewController::clickLeftButton() {
    if (auto delegate = HFPilot_2_0AppDelegate::shared()) delegate->LoadHid();
}
