#pragma once

#include <optional>
#include <string>

#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"

// The edit-and-send screen for content another program hands over: a completed post calls that program back
// through its own scheme once the success alert is answered, and leaving the screen without a post calls it
// back as cancelled.
class OpenViewController : public SourcesEditSentViewController {
public:
    OpenViewController() = default;

    // Whether `scheme` may be called back: a scheme's form, and not a web, file or this program's own scheme.
    static bool isCallbackScheme(const std::string& scheme);
    // "<scheme>://<text>" escaped as a whole address.
    static std::string callbackAddress(const std::string& scheme, const std::string& text);

    static constexpr const char* kScheme = "revodez";
    static constexpr const char* kCompleted = "信息发送成功";
    static constexpr const char* kCancelled = "信息发送取消";
    static constexpr int kSentAlertTag = 20;
    static constexpr const char* kTencentSent = "发送成功";

    const std::string& openUrl() const { return openUrl_; }
    void canceClick();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // Leaving without a post calls the program back as cancelled.
    void backToFront() override;

protected:
    void sendWeiboImmediately(const Draft& draft, int nType) override;
    void showSendOutcome(const std::string& message, bool sent) override;

private:
    void callBack(const char* text);

    std::string openUrl_;
    // The service (1 Sina, 0 Tencent) of the immediate send under way, until its outcome is shown: only its success
    // calls back. Touched on the main thread only.
    std::optional<int> immediateService_;
};
