#pragma once

#include "Classes/Menu/Config/PostingIdentityListViewController.h"

// The composer's posting-identity picker "自定义来源": the identities of the current account; a switch that the
// server accepts closes it.
class CustomHFsourceViewController : public PostingIdentityListViewController {
public:
    CustomHFsourceViewController();

protected:
    double tableHeight() override { return 416; }
    ns::Value shownAccount() const override;
    OverallData::Platform shownPlatform() const override;
    bool switchesInUse() const override { return true; }
    void endChangeSource(const std::string& result) override;
};
