/*
 * Supplies the shared identity list with the current account and its platform, and closes the
 * screen or shows a message once a switch is answered.
 */
#include "Classes/Menu/Config/CustomHFsourceViewController.h"

#include "Share_Logic/OverallMsg.h"
#include "ui/NavigationController.h"

CustomHFsourceViewController::CustomHFsourceViewController()
    : PostingIdentityListViewController("自定义来源", gfx::Color::rgb255(47, 47, 47)) {}

ns::Value CustomHFsourceViewController::shownAccount() const { return OverallData::sharedOverallData()->usedUserDic(); }

OverallData::Platform CustomHFsourceViewController::shownPlatform() const {
    return OverallData::sharedOverallData()->nUsedType() == 0 ? OverallData::Platform::tencent
                                                               : OverallData::Platform::sina;
}

// Text other than "ok" is shown as the message and the list stays open. An empty result does
// neither, so nothing visible happens.
void CustomHFsourceViewController::endChangeSource(const std::string& result) {
    if (result == "ok") {
        if (auto* navigation = navigationController()) navigation->popViewController(true);
    } else if (!result.empty()) {
        OverallMsg::sharedOverallMsg().showPromptMain(result);
    }
}
