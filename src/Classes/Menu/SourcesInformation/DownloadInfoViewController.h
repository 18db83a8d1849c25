#pragma once

#include "ui/ViewController.h"

// The offline-download overlay.
class DownloadInfoViewController : public ui::ViewController {
public:
    DownloadInfoViewController() = default;
};
