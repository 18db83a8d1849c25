#pragma once

#include "ui/ViewController.h"

// The offline-download overlay "离线下载"; its "隐藏" item puts it away through the app delegate's LoadHid.
class DownloadInfoViewController : public ui::ViewController {
public:
    DownloadInfoViewController() = default;

    void clickLeftButton();

protected:
    void viewDidLoad() override;
};
