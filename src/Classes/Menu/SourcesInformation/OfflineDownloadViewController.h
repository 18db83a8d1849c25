#pragma once

#include "ui/ViewController.h"

// The offline-download settings.
class OfflineDownloadViewController : public ui::ViewController {
public:
    OfflineDownloadViewController() = default;
};
