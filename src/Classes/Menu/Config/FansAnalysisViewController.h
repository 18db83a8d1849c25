#pragma once

#include "Share_View/BaseMenuViewController.h"

// Fans-growth analysis.
class FansAnalysisViewController : public BaseMenuViewController {
public:
    FansAnalysisViewController() = default;
};
